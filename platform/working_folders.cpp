#include "platform/working_folders.h"

#include "platform/binary_file.h"
#include "platform/folder_queries.h"
#include "platform/program_folders.h"
#include "platform/uni_file.h"
#include "platform/wide_text.h"

#include <string>

namespace {

constexpr char16_t kWorkingFolderName[] = u"RuvozErede_v5";
constexpr char16_t kOldWorkingFolderName[] = u"RuvozErede";
constexpr char16_t kPageIndexName[] = u"!Index";
constexpr char16_t kDefaultContents[] = u"Default RuvozErede";
constexpr char16_t kEverything[] = u"*.*";
constexpr const char16_t* kWorkingSubfolders[] = {u"Saved", u"PDF", u"Transfers",
                                                  u"Working Documents"};
// Patterns this short could name a drive's root ("C:\*") or a bare wildcard.
constexpr size_t kShortestDeletablePattern = 12;
// Paths the system's file calls take.
constexpr size_t kPathLimit = kPathUnits - 1;

std::u16string Sep() {
    return std::u16string(1, PathSeparator());
}

bool IsSeparator(char16_t c) {
    return c == u'\\' || c == u'/';
}

// The folder part of a pattern, up to and including its last separator.
std::u16string FolderOf(const std::u16string& pattern) {
    size_t last = pattern.find_last_of(u"\\/");
    return last == std::u16string::npos ? std::u16string() : pattern.substr(0, last + 1);
}

void MakeFolder(const std::u16string& path) {
    if (!UniPathExists(path.c_str()))
        UniMkdir(path.c_str());
}

// True when path names something strictly inside root (which ends in a separator), without
// any ".." that could climb out of it.
bool IsInside(const std::u16string& path, const std::u16string& root) {
    if (root.empty() || path.size() <= root.size() ||
        CompareWideNoCaseN(path.c_str(), root.c_str(), root.size()) != 0)
        return false;
    size_t start = root.size();
    while (start <= path.size()) {
        size_t end = start;
        while (end < path.size() && !IsSeparator(path[end]))
            ++end;
        if (path.compare(start, end - start, u"..") == 0)
            return false;
        start = end + 1;
    }
    return true;
}

// Calls visit for every match of pattern except names beginning with ".".
template <typename Visit> bool ForEachMatch(const std::u16string& pattern, Visit visit) {
    UniFindRecord record;
    UniFindHandle handle = UniFindFirst(pattern.c_str(), &record);
    if (handle == kUniFindNone)
        return true;
    bool ok = true;
    do {
        if (!record.name.empty() && record.name[0] != u'.')
            ok = visit(record) && ok;
    } while (UniFindNext(handle, &record) == 0);
    UniFindClose(handle);
    return ok;
}

bool CopyMatches(const std::u16string& pattern, const std::u16string& destination) {
    const std::u16string folder = FolderOf(pattern);
    return ForEachMatch(pattern, [&](const UniFindRecord& entry) {
        const std::u16string from = folder + entry.name;
        const std::u16string to = destination + Sep() + entry.name;
        if (from.size() > kPathLimit || to.size() > kPathLimit)
            return false;
        if (!entry.isFolder)
            return UniCopyFile(from.c_str(), to.c_str());
        MakeFolder(to);
        return UniPathExists(to.c_str()) && CopyMatches(from + Sep() + kEverything, to);
    });
}

bool VerifyMatches(const std::u16string& pattern, const std::u16string& destination) {
    const std::u16string folder = FolderOf(pattern);
    return ForEachMatch(pattern, [&](const UniFindRecord& entry) {
        const std::u16string from = folder + entry.name;
        const std::u16string to = destination + Sep() + entry.name;
        if (entry.isFolder)
            return VerifyMatches(from + Sep() + kEverything, to);
        UniFindRecord copy;
        UniFindHandle handle = UniFindFirst(to.c_str(), &copy);
        if (handle == kUniFindNone)
            return false;
        UniFindClose(handle);
        return !copy.isFolder && copy.size == entry.size;
    });
}

void DeleteMatches(const std::u16string& pattern) {
    const std::u16string folder = FolderOf(pattern);
    ForEachMatch(pattern, [&](const UniFindRecord& entry) {
        const std::u16string path = folder + entry.name;
        if (entry.isFolder) {
            DeleteMatches(path + Sep() + u"*");
            UniRemoveDirectory(path.c_str());
        } else {
            DeleteFileChecked(path.c_str());
        }
        return true;
    });
}

// Deletes what pattern matches when it lies inside root.
void DeleteWithin(const std::u16string& pattern, const std::u16string& root) {
    if (pattern.size() < kShortestDeletablePattern || pattern[0] == u'*' ||
        !IsInside(pattern, root))
        return;
    FileErrorBlock.number = 0;
    FileErrorBlock.message[0] = 0;
    DeleteMatches(pattern);
}

std::u16string WorkingFolder() {
    char16_t path[kPathUnits];
    return BuildWorkingFolderPath(path, u"") ? std::u16string(path) : std::u16string();
}

} // namespace

bool CopyFolderFiles(const char16_t* sourcePattern, const char16_t* destinationFolder) {
    if (sourcePattern == nullptr || destinationFolder == nullptr)
        return false;
    std::u16string destination = destinationFolder;
    while (!destination.empty() && IsSeparator(destination.back()))
        destination.pop_back();
    // As the shell's copy does, a missing destination folder is made.
    MakeFolder(destination);
    return CopyMatches(sourcePattern, destination);
}

bool VerifyFolderCopy(const char16_t* sourcePattern, const char16_t* destinationFolder) {
    if (sourcePattern == nullptr || destinationFolder == nullptr)
        return false;
    std::u16string destination = destinationFolder;
    while (!destination.empty() && IsSeparator(destination.back()))
        destination.pop_back();
    return VerifyMatches(sourcePattern, destination);
}

int32_t DeleteFolderFiles(const char16_t* pattern) {
    if (pattern != nullptr)
        DeleteWithin(pattern, WorkingFolder());
    return 0;
}

void CreateWorkingFolders() {
    const std::u16string appData = AppDataFolder;
    const std::u16string program = ProgramFolder;
    const std::u16string working = appData + Sep() + kWorkingFolderName;
    MakeFolder(appData);
    MakeFolder(working);
    for (const char16_t* name : kWorkingSubfolders)
        MakeFolder(working + Sep() + name);
    if (UniPathExists((working + Sep() + kPageIndexName).c_str()))
        return; // the folders are in use

    // First use: an older installation's working folder in the program folder, then an older
    // one under the application data, else the default contents of the resource folder.
    const std::u16string inProgram = program + kOldWorkingFolderName;
    const std::u16string inAppData = appData + Sep() + kOldWorkingFolderName;
    std::u16string source;
    bool fromProgramFolder = false;
    if (UniPathExists((inProgram + Sep() + kPageIndexName).c_str())) {
        source = inProgram + Sep() + kEverything;
        fromProgramFolder = true;
    } else if (UniPathExists((inAppData + Sep() + kPageIndexName).c_str())) {
        source = inAppData + Sep() + kEverything;
    } else {
        char16_t defaults[kPathUnits];
        if (!BuildResourcePath(defaults, kDefaultContents))
            return;
        source = std::u16string(defaults) + Sep() + kEverything;
    }
    const bool copied = CopyFolderFiles(source.c_str(), working.c_str());
    // The old folder goes only when its pages are safely in the new one; after a failed or
    // partial copy it stays, so nothing of it is lost.
    if (fromProgramFolder && copied && VerifyFolderCopy(source.c_str(), working.c_str()))
        DeleteWithin(inProgram, program);
}

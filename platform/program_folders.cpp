/*
 * Finds the program folder and the application-data root at start-up, and builds the
 * working-folder, resource and program-folder paths from them by joining parts into fixed buffers.
 * InitPaths fills ProgramFolder and lets ReadResourcePath replace it. It then derives
 * ProgramFolderNarrow from the result and fills AppDataFolder, so the builders give meaningful
 * paths only after it has run. Every join goes through JoinInto, which writes the whole path or an
 * empty one. The checked file operations wrap the Uni* calls and report failure through the shared
 * FileErrorBlock.
 */
#include "platform/program_folders.h"

#include "platform/binary_file.h"
#include "platform/folder_queries.h"
#include "platform/host_path.h"
#include "platform/uni_file.h"

#include <initializer_list>
#include <string>
#include <string_view>

char16_t ProgramFolder[kProgramFolderUnits];
char ProgramFolderNarrow[kProgramFolderNarrowBytes];
char16_t AppDataFolder[kAppDataFolderUnits];

namespace {

constexpr char16_t kMakerFolder[] = u"Velmorane";
constexpr char16_t kWorkingFolder[] = u"RuvozErede_v5";
constexpr char16_t kResourceFolder[] = u"Resources";
constexpr char16_t kBackupFile[] = u"_BackupFile_";
constexpr char16_t kTrackBackupFile[] = u"_TrackBackupFile_";
constexpr char16_t kHandwritingStateFolder[] = u"ScribbetState";
constexpr char16_t kProjectExtension[] = u".vtc";
constexpr char16_t kHandwrittenScoreExtension[] = u".sbt";

// Writes the parts one after another into dest (capacity units, terminator included). A result
// that does not fit leaves dest empty: a cut path would name another file.
template <typename Char>
bool JoinInto(Char* dest, int32_t capacity,
              std::initializer_list<std::basic_string_view<Char>> parts) {
    size_t length = 0;
    for (std::basic_string_view<Char> part : parts)
        length += part.size();
    // The check is >= so the terminator still fits. With capacity 260, 259 units fit and 260 do
    // not. The parts are walked twice, once to measure and once to copy.
    if (length >= static_cast<size_t>(capacity)) {
        dest[0] = 0;
        return false;
    }
    Char* out = dest;
    for (std::basic_string_view<Char> part : parts)
        out = std::copy(part.begin(), part.end(), out);
    *out = 0;
    return true;
}

std::u16string_view Separator() {
    // Built once from PathSeparator() and kept for every later call.
    static const char16_t separator[2] = {PathSeparator(), 0};
    return separator;
}

std::u16string_view OrEmpty(const char16_t* text) {
    return text ? text : u"";
}

bool EndsInSeparator(std::u16string_view path) {
    // Both slash forms count, whatever the host separator is.
    return !path.empty() && (path.back() == u'\\' || path.back() == u'/');
}

} // namespace

bool InitPaths() {
    // The program folder is the executable's, not the current folder, which depends on how the
    // program was started.
    std::u16string program = QueryExecutableFolder();
    // An empty result stays empty, so ProgramFolder is left empty and the start-up reports failure
    // instead of producing root-relative paths.
    if (!program.empty() && !EndsInSeparator(program))
        program += Separator();
    bool complete =
        !program.empty() && JoinInto<char16_t>(ProgramFolder, kProgramFolderUnits, {program});
    // This must come after ProgramFolder is written and before the narrow copy, so the narrow form
    // follows any stored resource path.
    ReadResourcePath();

    std::string narrow = HostPathFromWide(ProgramFolder);
    if (!narrow.empty() && narrow.back() != '/')
        narrow += '/';
    // The join is placed before && so it runs even when the wide root already failed.
    complete = JoinInto<char>(ProgramFolderNarrow, kProgramFolderNarrowBytes, {narrow}) && complete;

    std::u16string appData = QuerySpecialFolder(kFolderAppData);
    if (appData.empty()) {
        AppDataFolder[0] = 0;
        return false;
    }
    // One trailing separator is dropped so the join below puts exactly one separator before the
    // maker folder.
    if (EndsInSeparator(appData))
        appData.pop_back();
    return JoinInto<char16_t>(AppDataFolder, kAppDataFolderUnits,
                              {appData, Separator(), kMakerFolder}) &&
           complete;
}

bool GetSpecialFolder(char16_t* dest, int32_t csidl) {
    std::u16string folder = QuerySpecialFolder(csidl);
    // A special folder that cannot be found comes back empty. JoinInto then succeeds, but the
    // empty dest makes the result false.
    return JoinInto<char16_t>(dest, kPathUnits, {folder}) && dest[0] != 0;
}

bool BuildWorkingFolderPath(char16_t* dest, const char16_t* name) {
    // A null name counts as empty, which leaves the working folder ending in a separator.
    return JoinInto<char16_t>(
        dest, kPathUnits, {AppDataFolder, Separator(), kWorkingFolder, Separator(), OrEmpty(name)});
}

bool BuildWorkingFolderPathAlt(char16_t* dest, const char16_t* name) {
    return BuildWorkingFolderPath(dest, name);
}

bool BuildResourcePath(char16_t* dest, const char16_t* name) {
    // No separator goes before kResourceFolder because ProgramFolder already ends in one.
    return JoinInto<char16_t>(dest, kPathUnits,
                              {ProgramFolder, kResourceFolder, Separator(), OrEmpty(name)});
}

bool BuildProgramFolderPath(char16_t* dest, const char16_t* name) {
    return JoinInto<char16_t>(dest, kPathUnits, {ProgramFolder, OrEmpty(name)});
}

bool BuildBackupFilePath(char16_t* dest) {
    return BuildWorkingFolderPath(dest, kBackupFile);
}

bool BuildTrackBackupPath(char16_t* dest) {
    return BuildWorkingFolderPath(dest, kTrackBackupFile);
}

bool BuildHandwritingStatePath(char16_t* dest) {
    return BuildWorkingFolderPath(dest, kHandwritingStateFolder);
}

bool BuildWorkingFileName(char16_t* dest, const char16_t* name, bool isProject) {
    return JoinInto<char16_t>(dest, kPathUnits,
                              {AppDataFolder, Separator(), kWorkingFolder, Separator(),
                               OrEmpty(name),
                               isProject ? kProjectExtension : kHandwrittenScoreExtension});
}

bool BuildDocumentFileName(char16_t* dest, const char16_t* documentName, uint32_t documentFlags) {
    return BuildWorkingFileName(dest, documentName, (documentFlags & kDocumentIsTrackProject) != 0);
}

ErrorBlock* DeleteFileChecked(const char16_t* path) {
    // Any nonzero result from UniRemove counts as failure.
    if (UniRemove(path) != 0)
        return LoadErrorMessage(&FileErrorBlock, kMsgFileDeleteFailed);
    return nullptr;
}

ErrorBlock* CopyFileChecked(const char16_t* source, const char16_t* dest) {
    if (!UniCopyFile(source, dest))
        return LoadErrorMessage(&FileErrorBlock, kMsgFileNotCopied);
    return nullptr;
}

ErrorBlock* MakeFolderChecked(const char16_t* path) {
    // Only -1 counts as failure. The block is cleared rather than loaded, so callers get number 0
    // and an empty message.
    if (UniMkdir(path) == -1) {
        FileErrorBlock.number = 0;
        FileErrorBlock.message[0] = 0;
        return &FileErrorBlock;
    }
    return nullptr;
}

bool RenameFile(const char16_t* oldPath, const char16_t* newPath) {
    return UniReplaceFile(oldPath, newPath);
}

bool FileExists(const char16_t* path) {
    return UniPathExists(path);
}

uint32_t GetFreeDiskSpace(const char16_t* path) {
    char16_t workingFolder[kPathUnits];
    if (path == nullptr) {
        // Example: 5 GiB free has bits above 32 and gives kFreeSpacePlenty, while 3 GiB free is
        // returned as it is. A path that cannot be built also counts as plenty.
        if (!BuildWorkingFolderPath(workingFolder, u""))
            return kFreeSpacePlenty;
        path = workingFolder;
    }
    uint64_t bytes = 0;
    if (!QueryFreeDiskBytes(path, &bytes) || (bytes >> 32) != 0)
        return kFreeSpacePlenty;
    return static_cast<uint32_t>(bytes);
}

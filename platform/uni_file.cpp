/*
 * Maps the program's wide-path file calls onto the C library and POSIX calls. Each call first
 * converts its path with HostPathFromWide and treats an empty conversion as failure. Copies are
 * written to a temporary file beside the destination and then renamed into place. A folder listing
 * keeps a heap FindState (the open directory, the host folder with a trailing slash, and the name
 * pattern) behind an integer handle. UniFindFirst creates that state and returns the first match,
 * UniFindNext reads on from it, and UniFindClose deletes it, which closes the directory.
 */
#include "platform/uni_file.h"

#include "platform/host_path.h"
#include "platform/utf8.h"
#include "platform/wide_text.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cstdlib>
#include <memory>
#include <string_view>

namespace {

// The narrow form of a wide fopen mode; empty when the mode holds anything but ASCII.
std::string NarrowMode(const char16_t* mode) {
    // Any unit at or above 0x80 rejects the whole mode, and the empty result then makes UniFopen
    // fail.
    std::string out;
    for (; *mode != 0; ++mode) {
        if (*mode >= 0x80)
            return {};
        out.push_back(static_cast<char>(*mode));
    }
    return out;
}

struct FileCloser {
    void operator()(FILE* file) const { std::fclose(file); }
};
using FileHolder = std::unique_ptr<FILE, FileCloser>;

// Copies every byte of source into destination; false on any read or write error.
bool CopyStream(FILE* source, FILE* destination) {
    constexpr size_t kChunkBytes = 64 * 1024;
    std::unique_ptr<char[]> chunk(new char[kChunkBytes]);
    for (;;) {
        size_t got = std::fread(chunk.get(), 1, kChunkBytes, source);
        // The bytes of a final short chunk are written before the end test below, so the tail of
        // the file is kept.
        if (got > 0 && std::fwrite(chunk.get(), 1, got, destination) != got)
            return false;
        // A chunk shorter than 64 KiB means either end of file or a read error, and ferror tells
        // the two apart. An empty source returns true after one zero-length read.
        if (got < kChunkBytes)
            return std::ferror(source) == 0;
    }
}

// The wildcard match of a folder listing: * any run of units, ? one unit; letters match
// without regard to case, as the system's listings do.
bool MatchesWildcard(std::u16string_view pattern, std::u16string_view name) {
    // Greedy match with a single backtrack point: starP is the last * seen and starN the name
    // position it was last tried at. On a mismatch the star absorbs one more unit and matching
    // resumes after it. Example: "a*c" against "abc": a matches a, * is recorded at name position
    // 1, c fails against b, the star takes b, then c matches c.
    size_t p = 0, n = 0;
    size_t starP = std::u16string_view::npos, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == u'*') {
            starP = p++;
            starN = n;
        } else if (p < pattern.size() &&
                   (pattern[p] == u'?' || ToWideLower(pattern[p]) == ToWideLower(name[n]))) {
            ++p;
            ++n;
        } else if (starP != std::u16string_view::npos) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    // Stars left at the end of the pattern match an empty rest, so "abc*" matches "abc".
    while (p < pattern.size() && pattern[p] == u'*')
        ++p;
    return p == pattern.size();
}

struct FindState {
    DIR* folder = nullptr;
    std::string hostFolder; // with a trailing separator
    std::u16string namePattern;
    ~FindState() {
        if (folder != nullptr)
            closedir(folder);
    }
};

bool ReadNextMatch(FindState& state, UniFindRecord* record) {
    while (dirent* entry = readdir(state.folder)) {
        std::string_view hostName(entry->d_name);
        if (hostName == "." || hostName == "..")
            continue;
        // Host names are decoded from UTF-8 first, so the pattern is compared unit by unit in
        // UTF-16.
        std::u16string name = Utf16FromUtf8(hostName);
        if (!MatchesWildcard(state.namePattern, name))
            continue;
        struct stat info {};
        std::string hostPath = state.hostFolder + entry->d_name;
        if (stat(hostPath.c_str(), &info) != 0)
            continue; // vanished or a dangling link
        record->name = std::move(name);
        record->isFolder = S_ISDIR(info.st_mode);
        // Folders report size 0 whatever stat gives them.
        record->size = record->isFolder ? 0 : static_cast<uint64_t>(info.st_size);
        return true;
    }
    return false;
}

} // namespace

FILE* UniFopen(const char16_t* path, const char16_t* mode) {
    if (path == nullptr || mode == nullptr)
        return nullptr;
    std::string hostPath = HostPathFromWide(path);
    std::string narrowMode = NarrowMode(mode);
    // Both an unconvertible path and a non-ASCII mode end here, before fopen is called.
    if (hostPath.empty() || narrowMode.empty())
        return nullptr;
    return std::fopen(hostPath.c_str(), narrowMode.c_str());
}

int32_t UniRemove(const char16_t* path) {
    std::string hostPath = path ? HostPathFromWide(path) : std::string();
    if (hostPath.empty())
        return -1;
    // Any nonzero result from remove becomes -1, so callers only ever see 0 or -1.
    return std::remove(hostPath.c_str()) == 0 ? 0 : -1;
}

int32_t UniMkdir(const char16_t* path) {
    std::string hostPath = path ? HostPathFromWide(path) : std::string();
    if (hostPath.empty())
        return -1;
    // The 0777 mode is narrowed by the process umask.
    return mkdir(hostPath.c_str(), 0777) == 0 ? 0 : -1;
}

bool UniRemoveDirectory(const char16_t* path) {
    std::string hostPath = path ? HostPathFromWide(path) : std::string();
    return !hostPath.empty() && rmdir(hostPath.c_str()) == 0;
}

bool UniCopyFile(const char16_t* source, const char16_t* destination) {
    if (source == nullptr || destination == nullptr)
        return false;
    std::string hostSource = HostPathFromWide(source);
    std::string hostDestination = HostPathFromWide(destination);
    if (hostSource.empty() || hostDestination.empty())
        return false;
    // The copy is written beside the destination and renamed over it, so a failed copy (a full
    // disk, a read error) leaves the old destination whole, and copying a file onto itself
    // cannot truncate it.
    std::string hostTemporary = hostDestination + ".copying";
    FileHolder in(std::fopen(hostSource.c_str(), "rb"));
    if (!in)
        return false;
    // The output is closed by hand rather than held, because its fclose result decides whether the
    // copy succeeded.
    FILE* out = std::fopen(hostTemporary.c_str(), "wb");
    if (out == nullptr)
        return false;
    bool copied = CopyStream(in.get(), out);
    // fclose flushes buffered data, so a write failure that shows up late still makes the copy
    // fail here.
    copied = (std::fclose(out) == 0) && copied;
    if (copied && std::rename(hostTemporary.c_str(), hostDestination.c_str()) == 0)
        return true;
    // Reached when the copy, the close or the rename failed.
    std::remove(hostTemporary.c_str());
    return false;
}

bool UniReplaceFile(const char16_t* source, const char16_t* destination) {
    if (source == nullptr || destination == nullptr)
        return false;
    std::string hostSource = HostPathFromWide(source);
    std::string hostDestination = HostPathFromWide(destination);
    // A single rename with no copy fallback, so a move across file systems fails and returns
    // false.
    return !hostSource.empty() && !hostDestination.empty() &&
           std::rename(hostSource.c_str(), hostDestination.c_str()) == 0;
}

bool UniPathExists(const char16_t* path) {
    std::string hostPath = path ? HostPathFromWide(path) : std::string();
    struct stat info {};
    // stat follows symbolic links, so a dangling link counts as absent.
    return !hostPath.empty() && stat(hostPath.c_str(), &info) == 0;
}

UniFindHandle UniFindFirst(const char16_t* pattern, UniFindRecord* record) {
    if (pattern == nullptr || record == nullptr)
        return kUniFindNone;
    std::u16string_view whole(pattern);
    // Either separator ends the folder part. Example: "pages/a?.png" lists folder "pages/" with
    // pattern "a?.png". With no separator, the current folder "." is listed.
    size_t cut = whole.find_last_of(u"/\\");
    std::u16string folder = cut == std::u16string_view::npos
                                ? std::u16string(u".")
                                : std::u16string(whole.substr(0, cut + 1));
    auto state = std::make_unique<FindState>();
    state->namePattern = whole.substr(cut == std::u16string_view::npos ? 0 : cut + 1);
    // "*.*" is widened to "*" so that names without a dot match too.
    if (state->namePattern == u"*.*")
        state->namePattern = u"*";
    state->hostFolder = HostPathFromWide(folder.c_str());
    if (state->hostFolder.empty())
        return kUniFindNone;
    // ReadNextMatch builds each entry path by plain concatenation, so the folder must end in '/'.
    if (state->hostFolder.back() != '/')
        state->hostFolder.push_back('/');
    state->folder = opendir(state->hostFolder.c_str());
    // On either failure the unique_ptr deletes the state, closing any directory already opened.
    // Only a state that found a first match leaves as a handle.
    if (state->folder == nullptr || !ReadNextMatch(*state, record))
        return kUniFindNone;
    // Ownership passes to the handle; only UniFindClose deletes it again.
    return reinterpret_cast<UniFindHandle>(state.release());
}

int32_t UniFindNext(UniFindHandle handle, UniFindRecord* record) {
    if (handle == kUniFindNone || record == nullptr)
        return -1;
    return ReadNextMatch(*reinterpret_cast<FindState*>(handle), record) ? 0 : -1;
}

void UniFindClose(UniFindHandle handle) {
    if (handle != kUniFindNone)
        delete reinterpret_cast<FindState*>(handle);
}

#pragma once
// File-system calls by wide path, the same in both builds. Paths are the program's own
// (Windows paths under Wine, host paths natively); each call turns its path into the host's
// path before the C library or the system sees it (platform/host_path.h).

#include <cstdint>
#include <cstdio>
#include <string>

// fopen by wide path and wide mode ("rb", "wb", "ab+", "rb+"); null on failure.
FILE* UniFopen(const char16_t* path, const char16_t* mode);
// remove: 0 on success.
int32_t UniRemove(const char16_t* path);
// mkdir: 0 on success, -1 on failure.
int32_t UniMkdir(const char16_t* path);
// rmdir: true on success.
bool UniRemoveDirectory(const char16_t* path);
// Copies a file, replacing an existing destination: true on success.
bool UniCopyFile(const char16_t* source, const char16_t* destination);
// Renames a file, replacing an existing destination atomically where the system can: true on
// success. Savers write a temporary file and rename it over the old one.
bool UniReplaceFile(const char16_t* source, const char16_t* destination);
// True when a file or folder exists at path.
bool UniPathExists(const char16_t* path);

// One entry of a folder listing by UniFindFirst / UniFindNext.
struct UniFindRecord {
    std::u16string name; // the entry's name, without its folder
    bool isFolder = false;
    uint64_t size = 0; // bytes; 0 for folders
};
// A listing in progress; kUniFindNone when nothing matched or the folder cannot be read.
using UniFindHandle = intptr_t;
constexpr UniFindHandle kUniFindNone = -1;
// Starts listing the entries that match pattern: a folder path, a separator and a name with
// the wildcards * and ? (letters compare without regard to case, "*.*" matches every name).
// "." and ".." are never listed. Fills record with the first match.
UniFindHandle UniFindFirst(const char16_t* pattern, UniFindRecord* record);
// 0 with the next match in record, -1 when there is none.
int32_t UniFindNext(UniFindHandle handle, UniFindRecord* record);
// Ends a listing (every handle other than kUniFindNone must be closed).
void UniFindClose(UniFindHandle handle);

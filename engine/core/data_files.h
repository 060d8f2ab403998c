#pragma once
// Paths of the engine's data files below its resource folder, always in 264-byte narrow
// buffers, and the small file helpers of their readers. A path that would need 264 bytes or
// more is never built: the operation yields an empty path, which opens nothing, so the reader
// reports its own error token.

#include <cstdint>
#include <cstdio>
#include <vector>

#include "engine/core/engine_state.h"

// The separator of the program's paths: Windows paths in the program, host paths natively.
#ifdef _WIN32
inline constexpr char kDataPathSeparator = '\\';
#else
inline constexpr char kDataPathSeparator = '/';
#endif

// Clears the 264 output bytes; then, unless the name is null, the folder is empty or
// strlen(folder) + strlen(name) + 2 >= 264, writes folder + separator + name. Returns output.
char* JoinDataPath(char* output, const char* folder, const char* name);
// User\dict.txt, Learned\Text, Learned\nhOLD and Learned\fssOLD below the resource folder.
const char* UserDictionaryPath();
const char* LearnedTextPath();
const char* LearnedGlyphClassPath();
const char* LearnedGlyphSecondPath();
// Langs\<language>\sylngram.bin and Langs\<language>\langdata.txt.
const char* LanguageNgramPath(const char* language);
const char* LanguageDataPath(const char* language);

// A new 264-byte heap block holding the path; null when the path has 264 characters or more or
// memory fails. The caller frees it with std::free.
char* CopyPathBuffer(const char* path);
// Copies a 264-byte path buffer into EngineResourceFolder; returns 0.
int32_t SetEngineResourceFolderFrom(const char* buffer);
// Opens a data file by its narrow (Windows-1252) path; null for a null or empty path.
FILE* OpenDataFile(const char* path, const char* mode);
// Four bytes, least significant first, as an int32 (0 past the end of the file).
int32_t ReadInt32LE(FILE* file);
// Four bytes at bytes, least significant first, as an int32.
int32_t Int32LEAt(const uint8_t* bytes);
// Reads the whole file; false when it cannot be opened or read.
bool ReadWholeDataFile(const char* path, std::vector<uint8_t>* bytes);

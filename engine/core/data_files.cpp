/*
 * Builds the engine's data-file paths below EngineResourceFolder and opens and reads those files.
 * Each path function joins names through JoinDataPath and returns its own static buffer, which its
 * next call overwrites. A join that does not fit yields an empty string, and any join onto an
 * empty folder stays empty. The failure therefore reaches OpenDataFile as an empty path, which
 * returns null.
 */
#include "engine/core/data_files.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/codepage1252.h"
#include "platform/uni_file.h"

char EngineResourceFolder[kDataPathBytes] = {};

namespace {

char UserDictionaryBuffer[kDataPathBytes];
char LearnedTextBuffer[kDataPathBytes];
char LearnedGlyphClassBuffer[kDataPathBytes];
char LearnedGlyphSecondBuffer[kDataPathBytes];
char LanguageNgramBuffer[kDataPathBytes];
char LanguageDataBuffer[kDataPathBytes];

// Two joins below the resource folder: folder name, then file name.
const char* ResourcePath(char* output, const char* folder, const char* file) {
    char intermediate[kDataPathBytes];
    JoinDataPath(intermediate, EngineResourceFolder, folder);
    return JoinDataPath(output, intermediate, file);
}

// A null language makes the second join fail, so the whole path comes out empty.
const char* LanguagePath(char* output, const char* language, const char* file) {
    char langs[kDataPathBytes];
    char languageFolder[kDataPathBytes];
    JoinDataPath(langs, EngineResourceFolder, "Langs");
    JoinDataPath(languageFolder, langs, language);
    return JoinDataPath(output, languageFolder, file);
}

} // namespace

char* JoinDataPath(char* output, const char* folder, const char* name) {
    // The folder is measured within its buffer, so an unterminated one cannot be overrun.
    size_t folderLength = folder != nullptr ? strnlen(folder, kDataPathBytes) : 0;
    size_t nameLength = name != nullptr ? strnlen(name, kDataPathBytes) : 0;
    // An empty folder is a path that could not be built: joining to it would give a path from
    // the root of the drive, so the result stays empty too.
    bool fits =
        name != nullptr && folderLength > 0 && folderLength + nameLength + 2 < kDataPathBytes;
    // The + 2 leaves room for the separator and the terminator. With 264-byte buffers, a
    // 200-character folder and a 61-character name give 263 and fit; one more character does not.
    char joined[kDataPathBytes] = {};
    if (fits) {
        std::memcpy(joined, folder, folderLength);
        joined[folderLength] = kDataPathSeparator;
        std::memcpy(joined + folderLength + 1, name, nameLength);
    }
    // Because the result is built in joined first, output may be the folder's or the name's own
    // buffer, and the rest of output is zero-filled.
    std::memcpy(output, joined, kDataPathBytes);
    return output;
}

const char* UserDictionaryPath() {
    return ResourcePath(UserDictionaryBuffer, "User", "dict.txt");
}

const char* LearnedTextPath() {
    return ResourcePath(LearnedTextBuffer, "Learned", "Text");
}

const char* LearnedGlyphClassPath() {
    return ResourcePath(LearnedGlyphClassBuffer, "Learned", "nhOLD");
}

const char* LearnedGlyphSecondPath() {
    return ResourcePath(LearnedGlyphSecondBuffer, "Learned", "fssOLD");
}

const char* LanguageNgramPath(const char* language) {
    return LanguagePath(LanguageNgramBuffer, language, "sylngram.bin");
}

const char* LanguageDataPath(const char* language) {
    return LanguagePath(LanguageDataBuffer, language, "langdata.txt");
}

char* CopyPathBuffer(const char* path) {
    // strnlen stops at the buffer size, so a path of kDataPathBytes characters or more, or one
    // with no terminator in that span, is refused before strcpy.
    if (path == nullptr || strnlen(path, kDataPathBytes) >= static_cast<size_t>(kDataPathBytes))
        return nullptr;
    char* copy = static_cast<char*>(std::calloc(kDataPathBytes, 1));
    if (copy != nullptr)
        std::strcpy(copy, path);
    return copy;
}

int32_t SetEngineResourceFolderFrom(const char* buffer) {
    // The source must have kDataPathBytes readable bytes; the last byte is forced to 0 so the
    // folder always ends.
    std::memcpy(EngineResourceFolder, buffer, kDataPathBytes);
    EngineResourceFolder[kDataPathBytes - 1] = 0;
    return 0;
}

FILE* OpenDataFile(const char* path, const char* mode) {
    if (path == nullptr || path[0] == 0 || mode == nullptr)
        return nullptr;
    size_t length = std::strlen(path);
    // widePath gets one UTF-16 unit per narrow byte for DecodeCp1252 to fill. Each mode byte
    // becomes the code unit of the same value.
    std::u16string widePath(length, u'\0');
    DecodeCp1252(path, length, widePath.data());
    std::u16string wideMode;
    for (const char* m = mode; *m != 0; ++m)
        wideMode.push_back(static_cast<char16_t>(static_cast<unsigned char>(*m)));
    return UniFopen(widePath.c_str(), wideMode.c_str());
}

int32_t ReadInt32LE(FILE* file) {
    uint8_t bytes[4] = {};
    // A short read returns 0, the same as a stored zero. For example, bytes 01 02 00 00 give 513.
    if (std::fread(bytes, 1, 4, file) != 4)
        return 0;
    return static_cast<int32_t>(uint32_t{bytes[0]} | (uint32_t{bytes[1]} << 8) |
                                (uint32_t{bytes[2]} << 16) | (uint32_t{bytes[3]} << 24));
}

// The caller must supply four readable bytes; nothing here checks the bounds.
int32_t Int32LEAt(const uint8_t* bytes) {
    return static_cast<int32_t>(uint32_t{bytes[0]} | uint32_t{bytes[1]} << 8 |
                                uint32_t{bytes[2]} << 16 | uint32_t{bytes[3]} << 24);
}

bool ReadWholeDataFile(const char* path, std::vector<uint8_t>* bytes) {
    FILE* file = OpenDataFile(path, "rb");
    if (file == nullptr)
        return false;
    uint8_t buffer[4096];
    size_t n = 0;
    // Bytes are appended to whatever the vector already holds. On a read error, the bytes read so
    // far stay in it and false is returned.
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        bytes->insert(bytes->end(), buffer, buffer + n);
    const bool ok = std::ferror(file) == 0;
    std::fclose(file);
    return ok;
}

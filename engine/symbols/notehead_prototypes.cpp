// The learned notehead prototypes ("nhOLD" in the engine's Learned folder): a little-endian
// int32 count, then 51 little-endian int32 per prototype.

#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/core/data_files.h"
#include "engine/core/engine_arena.h"
#include "engine/core/engine_fault.h"
#include "engine/core/error_tokens.h"
#include "engine/symbols/glyph_classes.h"
#include "engine/symbols/notehead_objects.h"

NoteheadPrototypeState NoteheadPrototypes = {};

namespace {

// Far more than any learned set; a larger count is a damaged file.
constexpr int32_t kMostPrototypes = 100000;

int32_t ReadInt32(const uint8_t* bytes) {
    return static_cast<int32_t>(uint32_t{bytes[0]} | uint32_t{bytes[1]} << 8 |
                                uint32_t{bytes[2]} << 16 | uint32_t{bytes[3]} << 24);
}

bool ReadFile(const char* path, std::vector<uint8_t>* bytes) {
    FILE* file = OpenDataFile(path, "rb");
    if (file == nullptr)
        return false;
    uint8_t buffer[4096];
    size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        bytes->insert(bytes->end(), buffer, buffer + n);
    const bool ok = std::ferror(file) == 0;
    std::fclose(file);
    return ok;
}

} // namespace

ErrorToken LoadNoteheadPrototypes() {
    FreeNoteheadPrototypes();
    std::vector<uint8_t> bytes;
    if (!ReadFile(LearnedGlyphClassPath(), &bytes) || bytes.size() < 4)
        return "Xrdomrdat";
    const int32_t count = ReadInt32(bytes.data());
    constexpr size_t kRecordBytes = 4 * kPrototypeWords;
    if (count < 0 || count > kMostPrototypes || bytes.size() < 4 + size_t(count) * kRecordBytes)
        return "Xrdomrdat";
    if (ArenaAllocArray(NoteheadPrototypes.prototypes, std::max(count, 1)) == 0)
        FailHeap();
    for (int32_t i = 0; i < count; ++i)
        for (int32_t w = 0; w < kPrototypeWords; ++w)
            NoteheadPrototypes.prototypes[i].words[w] =
                ReadInt32(bytes.data() + 4 + size_t(i) * kRecordBytes + 4 * size_t(w));
    NoteheadPrototypes.count = count;
    return nullptr;
}

void FreeNoteheadPrototypes() {
    ArenaFreeArray(NoteheadPrototypes.prototypes);
    NoteheadPrototypes = {};
}

ErrorToken LoadGlyphClassData() {
    // The glyph classes' own records come with the glyph classifier; until then their file need
    // only be readable.
    FILE* file = OpenDataFile(LearnedGlyphSecondPath(), "rb");
    if (file == nullptr)
        return "Xrdomrdat";
    std::fclose(file);
    return LoadNoteheadPrototypes();
}

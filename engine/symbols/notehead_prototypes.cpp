// The learned notehead prototypes ("nhOLD" in the engine's Learned folder): a little-endian
// int32 count, then 51 little-endian int32 per prototype.

#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/core/data_files.h"
#include "engine/core/engine_arena.h"
#include "engine/core/engine_fault.h"
#include "engine/core/error_tokens.h"
#include "engine/symbols/notehead_objects.h"

NoteheadPrototypeState NoteheadPrototypes = {};

namespace {

// Far more than any learned set; a larger count is a damaged file.
constexpr int32_t kMostPrototypes = 100000;

} // namespace

ErrorToken LoadNoteheadPrototypes() {
    FreeNoteheadPrototypes();
    std::vector<uint8_t> bytes;
    if (!ReadWholeDataFile(LearnedGlyphClassPath(), &bytes) || bytes.size() < 4)
        return "Xrdomrdat";
    const int32_t count = Int32LEAt(bytes.data());
    constexpr size_t kRecordBytes = 4 * kPrototypeWords;
    if (count < 0 || count > kMostPrototypes || bytes.size() < 4 + size_t(count) * kRecordBytes)
        return "Xrdomrdat";
    if (ArenaAllocArray(NoteheadPrototypes.prototypes, std::max(count, 1)) == 0)
        FailHeap();
    for (int32_t i = 0; i < count; ++i)
        for (int32_t w = 0; w < kPrototypeWords; ++w)
            NoteheadPrototypes.prototypes[i].words[w] =
                Int32LEAt(bytes.data() + 4 + size_t(i) * kRecordBytes + 4 * size_t(w));
    NoteheadPrototypes.count = count;
    return nullptr;
}

void FreeNoteheadPrototypes() {
    ArenaFreeArray(NoteheadPrototypes.prototypes);
    NoteheadPrototypes = {};
}

// The glyph class records of "Learned\fssOLD": a little-endian int32 count, then 248 bytes per
// record, read as 62 little-endian int32 words.

#include <cstdio>
#include <vector>

#include "engine/core/data_files.h"
#include "engine/core/directional_features.h"
#include "engine/core/engine_arena.h"
#include "engine/core/engine_fault.h"
#include "engine/symbols/glyph_classes.h"
#include "engine/symbols/notehead_objects.h"

// Arena array of the loaded records, GlyphClassRecordCount its length; set only after a load has
// filled every record.
const GlyphClassRecord* GlyphClassRecords = nullptr;
int32_t GlyphClassRecordCount = 0;

namespace {

void FreeGlyphClassRecords() {
    ArenaFreeArray(GlyphClassRecords);
    GlyphClassRecordCount = 0;
}

// The file's count is trusted only as far as the file's length and the candidate list reach.
ErrorToken LoadGlyphClassRecords() {
    // Freeing first means a failed load leaves a zero count, not the previous records.
    FreeGlyphClassRecords();
    std::vector<uint8_t> bytes;
    if (!ReadWholeDataFile(LearnedGlyphSecondPath(), &bytes) || bytes.size() < 4)
        return "Xrdomrdat";
    // The count is read before the records: 3 records need 4 + 3 x 248 = 748 bytes, and a negative
    // count or one over 800 fails as well.
    const int32_t count = Int32LEAt(bytes.data());
    if (count < 0 || count > kMaxGlyphClassRecords ||
        bytes.size() < 4 + size_t(count) * kGlyphClassRecordBytes)
        return "Xrdomrdat";
    GlyphClassRecord* records = nullptr;
    // At least one record is allocated so an empty file still gets an array; a failed allocation
    // ends in FailHeap.
    if (ArenaAllocArray(records, count > 0 ? count : 1) == 0)
        FailHeap();
    // Word w of record i lies at byte 4 + 248i + 4w: the class number of record 1, word 10, at
    // byte 292.
    for (int32_t i = 0; i < count; ++i)
        for (int32_t w = 0; w < kGlyphClassRecordBytes / 4; ++w)
            records[i].words[w] =
                Int32LEAt(bytes.data() + 4 + size_t(i) * kGlyphClassRecordBytes + 4 * size_t(w));
    GlyphClassRecords = records;
    GlyphClassRecordCount = count;
    return nullptr;
}

const GlyphClassRecord& Record(int32_t k) {
    CheckEngineIndex(k, GlyphClassRecordCount);
    return GlyphClassRecords[k];
}

// Length in pixels x 102400 against percent x space x1024, in 64 bits: with space 20480 and bound
// 50, length 10 gives 1,024,000 on both sides and just fits.
bool SizeWithin(int32_t length, int32_t smallest, int32_t largest, int32_t space) {
    const int64_t scaled = int64_t{length} * 102400;
    return int64_t{smallest} * space <= scaled && scaled <= int64_t{largest} * space;
}

} // namespace

// A glyph failure returns before the notehead file is read.
ErrorToken LoadGlyphClassData() {
    if (ErrorToken token = LoadGlyphClassRecords())
        return token;
    return LoadNoteheadPrototypes();
}

void ReleaseGlyphClassData() {
    FreeGlyphClassRecords();
    FreeNoteheadPrototypes();
}

int32_t GetClassCount() {
    return GlyphClassRecordCount;
}

int32_t GetClassCode(int32_t k) {
    return Record(k).ClassNumber();
}

int32_t ClassSizeFits(int32_t width, int32_t height, int32_t staveSpace1024, int32_t k) {
    const GlyphClassRecord& r = Record(k);
    return SizeWithin(width, r.SmallestWidth(), r.LargestWidth(), staveSpace1024) &&
                   SizeWithin(height, r.SmallestHeight(), r.LargestHeight(), staveSpace1024)
               ? 1
               : 0;
}

// Feature bytes 0-89 are measured against the 90-byte prototype, bytes 90-93 against the shape
// prototype.
int32_t ClassDistance(const uint8_t* features, int32_t k) {
    const GlyphClassRecord& r = Record(k);
    return FeatureDistance(features, r.Prototype(), 90) +
           8 * FeatureDistance(features + 90, r.ShapePrototype(), 4);
}

int32_t IsNumeratorClass(int32_t code) {
    return (code >= 402 && code <= 407) || code == 409 || code == 412 ? 1 : 0;
}

int32_t IsDenominatorClass(int32_t code) {
    return code == 402 || code == 404 || code == 408 || code == 416 ? 1 : 0;
}

// power is the smallest with 2^power at least the denominator, so 9 over 8 gives 1000 + 90 + 3 =
// 1093.
int32_t TimeSignatureCode(int32_t numeratorClass, int32_t denominatorClass) {
    EngineCheck(IsNumeratorClass(numeratorClass) != 0 && IsDenominatorClass(denominatorClass) != 0);
    const int32_t denominator = denominatorClass - 400;
    int32_t power = 0;
    while ((1 << power) < denominator)
        ++power;
    return 1000 + 10 * (numeratorClass - 400) + power;
}

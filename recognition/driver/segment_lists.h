#pragma once
// Segment-list matching: a glyph's PackedShape (grid_features.h) against the symbol
// descriptions of "Notation" (symbol_data.h). Each prototype of a description is compared with
// the glyph run list by run list, graded against the description's two distance thresholds
// (its code-10 entry: safe, maybe), and the best grade and distance make a score of 0-100.
// Distances are tenths of an eighth-cell of unexplained difference per prototype run.
//
// Reads: SymbolDescriptionSet (read-only after start-up, checked when it was loaded). Callers
// own the two work buffers; nothing here allocates.

#include <cstdint>

// An unpacked RunList: kind (1 ink, 0 blank), centre, position, length, in eighths of a cell.
struct SegmentRun {
    int32_t kind;
    int32_t centre;
    int32_t position;
    int32_t length;
};
constexpr int32_t kSegmentListCapacity = 512;
struct SegmentList {
    int32_t count;
    SegmentRun runs[kSegmentListCapacity];
};
static_assert(sizeof(SegmentList) == 8196);

// Marks two shapes that cannot be compared, and the maybe threshold of a description without
// thresholds.
constexpr uint32_t kNoDistance = 65536;

// Entry codes of a SymbolDescription.
enum : uint8_t {
    kEntryEnd = 0,
    kEntryHeader = 3,
    kEntryLineBlock = 4,
    kEntryThresholds = 10,
    kEntryAmbiguity = 11,
    kEntryOldPart = 12,
};
// Bytes before a description's first entry: its length, typeface and type code.
constexpr int32_t kDescriptionHeadBytes = 4;

struct DescriptionThresholds {
    int32_t safe;  // grade 2 below this
    int32_t maybe; // grade 1 below this
};
// The code-10 values of the entries (starting at a description's offset 4); safe 0 and maybe
// 65536 when there is none.
DescriptionThresholds ReadDescriptionThresholds(const uint8_t* entries);

// Scores the glyph against the description at descriptionOffset of the description block:
// 0 (no prototype within maybe), 81-90 (grade 1) or 91-100 (grade 2). grade gets the best grade.
int32_t MatchSymbolDescription(int32_t descriptionOffset, const uint8_t* glyph, int32_t* grade,
                               SegmentList* a, SegmentList* b);

// The distance of glyph Q from prototype P, with grade set from the entries' thresholds;
// 65536 (grade unchanged) when their list counts differ, and 65536 when P has no runs.
uint32_t CompareSegmentLists(const uint8_t* prototype, const uint8_t* glyph, const uint8_t* entries,
                             int32_t* grade, SegmentList* a, SegmentList* b);

// Compares two RunLists run by run: returns the signed centre drift of the prototype's runs from
// their partners, with the unexplained length in mismatch and the prototype's run count in runs.
int32_t SegmentListDistance(const uint8_t* prototypeList, const uint8_t* glyphList,
                            int32_t* mismatch, int32_t* runs, SegmentList* a, SegmentList* b);

// Least-squares line through the integer points, its slope clamped to +-0.095 (the intercept
// then through the first point); false (slope and intercept 0) when the points admit no line.
bool FitDriftLine(const int32_t* x, const int32_t* y, int32_t count, double* slope,
                  double* intercept);

void UnpackSegmentList(const uint8_t* runList, SegmentList* out);

// The 8 header bytes of the description's code-3 entry, or null after message 10251.
const uint8_t* FindDescriptionHeader(int32_t descriptionOffset);

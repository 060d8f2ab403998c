/*
 * Turns a glyph image into ranked symbol candidates. MatchGlyphClasses computes the features and
 * scores each size-fitting class record, keeping those up to 300 past their accept limit. It then
 * adjusts or relabels flag entries by the ink's stroke count, sorts by distance, and emits at most
 * five distinct codes under their limits with normalised distances. ClassifyGlyph tries the
 * two-digit time-signature reading for a box spanning a five-line stave, falls back to the general
 * match, and then takes the anchor row. MatchesRejectClass is a separate brace test on every
 * fourth row, scaled by the page's stave space.
 */
#include "engine/symbols/glyph_matching.h"

#include <algorithm>

#include "engine/core/engine_arena.h"
#include "engine/core/engine_fault.h"
#include "engine/core/engine_state.h"
#include "engine/core/fixed_point.h"
#include "engine/symbols/engine_staves.h"
#include "engine/symbols/glyph_classes.h"
#include "engine/symbols/stave_scaling.h"
#include "engine/symbols/symbol_codes.h"

namespace {

constexpr int32_t kFlagBonus = 300;    // a flag whose ink shows its own count of strokes
constexpr int32_t kAcceptMargin = 300; // a candidate may come this far past its limit
// The largest class distance at which MatchesRejectClass accepts a reject record.
constexpr int32_t kRejectDistance = 3700;

struct WorkEntry {
    int32_t distance;
    int32_t record;
    int32_t code;
};

bool IsDotClass(int32_t code) {
    return code == 101 || code == 140 || code == 150;
}

bool Within(int32_t v, int32_t low, int32_t high) {
    return v >= low && v <= high;
}

bool IsFlagClass(int32_t code) {
    return Within(code, 61, 64) || Within(code, 71, 74);
}

int32_t StavePercent(int32_t stave, int32_t p) {
    return std::max(PercentOfStaveSpace(stave, p), 1);
}

// Copies the ink-bearing columns of rows first .. first + rows - 1 into band; returns the new
// width, 0 when the rows hold no ink.
int32_t CropInkColumns(const uint8_t* image, int32_t first, int32_t rows, int32_t width,
                       uint8_t* band) {
    int32_t left = 0;
    // The left scan stops at the first column with ink, and 0 is returned only when no column has
    // ink, so the right scan below is bounded by that column.
    while (left < width && IsColumnBlank(image, left, width, first, rows) != 0)
        ++left;
    if (left == width)
        return 0;
    int32_t right = width - 1;
    while (IsColumnBlank(image, right, width, first, rows) != 0)
        --right;
    const int32_t cropped = right - left + 1;
    // Rows are packed with the cropped width as their stride, which fits in the band's rows ×
    // width bytes.
    for (int32_t r = 0; r < rows; ++r)
        std::copy_n(image + int64_t{first + r} * width + left, cropped,
                    band + int64_t{r} * cropped);
    return cropped;
}

// The best candidate of one band of the glyph, or none when the band is empty or inkless.
GlyphCandidate MatchBand(const uint8_t* image, int32_t width, int32_t first, int32_t rows,
                         int32_t stave) {
    // Code 0 with distance 0 stands for no candidate.
    if (rows <= 0)
        return {0, 0};
    ArenaScratch<uint8_t> band(int64_t{rows} * width);
    const int32_t cropped = CropInkColumns(image, first, rows, width, band.get());
    if (cropped == 0)
        return {0, 0};
    const GlyphCandidates found = MatchGlyphClasses(band.get(), cropped, rows, stave);
    return found.count > 0 ? found.items[0] : GlyphCandidate{0, 0};
}

int32_t NearestStave(const EngineBox& box) {
    // The stave nearest the box's centre; the index is checked against the stave count.
    const int32_t stave =
        FindNearestEngineStave((box.top + box.bottom) / 2, (box.left + box.right) / 2);
    CheckEngineIndex(stave, GetEngineStaveCount());
    return stave;
}

} // namespace

int32_t ClassBaseLimit(int32_t code) {
    return IsDotClass(code) ? 3200 : 3700;
}

// For example, code 90 gets 3700 + 1000 = 4700, code 140 (a dot) gets 3200 + 500 = 3700, and code
// 150 gets 3200 + 300 = 3500.
int32_t ClassAcceptLimit(int32_t code) {
    int32_t raise = 0;
    if (Within(code, 40, 42))
        raise = 250;
    else if (IsFlagClass(code) || Within(code, 80, 82) || code == 140)
        raise = 500;
    else if (code == 90 || code == 91 || Within(code, 402, 409) || code == 412 || code == 416)
        raise = 1000;
    else if (Within(code, 92, 96) || Within(code, 100, 110) || Within(code, 120, 122) ||
             code == 150)
        raise = 300;
    return ClassBaseLimit(code) + raise;
}

int32_t NormaliseClassDistance(int32_t code, int32_t distance) {
    // Distances up to 1500 map to 0 and the base limit maps to 1024, through 2200 for most codes
    // and 1700 for dots. For example, 2600 gives 1100 × 1024 / 2200 = 512.
    const int64_t over = std::max(distance - 1500, 0);
    return int32_t(DivideRoundHalfAway(over * 1024, IsDotClass(code) ? 1700 : 2200));
}

int32_t IsRejectClass(int32_t code) {
    return code == kRejectClassCode ? 1 : 0;
}

int32_t IsColumnBlank(const uint8_t* image, int32_t column, int32_t rowWidth, int32_t firstRow,
                      int32_t rowCount) {
    for (int32_t r = firstRow; r < firstRow + rowCount; ++r)
        if (image[int64_t{r} * rowWidth + column] != 0)
            return 0;
    return 1;
}

GlyphCandidates MatchGlyphClasses(const uint8_t* image, int32_t width, int32_t height,
                                  int32_t stave) {
    const int32_t space = GetEngineStaveSpace(stave);
    uint8_t features[kGlyphFeatureBytes];
    ComputeGlyphFeatures(features, image, width, height, space);
    WorkEntry work[kMaxGlyphClassRecords];
    int32_t n = 0;
    // The records are capped so that the work array can hold every entry.
    const int32_t records = std::min(GetClassCount(), kMaxGlyphClassRecords);
    for (int32_t k = 0; k < records; ++k) {
        const int32_t code = GetClassCode(k);
        // Reject-class records are left to MatchesRejectClass, and records whose size range does
        // not fit the glyph are not scored.
        if (IsRejectClass(code) != 0 || ClassSizeFits(width, height, space, k) == 0)
            continue;
        const int32_t distance = ClassDistance(features, k);
        // Entries up to 300 past their limit are kept so that a flag bonus can still bring them
        // under it; the limit is checked again after the flag step. For example, a flag at 4499
        // enters against 4200, and with the bonus, 4199 passes.
        if (distance - kAcceptMargin <= ClassAcceptLimit(code))
            work[n++] = {distance, k, code};
    }
    // Flags: the classes confuse one to four strokes, so the ink recounts them once a family.
    int32_t counted[2] = {-1, -1};
    for (int32_t i = 0; i < n; ++i) {
        WorkEntry& e = work[i];
        if (!IsFlagClass(e.code))
            continue;
        const FlagFamily family = e.code < 70 ? kFlagsFromTop : kFlagsFromBottom;
        // CountFlags runs at most once per family, however many flag entries there are.
        if (counted[family] < 0)
            counted[family] = CountFlags(image, width, height, stave, family);
        const int32_t strokes = counted[family];
        // If no strokes are found, the distance rises by 300; a matching count lowers it by 300,
        // not below 0. Any other count relabels the entry as the counted flag code (63 with two
        // strokes becomes 62), and the limit stays the same because every flag code gets the same
        // raise.
        if (strokes == 0)
            e.distance += kFlagBonus;
        else if (strokes == e.code % 10)
            e.distance = std::max(e.distance - kFlagBonus, 0);
        else
            e.code = (family == kFlagsFromTop ? 60 : 70) + strokes;
    }
    // The sort is stable, so equal distances keep record order.
    std::stable_sort(work, work + n, [](const WorkEntry& a, const WorkEntry& b) {
        return a.distance < b.distance;
    });
    GlyphCandidates out = {};
    for (int32_t i = 0; i < n && out.count < kMaxGlyphCandidates; ++i) {
        const WorkEntry& e = work[i];
        // Entries at or past their limit are skipped, including those pushed over it by the flag
        // penalty.
        if (e.distance >= ClassAcceptLimit(e.code))
            continue;
        // After sorting, a code's first entry is its closest, so later entries of the same code,
        // relabelled flags included, are dropped.
        bool seen = false;
        for (int32_t j = 0; j < out.count; ++j)
            seen = seen || out.items[j].code == e.code;
        if (!seen)
            out.items[out.count++] = {e.code, NormaliseClassDistance(e.code, e.distance)};
    }
    return out;
}

int32_t IsFullStaveGlyph(int32_t stave, const EngineBox& box) {
    CheckEngineIndex(stave, GetEngineStaveCount());
    // Staves with any other line count never qualify.
    if (GetEngineStaveLineCount(stave) != 5)
        return 0;
    const int32_t x = (box.left + box.right) / 2;
    const int32_t reach = StavePercent(stave, 25);
    // Both box edges must lie within a quarter space (at least 1) of the outer lines at the box's
    // centre column.
    const bool spans = std::abs(box.bottom - GetEngineStaveBottomY(stave, x)) <= reach &&
                       std::abs(box.top - GetEngineStaveTopY(stave, x)) <= reach;
    return spans && box.right - box.left >= StavePercent(stave, 80) ? 1 : 0;
}

GlyphCandidates ReadTimeSignature(const uint8_t* image, int32_t stave, const EngineBox& box) {
    const int32_t width = box.right - box.left;
    const int32_t x = (box.left + box.right) / 2;
    const int32_t top = GetEngineStaveTopY(stave, x);
    const int32_t middle = GetEngineStaveCentreY(stave, x);
    const int32_t bottom = GetEngineStaveBottomY(stave, x);
    // The upper digit's rows begin at the top line, or at the box's first row when the box starts
    // below it. Rows index the box-sized image.
    const int32_t first = std::max(0, top - box.top);
    const GlyphCandidate upper = MatchBand(image, width, first, (middle - top) - first, stave);
    GlyphCandidates out = {};
    // Without a numerator digit the result stays empty, which sends ClassifyGlyph on to the
    // general match.
    if (IsNumeratorClass(upper.code) == 0)
        return out;
    // The lower digit's rows run from the middle line to the bottom line or the box's bottom,
    // whichever is higher.
    const int32_t lowerFirst = middle - box.top;
    const GlyphCandidate lower =
        MatchBand(image, width, lowerFirst, std::min(box.bottom, bottom) - middle, stave);
    if (IsDenominatorClass(lower.code) == 0)
        return out;
    out.count = 1;
    // The two digits' distances are summed and divided by 3; for example, 600 and 900 give 500.
    out.items[0] = {TimeSignatureCode(upper.code, lower.code),
                    (upper.distance + lower.distance) / 3};
    return out;
}

GlyphCandidates ClassifyGlyph(const uint8_t* image, const EngineBox& box, int32_t* anchorY) {
    const int32_t stave = NearestStave(box);
    GlyphCandidates found = {};
    if (IsFullStaveGlyph(stave, box) != 0)
        found = ReadTimeSignature(image, stave, box);
    // The general match runs when the time-signature reading yields nothing. The anchor row is
    // written even when no candidate is found.
    if (found.count == 0)
        found = MatchGlyphClasses(image, box.right - box.left, box.bottom - box.top, stave);
    *anchorY = GlyphAnchorY(image, found, box);
    return found;
}

int32_t MatchesRejectClass(int32_t width, const uint8_t* image, int32_t height) {
    // Every fourth row is kept, giving rows = ceil(height / 4). The size gate uses height / 4
    // rounded down, so height 9 gives 3 rows and passes the gate at 2.
    const int32_t rows = (height + 3) / 4;
    if (!Within(width, 2, 250) || !Within(height / 4, 2, 250))
        return 0;
    ArenaScratch<uint8_t> quarter(int64_t{rows} * width);
    for (int32_t r = 0; r < rows; ++r)
        std::copy_n(image + int64_t{4 * r} * width, width, quarter.get() + int64_t{r} * width);
    uint8_t features[kGlyphFeatureBytes];
    // The page's stave space stands in for a stave's, since no stave is looked up here.
    ComputeGlyphFeatures(features, quarter.get(), width, rows, PageStaveSpace);
    // Returns 1 at the first reject record whose size range fits and whose distance is within
    // kRejectDistance.
    for (int32_t k = 0; k < GetClassCount(); ++k)
        if (IsRejectClass(GetClassCode(k)) != 0 &&
            ClassSizeFits(width, rows, PageStaveSpace, k) != 0 &&
            ClassDistance(features, k) <= kRejectDistance)
            return 1;
    return 0;
}

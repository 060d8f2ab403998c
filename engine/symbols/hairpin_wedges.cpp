/*
 * Decides whether a bit-packed blob is a hairpin. Each column is reduced to its black runs, and
 * the columns are mirrored so that the narrow end is at column 0. Two straight strokes are then
 * fitted, with a shared start row taken from the first eighth of the columns and end offsets taken
 * from the last eighth. TestHairpin runs these steps in that order; the apex and end measures
 * assume the mirroring has already been done. TestHairpinStrokes finally counts how often the two
 * fitted lines meet the runs.
 */
#include "engine/symbols/hairpin_wedges.h"

#include <algorithm>

#include "engine/core/bit_ranges.h"
#include "engine/core/engine_arena.h"
#include "engine/core/fixed_point.h"
#include "engine/core/stave_space_scale.h"

namespace {

// The column runs of the blob's bitmap; false when it has more than three runs a column on
// average (hatching or text).
bool CollectColumnRuns(const Blob& blob, HairpinColumn* columns) {
    int64_t runs = 0;
    for (int32_t c = 0; c < blob.width; ++c) {
        HairpinColumn& column = columns[c];
        column = {};
        int32_t r = 0;
        while (r < blob.height) {
            while (r < blob.height && ReadBit(blob.pixels, int64_t{r} * blob.width + c) == 0)
                ++r;
            if (r >= blob.height)
                break;
            const int32_t start = r;
            while (r < blob.height && ReadBit(blob.pixels, int64_t{r} * blob.width + c) != 0)
                ++r;
            // Runs past the fourth are counted but not stored.
            if (column.count < kHairpinStoredRuns) {
                column.starts[column.count] = start;
                column.ends[column.count] = r;
            }
            ++column.count;
        }
        runs += column.count;
    }
    // For example, 100 columns may hold at most 300 runs in all.
    return runs <= 3 * int64_t{blob.width};
}

int32_t StoredRuns(const HairpinColumn& column) {
    return std::min(column.count, kHairpinStoredRuns);
}

} // namespace

int32_t NormaliseHairpinOrientation(HairpinColumn* columns, int32_t width) {
    int64_t moment = 0;
    int64_t mass = 0;
    for (int32_t c = 0; c < width; ++c) {
        const HairpinColumn& column = columns[c];
        const int32_t n = StoredRuns(column);
        // The column's vertical extent runs from the top of its first run to the bottom of its
        // last stored run; an empty column gives 0. The centroid of these extents over the columns
        // decides the orientation.
        const int32_t extent = n == 0 ? 0 : column.ends[n - 1] - column.starts[0];
        moment += int64_t{c} * extent;
        mass += extent;
    }
    if (mass == 0)
        return 0;
    // The ink's centre lies towards the wide end.
    if (DivideRoundHalfAway(moment, mass) >= width / 2)
        return 1;
    std::reverse(columns, columns + width);
    return -1;
}

int32_t TestHairpinStrokes(int32_t width, const HairpinColumn* columns, int32_t f, int32_t m,
                           int32_t t) {
    int64_t hits = 0;
    for (int32_t i = 0; i < width; ++i) {
        const HairpinColumn& column = columns[i];
        // The traced rows interpolate from f at column 0 towards f + m and f + t at column width.
        // A run counts as a hit when a line passes within one row of it.
        const int32_t upper = f + static_cast<int32_t>(DivideRoundHalfAway(int64_t{m} * i, width));
        const int32_t lower = f + static_cast<int32_t>(DivideRoundHalfAway(int64_t{t} * i, width));
        for (int32_t k = 0; k < StoredRuns(column); ++k) {
            const int32_t s = column.starts[k];
            const int32_t e = column.ends[k];
            hits += s - 1 <= upper && upper <= e + 1 ? 1 : 0;
            hits += s - 1 <= lower && lower <= e + 1 ? 1 : 0;
        }
    }
    // Each line needs a hit in about 90 % of the columns; width 100 needs more than 180 hits.
    return hits > (9 * int64_t{width}) / 5 ? 1 : 0;
}

int32_t TestHairpin(const Blob& blob) {
    const int32_t h = blob.height;
    const int32_t w = blob.width;
    // The blob must be one to three page stave spaces high and at least five wide.
    if (h < PercentOfPageSpace(100) || h > PercentOfPageSpace(300) || w < PercentOfPageSpace(500) ||
        blob.pixels == nullptr)
        return 0;
    ArenaScratch<HairpinColumn> columns(w);
    if (!CollectColumnRuns(blob, columns.get()))
        return 0;
    const int32_t sign = NormaliseHairpinOrientation(columns.get(), w);
    if (sign == 0)
        return 0;
    // The apex row: the mean middle of the runs of the first eighth.
    int64_t sum = 0;
    int64_t runs = 0;
    for (int32_t c = 0; c <= w / 8; ++c)
        for (int32_t k = 0; k < StoredRuns(columns[c]); ++k) {
            sum += columns[c].starts[k] + columns[c].ends[k];
            runs += 1;
        }
    if (runs == 0)
        return 0;
    const int32_t f = static_cast<int32_t>(DivideRoundHalfAway(sum, 2 * runs));
    // The two strokes at the wide end: their offsets from the apex, over the last eighth's
    // columns of exactly two runs.
    int64_t upper = 0;
    int64_t lower = 0;
    int64_t k = 0;
    for (int32_t c = (7 * w) / 8; c < w; ++c) {
        const HairpinColumn& column = columns[c];
        // Columns whose total run count, unstored runs included, is not exactly two are skipped.
        if (column.count != 2)
            continue;
        upper += column.starts[0] + column.ends[0] - 2 * f;
        lower += column.starts[1] + column.ends[1] - 2 * f;
        ++k;
    }
    // Each sum holds twice the mean offset per column, so dividing by about 2k gives that mean.
    // The factor 16/15 carries it from the middle of the last eighth out to the full width, and
    // the added ones keep an empty end finite, with t then near the full height. For example, k =
    // 10, upper −400, lower 400 and h = 40 give m = round(16 × −399 / 315) = −20 and t = round(16
    // × 439 / 315) = 22.
    const int32_t m = static_cast<int32_t>(DivideRoundHalfAway(16 * (1 + upper), 15 * (1 + 2 * k)));
    const int32_t t =
        static_cast<int32_t>(DivideRoundHalfAway(16 * (h - 1 + lower), 15 * (1 + 2 * k)));
    // The strokes must part by at least three quarters of the height; in the example, 22 − (−20) =
    // 42 ≥ 30.
    if (t - m < (3 * h) / 4)
        return 0;
    return TestHairpinStrokes(w, columns.get(), f, m, t) != 0 ? sign : 0;
}

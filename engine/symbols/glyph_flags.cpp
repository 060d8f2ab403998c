// The flag counter: the glyph's ink projected along ten slopes, the slope whose profile shows
// the clearest strokes chosen, and its peaks counted while they keep a flag's spacing.

#include <algorithm>

#include "engine/core/engine_arena.h"
#include "engine/core/fixed_point.h"
#include "engine/symbols/glyph_matching.h"
#include "engine/symbols/stave_scaling.h"

namespace {

// The ten shears the ink is projected along, in rows per column.
constexpr int32_t kSlopeCount = 10;
constexpr double kSlopes[kSlopeCount] = {0.4, 0.52, 0.64, 0.78, 0.9, 1.02, 1.14, 1.26, 1.38, 1.5};
// One count and the bins of a projection: votes outside bins 1..632 are dropped.
constexpr int32_t kProjectionBins = 633;
// Each slope's block holds its bin limit at offset 0 and bin b at offset 1 + b, so a profile
// passed on as profile + 1 is indexed by bin.
constexpr int32_t kProjectionStride = kProjectionBins + 1;
constexpr int32_t kMaxFlags = 4;

struct StrokePeak {
    int32_t strength;
    int32_t position;
};

// The largest rise (never starting at bin 0) plus the largest fall plus twice the highest bin.
int32_t ProjectionScore(const int32_t* v, int32_t n) {
    int32_t rise = 0, fall = 0, highest = 0;
    int32_t lowestStart = INT32_MAX;  // min of 3 v[i] - i over 1 <= i < j
    int32_t highestStart = INT32_MIN; // max of 3 v[k] + k over k < i
    // Both running extremes use only earlier bins. Rise is therefore the best 3 (v[j] − v[i]) − (j
    // − i) and fall the best 3 (v[k] − v[j]) − (j − k), so a steep change scores and a slow slope
    // is worn down by its distance. For v = 0, 0, 5, 0 both are 14, and the score is 14 + 14 + 10
    // = 38.
    for (int32_t j = 0; j < n; ++j) {
        if (lowestStart != INT32_MAX)
            rise = std::max(rise, 3 * v[j] - j - lowestStart);
        if (highestStart != INT32_MIN)
            fall = std::max(fall, highestStart - (3 * v[j] + j));
        if (j >= 1)
            lowestStart = std::min(lowestStart, 3 * v[j] - j);
        highestStart = std::max(highestStart, 3 * v[j] + j);
        highest = std::max(highest, v[j]);
    }
    return rise + fall + 2 * highest;
}

int32_t FindStrokePeaks(const int32_t* v, int32_t n, int32_t stave, StrokePeak* peaks) {
    // A peak needs three times its count to reach two stave spaces (at least 1). Every bin of a
    // plateau that is no lower than its neighbours counts as a peak; the nearness test below
    // removes the copies.
    const int32_t least = std::max(PercentOfStaveSpace(stave, 200), 1);
    int32_t count = 0, strongest = 0;
    for (int32_t b = 1; b + 1 < n; ++b) {
        if (v[b] < v[b - 1] || v[b] < v[b + 1] || 3 * v[b] < least)
            continue;
        const int32_t strength = 3 * v[b];
        int32_t left = b, right = b;
        // The extent runs out to the first bin at or below a quarter of the strength on each side,
        // and the peak's position is the midpoint of those two bins.
        while (left >= 0 && v[left] > strength / 4)
            --left;
        while (right < n && v[right] > strength / 4)
            ++right;
        peaks[count++] = {strength, (left + right) / 2};
        strongest = std::max(strongest, strength);
    }
    int32_t kept = 0;
    // Only peaks stronger than half the strongest stay.
    for (int32_t i = 0; i < count; ++i)
        if (peaks[i].strength > strongest / 2)
            peaks[kept++] = peaks[i];
    std::stable_sort(peaks, peaks + kept, [](const StrokePeak& a, const StrokePeak& b) {
        return a.position < b.position;
    });
    const int32_t near = std::max(PercentOfStaveSpace(stave, 40), 1);
    bool dropped[kProjectionBins] = {};
    // Every pair is compared, whether already dropped or not. A peak goes when another within 40 %
    // of a space is stronger, or equally strong and earlier in position order, so of equal close
    // peaks the first survives.
    for (int32_t i = 0; i < kept; ++i)
        for (int32_t j = 0; j < kept; ++j) {
            if (i == j || std::abs(peaks[i].position - peaks[j].position) >= near)
                continue;
            const bool stronger = peaks[j].strength > peaks[i].strength;
            const bool earlier = peaks[j].strength == peaks[i].strength && j < i;
            dropped[i] = dropped[i] || stronger || earlier;
        }
    int32_t survivors = 0;
    for (int32_t i = 0; i < kept; ++i)
        if (!dropped[i])
            peaks[survivors++] = peaks[i];
    return survivors;
}

// Successive gaps between strokes a flag apart, from the first, up to four strokes.
int32_t ClassifyFlagSpacing(const StrokePeak* peaks, int32_t count, int32_t stave) {
    // No peaks give 0 flags, and one peak gives 1 with no spacing test.
    if (count <= 1)
        return count;
    const int32_t low = std::max(PercentOfStaveSpace(stave, 40), 1);
    const int32_t high = std::max(PercentOfStaveSpace(stave, 130), 1);
    int32_t flags = 1;
    // Counting stops at the first gap outside 40 %..130 % of a space. With limits 8 and 26,
    // positions 10, 18, 40, 90 give gaps 8 and 22 and then 50, so 3 flags.
    for (int32_t i = 1; i < count && flags < kMaxFlags; ++i) {
        const int32_t gap = peaks[i].position - peaks[i - 1].position;
        if (gap < low || gap > high)
            break;
        ++flags;
    }
    return flags;
}

} // namespace

int32_t CountFlags(const uint8_t* image, int32_t width, int32_t height, int32_t stave,
                   FlagFamily family) {
    ArenaScratch<int32_t> projections(int64_t{kSlopeCount} * kProjectionStride);
    // A slope's limit is height + round(width × slope), capped at the 633 bins.
    for (int32_t s = 0; s < kSlopeCount; ++s)
        projections[int64_t{s} * kProjectionStride] =
            int32_t(std::min<int64_t>(height + RoundHalfAway(width * kSlopes[s]), kProjectionBins));
    for (int32_t column = 0; column < width; ++column) {
        int32_t shift[kSlopeCount];
        // The shear depends only on the column, so it is rounded once per column for all ten
        // slopes.
        for (int32_t s = 0; s < kSlopeCount; ++s)
            shift[s] = RoundHalfAway(column * kSlopes[s]);
        for (int32_t row = 0; row < height; ++row) {
            if (image[int64_t{row} * width + column] == 0)
                continue;
            // For kFlagsFromBottom rows count up from the bottom edge, so the same shear folds
            // strokes that rise to the right instead of those that fall.
            const int32_t from = family == kFlagsFromTop ? row : height - row;
            for (int32_t s = 0; s < kSlopeCount; ++s) {
                int32_t* profile = projections.get() + int64_t{s} * kProjectionStride;
                // Ink on a line row = round(column × slope) + constant lands in one bin; for
                // example, slope 1.02, column 10, row 15 gives bin 15 − 10 + 1 = 6. Bins below 1
                // or at or past the limit are not counted.
                const int32_t bin = from - shift[s] + 1;
                if (bin >= 1 && bin < profile[0])
                    ++profile[1 + bin];
            }
        }
    }
    int32_t best = 0, bestScore = -1;
    for (int32_t s = 0; s < kSlopeCount; ++s) {
        const int32_t* profile = projections.get() + int64_t{s} * kProjectionStride;
        const int32_t score = ProjectionScore(profile + 1, profile[0]);
        // The strict comparison keeps the earliest of tied slopes. Count profiles score at least
        // 0, above the initial −1, so slope 0 is the fallback.
        if (score > bestScore)
            bestScore = score, best = s;
    }
    const int32_t* chosen = projections.get() + int64_t{best} * kProjectionStride;
    StrokePeak peaks[kProjectionBins];
    const int32_t count = FindStrokePeaks(chosen + 1, chosen[0], stave, peaks);
    return ClassifyFlagSpacing(peaks, count, stave);
}

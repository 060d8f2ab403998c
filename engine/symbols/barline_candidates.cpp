// The build of the barline candidates: per stave a column profile of the black pixels between
// its lines, coverage peaks, the stroke's edges and its cost.

#include "engine/symbols/barline_candidates.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "engine/core/engine_arena.h"
#include "engine/core/engine_fault.h"
#include "engine/core/engine_state.h"
#include "engine/core/fixed_point.h"
#include "engine/core/pixel_queries.h"
#include "engine/core/stave_space_scale.h"
#include "engine/symbols/engine_staves.h"
#include "engine/symbols/stave_scaling.h"

// The candidate list and the build's scratch fields. A build resets count but keeps the array, so
// later appends reuse its storage.
BarlineCandidateState BarlineCandidates = {};

namespace {

// Peaks of coverage at least this many percent of the average gap height are strokes.
constexpr int32_t kPeakCoverage = 75;

// No bounds check: c must be a page column. The profile exists only while BuildBarlineCandidates
// runs, when profile points at its scratch block.
BarlineColumnProfile& ColumnAt(int32_t c) {
    return BarlineCandidates.profile[c];
}

int32_t Coverage(int32_t c) {
    return ColumnAt(c).coverage;
}

int32_t Difference(int32_t c) {
    return ColumnAt(c).difference;
}

// The margin kept from each line when counting a gap: a sixteenth of a space and half a line.
int32_t LineMargin(int32_t stave) {
    const EngineStave& s = EngineStaves[stave];
    // The stave measures are in 1/1024 pixel, and the 512 rounds to the nearest pixel. A 20-pixel
    // space (20480) and a 2-pixel line (2048) give 1280 + 1024 = 2304, which rounds to a margin of
    // 2 pixels.
    return (s.staveSpace / 16 + s.lineThickness / 2 + 512) >> 10;
}

} // namespace

// Fills the gap counts of columns xs .. xe - 1 and sets averageInnerHeight. An empty range leaves
// that height at 1, so later divisions by it stay defined.
void MeasureStaveGaps(int32_t stave, int32_t xs, int32_t xe) {
    const int32_t gaps = GetEngineStaveLineCount(stave) - 1;
    const int32_t margin = LineMargin(stave);
    const int32_t half = PercentOfStaveSpace(stave, 50);
    int64_t total = 0;
    for (int32_t x = xs; x < xe; ++x)
        for (int32_t g = 0; g < gaps; ++g) {
            // The column follows the page skew down to the middle of the gap.
            const int32_t xg = std::clamp(x - ((half * (2 * g + 1) * PageSkew + 512) >> 10), 0,
                                          PageBits.width - 1);
            const int32_t yt = GetEngineStaveLineY(stave, g, xg) + margin;
            const int32_t yb = GetEngineStaveLineY(stave, g + 1, xg) - margin;
            // The count is taken at the shifted column xg but stored under x, so every gap of one
            // profile entry follows the same slanted stroke.
            ColumnAt(x).gaps[g] = CountBlackInColumn(xg, yt, yb);
            total += yb - yt;
        }
    // total covers every gap of every column, so dividing by the column count gives the whole
    // inner height of one column, not of one gap. Four gaps 16 pixels high inside give 64.
    BarlineCandidates.averageInnerHeight =
        xe > xs ? std::max(static_cast<int32_t>(DivideRoundHalfAway(total, xe - xs)), 1) : 1;
}

// Stores, for each column c, the counts of column c - 1 minus those of c, summed over the gaps.
// The sum is negative where black rises entering c (a left edge) and positive where c is the first
// column after a stroke. The loop includes xe, whose zeroed counts expose the fall after the last
// measured column; column 0 keeps 0.
void ComputeColumnDifferences(int32_t xs, int32_t xe, int32_t gaps) {
    // Outside [xs, xe] every count is 0, and so is the difference.
    for (int32_t c = std::max(xs, 1); c <= std::min(xe, PageBits.width - 1); ++c) {
        int32_t d = 0;
        for (int32_t g = 0; g < gaps; ++g)
            d += ColumnAt(c - 1).gaps[g] - ColumnAt(c).gaps[g];
        ColumnAt(c).difference = d;
    }
}

void ComputeColumnCoverage(int32_t gaps, int32_t xs, int32_t xe) {
    const int32_t a = BarlineCandidates.averageInnerHeight;
    // A quarter of the average gap height: a stem ending inside the stave fails some gap.
    const int32_t least = static_cast<int32_t>(DivideRoundHalfAway(25 * int64_t{a}, 100 * gaps));
    for (int32_t c = xs; c < xe; ++c) {
        BarlineColumnProfile& column = ColumnAt(c);
        column.coverage = 0;
        int32_t sum = 0;
        bool full = true;
        for (int32_t g = 0; g < gaps; ++g) {
            sum += column.gaps[g];
            full = full && column.gaps[g] >= least;
        }
        // A percent of a: 48 black pixels of 64 give 75, the least a peak needs. Coverage can pass
        // 100 where a column's gaps are taller than average.
        if (full)
            column.coverage = static_cast<int32_t>(DivideRoundHalfAway(100 * int64_t{sum}, a));
    }
}

// Because the right-hand test is strict, only the rightmost column of a flat stretch of equal
// minima qualifies. A page edge counts as a higher neighbour.
int32_t IsColumnDifferenceMinimum(int32_t c, int32_t width) {
    if (c < 0 || c >= width)
        return 0;
    return (c == 0 || Difference(c - 1) >= Difference(c)) &&
           (c + 1 == width || Difference(c + 1) > Difference(c));
}

// Likewise only the rightmost column of a flat top qualifies, and a page edge counts as a lower
// neighbour.
int32_t IsColumnDifferenceMaximum(int32_t c, int32_t width) {
    if (c < 0 || c >= width)
        return 0;
    return (c == 0 || Difference(c - 1) <= Difference(c)) &&
           (c + 1 == width || Difference(c + 1) < Difference(c));
}

void FindBarlineEdges(int32_t stave, int32_t peak, int32_t* left, int32_t* right) {
    const int32_t width = PageBits.width;
    const int32_t reach = PercentOfStaveSpace(stave, 20);
    // Each side walks from the peak to the first column without coverage, then searches reach
    // columns on both sides of it for the sharpest matching edge. The score is strength less
    // distance: a Difference of -30 one column away with reach 4 scores 4 - 1 + 30 = 33. Since
    // best starts at 0, a weak far edge loses to the walk's column.
    int32_t a0 = peak;
    while (a0 >= 0 && Coverage(a0) > 0)
        --a0;
    // A stroke touching the left page edge: the page edge is its edge.
    a0 = std::max(a0, 0);
    int32_t best = 0;
    int32_t l = -1;
    for (int32_t i = 0; i < reach; ++i)
        for (int32_t c : {a0 - i, a0 + i})
            if (IsColumnDifferenceMinimum(c, width) && reach - i - Difference(c) > best) {
                best = reach - i - Difference(c);
                l = c;
            }
    const int32_t first = l >= 0 ? l : a0;
    int32_t b0 = peak;
    while (b0 < width && Coverage(b0) > 0)
        ++b0;
    best = 0;
    int32_t r = -1;
    for (int32_t i = 0; i < reach; ++i)
        for (int32_t c : {b0 - i, b0 + i})
            if (IsColumnDifferenceMaximum(c, width) && Difference(c) - i + reach > best) {
                best = Difference(c) - i + reach;
                r = c;
            }
    const int32_t end = r >= 0 ? r : b0;
    // When the chosen edges enclose no column, the walk's bounds are used instead.
    if (end > first) {
        *left = first;
        *right = end;
    } else {
        *left = a0;
        *right = b0 + 1;
    }
    EngineCheck(*left >= 0 && *right >= 0);
}

// rise sums the black gained entering columns within m of left, and fall the black lost within m
// of right. Both sum over all gaps, so a sharp full-height edge gives about a. Each cost is 0 for
// a full edge and 2048 for none, and the worst is kept. With a 64, rise 64 and fall 48 the costs
// are 0, 512 and 384, so 512.
int32_t BarlineEdgeCost(int32_t left, int32_t right) {
    const int64_t a = BarlineCandidates.averageInnerHeight;
    // The window grows by a sixth of the stroke width and is capped at PercentOfPageSpace(8) + 1.
    const int32_t m =
        std::min((right - left + PercentOfPageSpace(24) + 6) / 6, PercentOfPageSpace(8) + 1);
    int64_t rise = 0;
    int64_t fall = 0;
    for (int32_t c = std::max(left - m, 0); c <= std::min(left + m, PageBits.width - 1); ++c)
        rise += std::max(0, -Difference(c));
    for (int32_t c = std::max(right - m, 0); c <= std::min(right + m, PageBits.width - 1); ++c)
        fall += std::max(0, Difference(c));
    const int64_t costs[] = {DivideRoundHalfAway(2048 * (a - rise), a),
                             DivideRoundHalfAway(2048 * (a - fall), a),
                             DivideRoundHalfAway(3072 * (2 * a - rise - fall), 2 * a)};
    const int64_t cost = *std::max_element(costs, costs + 3);
    // A rise or fall above a makes a cost negative, so it is floored at 0.
    return cost > 0 ? static_cast<int32_t>(std::min<int64_t>(cost, INT32_MAX)) : 0;
}

// A weak row has fewer black pixels than half the stroke width less one, so strokes under 4
// columns wide never pay. With s of 20, a run of 2 weak rows costs 100 + 100 = 200. A run of 10
// costs 500 + 2500 = 3000, beyond kBarlineMaxCost.
int32_t BarlineGapCost(int32_t stave, int32_t left, int32_t right) {
    const int64_t s = PercentOfStaveSpace(stave, 100);
    const int32_t least = std::max((right - left) / 2 - 1, 0);
    const int32_t mid = (left + right) / 2;
    const int32_t top = GetEngineStaveLineY(stave, 0, mid);
    const int32_t bottom = GetEngineStaveLineY(stave, GetEngineStaveLineCount(stave) - 1, mid);
    int64_t cost = 0;
    int64_t run = 0;
    for (int32_t row = top; row <= bottom; ++row) {
        // Every maximal run of weak rows costs by its length and its square.
        if (row < bottom && CountBlackInRow(row, left, right) < least) {
            ++run;
            continue;
        }
        if (run > 0)
            cost +=
                DivideRoundHalfAway(1000 * run, s) + DivideRoundHalfAway(10000 * run * run, s * s);
        run = 0;
    }
    return static_cast<int32_t>(std::min<int64_t>(cost, INT32_MAX));
}

int32_t BarlineCandidateCost(int32_t left, int32_t right, int32_t stave) {
    const int64_t cost = int64_t{BarlineEdgeCost(left, right)} + BarlineGapCost(stave, left, right);
    return static_cast<int32_t>(std::min<int64_t>(cost, INT32_MAX));
}

void AppendBarlineCandidate(int32_t stave, int32_t left, int32_t right, int32_t cost) {
    BarlineCandidateState& list = BarlineCandidates;
    ArenaReserveItem(list.candidates, list.count, list.capacity, kBarlineStep);
    // A new candidate starts unlinked, with no stroke below (-1), and not removed.
    list.candidates[list.count++] = {stave, left, right, 0, 0, -1, cost, 0};
}

// Takes each stave of two or more lines, widened by one stave space on each side, and turns each
// coverage peak into one stroke with its edges and cost. It keeps the stroke if the cost is at
// most kBarlineMaxCost. Staves are taken in order, so the list comes out grouped by stave, which
// the linking loop relies on.
void BuildBarlineCandidates() {
    const int32_t width = PageBits.width;
    ArenaScratch<BarlineColumnProfile> profile(width);
    BarlineCandidates.profile = profile.get();
    // Declared after profile, so at exit it runs first and clears the global pointer before
    // profile is destroyed.
    struct Release {
        ~Release() { BarlineCandidates.profile = nullptr; }
    } release;
    BarlineCandidates.count = 0;
    for (int32_t d = 0; d < GetEngineStaveCount(); ++d) {
        const int32_t lines = GetEngineStaveLineCount(d);
        if (lines <= 1)
            continue;
        // Zeroing the whole profile for each stave makes columns outside [xs, xe) read 0 coverage
        // and difference, which the edge search relies on.
        std::memset(profile.get(), 0, sizeof(BarlineColumnProfile) * size_t(width));
        const int32_t s = PercentOfStaveSpace(d, 100);
        const int32_t xs = std::clamp(GetEngineStaveFirstColumn(d) - s, 0, width);
        const int32_t xe = std::clamp(GetEngineStaveEndColumn(d) + s, 0, width);
        MeasureStaveGaps(d, xs, xe);
        ComputeColumnDifferences(xs, xe, lines - 1);
        ComputeColumnCoverage(lines - 1, xs, xe);
        for (int32_t k = xs; k < xe; ++k) {
            const int32_t c = Coverage(k);
            // A flat top yields its leftmost column.
            if (c < kPeakCoverage || (k > xs && Coverage(k - 1) >= c) ||
                (k + 1 < xe && Coverage(k + 1) > c))
                continue;
            int32_t left = 0;
            int32_t right = 0;
            FindBarlineEdges(d, k, &left, &right);
            const int32_t cost = BarlineCandidateCost(left, right, d);
            if (cost > kBarlineMaxCost)
                continue;
            // Neighbouring peaks that resolve to the same stroke give one candidate.
            const int32_t n = BarlineCandidates.count;
            // Peaks are visited left to right, so a repeat can only be the candidate appended
            // last.
            if (n > 0) {
                const BarlineCandidate& last = BarlineCandidates.candidates[n - 1];
                if (last.stave == d && last.left == left && last.right == right)
                    continue;
            }
            AppendBarlineCandidate(d, left, right, cost);
        }
    }
}

/*
 * For one line count n, finds stave-line candidates in every page column and hands them to the
 * grouping code, which joins candidates of neighbouring columns into groups that are then built
 * into stave fragments. A column's thin black runs are collected with their doubled centres, and
 * chains of n runs at an even spacing become candidates. A counting pass over every tenth column
 * fills a spacing histogram, and the full pass over every column then tries only the spacings that
 * histogram favours. Each column's candidates are sorted and stripped of overlaps before being
 * appended to the pass list. The per-column buffers live only inside CollectColumnCandidates, and
 * the stave spans must be prepared for a column before any lookup at that column.
 */
#include "engine/symbols/stave_candidates.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/core/engine_arena.h"
#include "engine/core/engine_fault.h"
#include "engine/core/engine_state.h"
#include "engine/core/grouping.h"
#include "engine/core/pixel_queries.h"
#include "engine/symbols/stave_fragments.h"

namespace {

// Candidates of neighbouring columns group in cells of 4 columns by 32 rows, and join while
// their lines move by at most 3 rows (top and end together) at a 20-pixel spacing.
constexpr int32_t kCandidateCellWidth = 4;
constexpr int32_t kCandidateCellHeight = 32;
constexpr int32_t kCandidateLimit = 3276;
// A group's search box reaches this many rows above and below the top row of its last candidate's
// first line.
constexpr int32_t kCandidateSearchRows = 8;
// The counting pass samples only every tenth column.
constexpr int32_t kHistogramColumnStep = 10;
// Spacings from 4 pixels up to one less than the largest are tried; five-line candidates stop at
// 49 pixels and the others at 69.
constexpr int32_t kSmallestSpacing = 4;
constexpr int32_t kLargestFiveLineSpacing = 50;
constexpr int32_t kLargestSpacing = 70;

// A candidate's next line lies within (d + 12) / 8 doubled rows of d from the line before.
constexpr int32_t RunPairTolerance(int32_t d) {
    return (d + 12) / 8;
}
// At the largest spacing tried, 69, the doubled distance is 138 and its tolerance is (138 + 12) /
// 8 = 18, so bits up to 156 must fit in the pair words.
static_assert(2 * (kLargestSpacing - 1) + RunPairTolerance(2 * (kLargestSpacing - 1)) <=
                  kRunPairReach,
              "the pair bits reach every distance a spacing looks at");

// The distances d - tolerance + 1 .. d + tolerance - 1 as pair bits.
RunPairBits PairWindow(int32_t d) {
    RunPairBits window{};
    const int32_t tolerance = RunPairTolerance(d);
    for (int32_t k = d - tolerance + 1; k < d + tolerance; ++k)
        window.words[k >> 6] |= uint64_t{1} << (k & 63);
    return window;
}

bool PairsMeet(const RunPairBits& a, const RunPairBits& b) {
    uint64_t any = 0;
    for (int32_t w = 0; w < kRunPairReach / 64; ++w)
        any |= a.words[w] & b.words[w];
    return any != 0;
}

// The pair bits of the column's runs.
void CollectRunPairs() {
    // Bit k of run i's pairs is set when some later run lies exactly k doubled rows below it; the
    // union over all runs tells at once whether any pair in the column is near a spacing.
    RunPairBits all{};
    for (int32_t i = 0; i < ColumnRunCount; ++i) {
        RunPairBits& bits = ColumnRunPairs[i];
        bits = RunPairBits{};
        for (int32_t j = i + 1; j < ColumnRunCount; ++j) {
            const int32_t distance = ColumnRunValues[j] - ColumnRunValues[i];
            // Run values ascend, so every later run is at least as far away and the scan can stop.
            if (distance >= kRunPairReach)
                break;
            bits.words[distance >> 6] |= uint64_t{1} << (distance & 63);
        }
        for (int32_t w = 0; w < kRunPairReach / 64; ++w)
            all.words[w] |= bits.words[w];
    }
    ColumnRunPairsUnion = all;
}

const StaveCandidate* Candidate(const GroupNode* node) {
    // Each grouping item holds the address of a candidate in PassCandidates, stored as an integer
    // by CollectColumnCandidates.
    return reinterpret_cast<const StaveCandidate*>(node->item);
}

// Twice the centre of run j of the column.
int32_t RunValue(int32_t j) {
    CheckEngineIndex(j, ColumnRunCount);
    return ColumnRunValues[j];
}

// The column's runs of heights lo..hi, top to bottom. A run that reaches the page bottom is not
// a line. The page's vertical segments are exactly these runs of every column, so they are
// read from there when collected; otherwise the column is scanned.
void CollectColumnRuns(int32_t column, int32_t height, int32_t lo, int32_t hi) {
    // Each kept run is stored twice: as top and end, and as top + end, which is twice its centre
    // and keeps half-pixel centres exact.
    ColumnRunCount = 0;
    auto take = [lo, hi](int32_t top, int32_t end) {
        if (end - top >= lo && end - top <= hi) {
            CheckEngineIndex(ColumnRunCount, PageBits.height);
            ColumnRunValues[ColumnRunCount] = top + end;
            ColumnRuns[ColumnRunCount++] = {top, end};
        }
    };
    if (VerticalSegments) {
        const VerticalSegment* begin = VerticalSegments;
        const VerticalSegment* end = VerticalSegments + VerticalSegmentCount;
        // The binary search requires the segments to be ordered by column.
        const VerticalSegment* s = std::lower_bound(
            begin, end, column, [](const VerticalSegment& v, int32_t c) { return v.column < c; });
        for (; s != end && s->column == column; ++s)
            take(s->top, s->end);
        return;
    }
    for (int32_t r = 0;;) {
        const int32_t top = FindBlackBelow(r, column, height);
        if (top >= height)
            return;
        const int32_t e = FindRunEndBelow(top, column, height);
        if (e >= height)
            return;
        take(top, e);
        // The next search starts from this run's end, so runs are taken top to bottom and never
        // overlap.
        r = e;
    }
}

} // namespace

double CandidateSpacing(const StaveCandidate& c) {
    // For n = 5 with first-line top + end = 200 and last-line top + end = 360, the spacing is 160
    // / 8 = 20 pixels; a single line has no spacing, so it gets 20.
    const int32_t n = c.lineCount;
    if (n <= 1)
        return 20.0;
    return double(c.lines[n - 1].top + c.lines[n - 1].end - c.lines[0].top - c.lines[0].end) /
           double(2 * n - 2);
}

int32_t CandidateDroppedFlag(const StaveCandidate& c) {
    return c.dropped;
}

bool CandidateHasMarkedLine(const StaveCandidate& c) {
    // All kMaxStaveLines slots are checked, including those beyond lineCount, which a
    // zero-initialised candidate leaves at 0.
    for (int32_t k = 0; k < kMaxStaveLines; ++k)
        if (c.lines[k].reserved != 0)
            return true;
    return false;
}

void PrepareStaveSpans(int32_t column) {
    // Each span runs from half a space above the stave's first line to half a space below its
    // last, in the x1024 units of the stave lines at this column.
    EngineCheck(EngineStaveCount > 0);
    CheckEngineIndex(column, PageBits.width);
    for (int32_t i = 0; i < EngineStaveCount; ++i) {
        const EngineStave& s = EngineStaves[i];
        const int32_t half = s.staveSpace / 2;
        StaveSpans[i] = {s.lines[0][column] - half, s.lines[s.lineCount - 1][column] + half};
    }
    StaveSpanColumn = column;
}

StaveLinePlace FindStaveLineAtPrepared(int32_t y1024) {
    const int32_t column = StaveSpanColumn;
    CheckEngineIndex(column, PageBits.width);
    int32_t stave = 0;
    // The first stave whose open span contains y is taken; when none does, stave 0 is used. Within
    // it, the answer is the first line whose lower half-space boundary is at or below y, or else
    // the last line.
    for (int32_t i = 0; i < EngineStaveCount; ++i)
        if (StaveSpans[i].low < y1024 && y1024 < StaveSpans[i].high) {
            stave = i;
            break;
        }
    const EngineStave& s = EngineStaves[stave];
    const int32_t half = s.staveSpace / 2;
    for (int32_t j = 0; j < s.lineCount; ++j)
        if (s.lines[j][column] + half >= y1024)
            return {stave, j};
    return {stave, s.lineCount - 1};
}

StaveLinePlace FindStaveLineAt(int32_t y1024, int32_t column) {
    PrepareStaveSpans(column);
    return FindStaveLineAtPrepared(y1024);
}

void MarkRunsOnStaves(int32_t column) {
    PrepareStaveSpans(column);
    for (int32_t j = 0; j < ColumnRunCount; ++j) {
        const int32_t v = ColumnRunValues[j];
        // v is a doubled centre, so v x 512 is the centre in x1024 units.
        const StaveLinePlace at = FindStaveLineAtPrepared(v * 512);
        const EngineStave& s = EngineStaves[at.stave];
        const int32_t m = (s.lines[at.line][column] + 512) >> 10;
        // With a 20-pixel space and the nearest line at row 100, a run centred at row 105 differs
        // by 5 < 20 and is marked as on the stave.
        ColumnRunOnStave[j] = std::abs(m - v / 2) < (s.staveSpace + 512) >> 10;
    }
}

bool CandidateTouchesStave(const int32_t* runs, int32_t column, int32_t n) {
    EngineCheck(StaveSpanColumn == column); // the runs of this column are marked
    for (int32_t k = 0; k < n; ++k) {
        CheckEngineIndex(runs[k], ColumnRunCount);
        if (ColumnRunOnStave[runs[k]])
            return true;
    }
    return false;
}

// Staves of two to four lines are not taken at a spacing above twice the page's stave size.
static bool IsAboveStaveSize(int32_t n, int32_t d) {
    // The product is taken in 64 bits so that 4 x the estimate cannot overflow; d is the doubled
    // spacing, so the test compares the spacing with twice the rounded estimate.
    return n >= 2 && n < 5 && d > (4 * int64_t{StaveSizeEstimate} + 512) >> 10;
}

bool ValidateCandidate(const int32_t* runs, int32_t column, int32_t n, int32_t d) {
    if (IsAboveStaveSize(n, d))
        return false;
    // Fewer lines than five are not taken inside a stave already found.
    if (n < 5 && EngineStaveCount > 0 && CandidateTouchesStave(runs, column, n))
        return false;
    if (n == 1)
        return true;
    // Even spacing: the root mean square departure of the line centres from an evenly spaced
    // progression must stay below 7.07 % of the spacing.
    int64_t sxx = 0, total = 0;
    // x is 2k - n + 1, which is symmetric about zero, and w is n times each value's departure from
    // the mean, so all the sums stay in integers.
    for (int32_t k = 0; k < n; ++k) {
        const int64_t x = 2 * k - n + 1;
        sxx += x * x;
        total += RunValue(runs[k]);
    }
    int64_t sxw = 0, sww = 0;
    for (int32_t k = 0; k < n; ++k) {
        const int64_t x = 2 * k - n + 1;
        const int64_t w = n * int64_t{RunValue(runs[k])} - total;
        sxw += w * x;
        sww += w * w;
    }
    // Here a is the residual sum of squares of a straight-line fit divided by n; for n = 3, values
    // 0, 40, 82 and d = 40, sww = 30264 and sxw = 492, so a = (30264 - 30258) / 27 = 0.22, which
    // passes because it is below 2.83 squared, about 8.
    const double a = (double(sww) - double(sxw) * double(sxw) / double(sxx)) / (double(n) * n * n);
    const double limit = 0.0707 * d;
    return limit * limit > a;
}

int32_t FindNextRunAtSpacing(int32_t after, int32_t target) {
    // Returns the run after 'after' that is nearest to the target, or -1 when there is none; a tie
    // keeps the higher run, and the scan stops at the first run more than 10 doubled rows past the
    // target.
    int32_t best = -1;
    int32_t bestDifference = INT_MAX;
    for (int32_t j = after + 1; j < ColumnRunCount; ++j) {
        const int32_t v = ColumnRunValues[j];
        const int32_t difference = std::abs(v - target);
        if (difference < bestDifference) {
            best = j;
            bestDifference = difference;
        }
        if (v > target + 10)
            break;
    }
    return best;
}

void ReserveCandidates() {
    if (ColumnCandidateCount < ColumnCandidateCapacity)
        return;
    // The buffer grows by a fixed step each time it fills, and failing to grow it is fatal.
    if (!ArenaResizeArrayOf(ColumnCandidates, ColumnCandidateCapacity,
                            ColumnCandidateCapacity + kCandidateListStep))
        FailHeap();
    ColumnCandidateCapacity += kCandidateListStep;
}

void AppendCandidate(const StaveCandidate& candidate) {
    ReserveCandidates();
    ColumnCandidates[ColumnCandidateCount++] = candidate;
}

void FindCandidatesAtSpacing(int32_t column, int32_t spacing, int32_t n, bool counting) {
    const int32_t d = 2 * spacing; // in doubled rows, as the run values
    const int32_t* v = ColumnRunValues;
    int32_t runs[kMaxStaveLines];
    // A run with no run below it at about the spacing starts no candidate of two lines or more.
    const RunPairBits window = PairWindow(d);
    if (n > 1 && !PairsMeet(ColumnRunPairsUnion, window))
        return;
    // The first run at or below the second line's target: the values ascend, so it only moves
    // on as the first line does, and the nearest run to the target is it or the one before.
    int32_t atOrBelow = 0;
    // Every run can start a chain; for one line, each run that passes validation becomes a
    // candidate.
    for (int32_t i = 0; i < ColumnRunCount; ++i) {
        if (n > 1 && !PairsMeet(ColumnRunPairs[i], window))
            continue;
        runs[0] = i;
        int32_t c = v[i];
        int32_t found = 1;
        for (; found < n; ++found) {
            const int32_t target = c + d;
            int32_t j;
            if (found == 1) {
                while (atOrBelow < ColumnRunCount && v[atOrBelow] < target)
                    ++atOrBelow;
                j = atOrBelow < ColumnRunCount ? atOrBelow : -1;
                // The run before atOrBelow is taken only when it lies below the first line and is
                // at least as near the target; a tie goes to the upper run.
                if (atOrBelow - 1 > i && (j < 0 || target - v[atOrBelow - 1] <= v[j] - target))
                    j = atOrBelow - 1;
            } else {
                j = FindNextRunAtSpacing(runs[found - 1], target);
            }
            // A line further than the spacing's tolerance from its target ends the chain, so the
            // candidate is not taken.
            if (j < 0 || std::abs(v[j] - target) >= (d + 12) / 8)
                break;
            runs[found] = j;
            // Each target is measured from the line actually found, so a chain can follow a slow
            // drift in the spacing.
            c = v[j];
        }
        if (found < n || !ValidateCandidate(runs, column, n, d))
            continue;
        // The counting pass records only how often this spacing yields a valid candidate.
        if (counting) {
            CheckEngineIndex(spacing, kSpacingHistogramSize);
            ++SpacingHistogram[spacing];
            continue;
        }
        StaveCandidate candidate{};
        candidate.lineCount = n;
        candidate.column = column;
        for (int32_t k = 0; k < n; ++k) {
            EngineCheck(runs[k] >= 0);
            candidate.lines[k].top = ColumnRuns[runs[k]].top;
            candidate.lines[k].end = ColumnRuns[runs[k]].end;
        }
        AppendCandidate(candidate);
    }
}

void FindColumnCandidates(int32_t column, int32_t n, bool counting) {
    // For one line the spacing only sets d for validation, and no histogram is needed.
    if (n == 1) {
        if (!counting)
            FindCandidatesAtSpacing(column, kSmallestSpacing, 1, false);
        return;
    }
    const int32_t largest = n == 5 ? kLargestFiveLineSpacing : kLargestSpacing;
    // The loop stops at the first spacing that is too large for two to four lines, because larger
    // spacings fail that test as well.
    for (int32_t s = kSmallestSpacing; s < largest && !IsAboveStaveSize(n, 2 * s); ++s) {
        // The collection pass tries only the spacings that at least 0.4 s sampled candidates
        // had.
        if (counting || 10 * SpacingHistogram[s] >= 4 * s)
            FindCandidatesAtSpacing(column, s, n, counting);
    }
}

bool CompareCandidates(const StaveCandidate& a, const StaveCandidate& b) {
    // Every candidate of a pass has the same line count, so index n is the last line of both
    // candidates.
    const int32_t n = a.lineCount - 1;
    if (a.column != b.column)
        return a.column < b.column;
    if (a.lines[0].top != b.lines[0].top)
        return a.lines[0].top < b.lines[0].top;
    if (a.lines[0].end != b.lines[0].end)
        return a.lines[0].end < b.lines[0].end;
    if (a.lines[n].top != b.lines[n].top)
        return a.lines[n].top < b.lines[n].top;
    return a.lines[n].end < b.lines[n].end;
}

bool CandidatesOverlap(const StaveCandidate& earlier, const StaveCandidate& later) {
    // For spacings of 20 and 21 the tolerance m is 42, summed over the top and end differences of
    // the first line and again of the last line.
    const int32_t m = static_cast<int32_t>(
        std::lround(2 * std::max(CandidateSpacing(earlier), CandidateSpacing(later))));
    const int32_t n = later.lineCount - 1;
    auto near = [m](const StaveCandidateLine& a, const StaveCandidateLine& b) {
        return std::abs(a.top - b.top) + std::abs(a.end - b.end) <= m;
    };
    return near(later.lines[0], earlier.lines[0]) && near(later.lines[n], earlier.lines[n]);
}

bool DropOverlappingCandidates() {
    // Two candidates overlap only when their top lines start within twice the larger spacing;
    // the column's candidates are in order of their top rows, so the look back can stop there.
    double widest = 0;
    for (int32_t i = 0; i < ColumnCandidateCount; ++i)
        widest = std::max(widest, CandidateSpacing(ColumnCandidates[i]));
    const int32_t reach = static_cast<int32_t>(std::lround(2 * widest));
    bool dropped = false;
    // Each candidate drops at most one earlier overlapping candidate per pass, so DedupeCandidates
    // repeats the pass until nothing more is dropped.
    for (int32_t i = 0; i < ColumnCandidateCount; ++i) {
        const StaveCandidate& c = ColumnCandidates[i];
        if (c.dropped)
            continue;
        // Of two overlapping candidates the later one (lower on the page) stays.
        for (int32_t p = i - 1; p >= 0; --p) {
            StaveCandidate& earlier = ColumnCandidates[p];
            // Overlap needs the top difference alone to be at most m, and m is never above reach,
            // so earlier candidates past reach cannot overlap.
            if (c.lines[0].top - earlier.lines[0].top > reach)
                break;
            if (earlier.dropped)
                continue;
            if (CandidatesOverlap(earlier, c)) {
                earlier.dropped = 1;
                dropped = true;
                break;
            }
        }
    }
    return dropped;
}

void DedupeCandidates() {
    while (DropOverlappingCandidates()) {
    }
    // Survivors are compacted in order, so the column's candidates stay sorted.
    int32_t kept = 0;
    for (int32_t i = 0; i < ColumnCandidateCount; ++i)
        if (!ColumnCandidates[i].dropped)
            ColumnCandidates[kept++] = ColumnCandidates[i];
    ColumnCandidateCount = kept;
}

void ScanColumnForCandidates(int32_t column, int32_t height, int32_t lo, int32_t hi, int32_t n,
                             bool counting) {
    ColumnCandidateCount = 0;
    CollectColumnRuns(column, height, lo, hi);
    if (ColumnRunCount == 0)
        return;
    // Runs are marked under the same condition under which ValidateCandidate asks
    // CandidateTouchesStave, so its column check holds.
    if (n < 5 && EngineStaveCount > 0)
        MarkRunsOnStaves(column);
    // Only candidates of two lines or more read the pair bits.
    if (n > 1)
        CollectRunPairs();
    FindColumnCandidates(column, n, counting);
    if (counting)
        return;
    std::sort(ColumnCandidates, ColumnCandidates + ColumnCandidateCount, CompareCandidates);
    DedupeCandidates();
    // The pass list grows to twice its capacity, or to the exact need if that is larger.
    if (PassCandidateCount + ColumnCandidateCount > PassCandidateCapacity) {
        const int32_t capacity =
            std::max(2 * PassCandidateCapacity, PassCandidateCount + ColumnCandidateCount);
        if (!ArenaResizeArrayOf(PassCandidates, PassCandidateCapacity, capacity))
            FailHeap();
        PassCandidateCapacity = capacity;
    }
    std::copy(ColumnCandidates, ColumnCandidates + ColumnCandidateCount,
              PassCandidates + PassCandidateCount);
    PassCandidateCount += ColumnCandidateCount;
}

void FreePassCandidates() {
    ArenaFreeArray(PassCandidates);
    PassCandidateCount = 0;
    PassCandidateCapacity = 0;
}

GridPoint CandidateKey(const GroupNode* group) {
    // Groups are keyed on the column and the top row of the candidate's first line.
    return {Candidate(group)->column, Candidate(group)->lines[0].top};
}

const GroupSearchBox* CandidateSearchBox(GroupSearchBox* out, const GroupNode* group) {
    // The search box looks only in the next column, within eight rows of the top of the group's
    // last candidate.
    const StaveCandidate* a = Candidate(group->tail);
    *out = {a->column + 1, a->lines[0].top - kCandidateSearchRows, a->column + 2,
            a->lines[0].top + kCandidateSearchRows};
    return out;
}

int32_t CandidateDistance(const GroupNode* group, const GroupNode* other) {
    const StaveCandidate* a = Candidate(group->tail);
    const StaveCandidate* b = Candidate(other);
    if (b->column != a->column + 1)
        return INT_MAX;
    const double sa = CandidateSpacing(*a), sb = CandidateSpacing(*b);
    if (sb > 1.1 * sa || sa > 1.1 * sb)
        return INT_MAX;
    // Row differences scaled to a 20-pixel spacing x 1024 / 25.
    const int32_t f = static_cast<int32_t>(std::lround(32768.0 / (sa + sb)));
    int32_t largest = 0;
    for (int32_t k = 0; k < a->lineCount; ++k) {
        const int32_t d = std::abs(a->lines[k].end - b->lines[k].end) +
                          std::abs(a->lines[k].top - b->lines[k].top);
        largest = std::max(largest, f * d);
    }
    return largest;
}

// Merging needs no data of its own, because candidates stay in place in PassCandidates.
void KeepCandidateData(GroupNode*, GroupNode*) {}

void CollectColumnCandidates(int32_t n) {
    const int32_t width = PageBits.width, height = PageBits.height;
    // A column holds at most height runs, so each per-column buffer is sized by the page height.
    if (!ArenaAllocArray(ColumnRuns, height) || !ArenaAllocArray(ColumnRunValues, height) ||
        !ArenaAllocArray(ColumnRunOnStave, height) || !ArenaAllocArray(ColumnRunPairs, height) ||
        !ArenaAllocArray(ColumnCandidates, kCandidateListStep))
        FailHeap();
    // The previous pass's candidates are freed here, so group items from an earlier call must not
    // be used after this point.
    FreePassCandidates();
    if (!ArenaAllocArray(PassCandidates, kCandidateListStep))
        FailHeap();
    PassCandidateCapacity = kCandidateListStep;
    ColumnRunCount = 0;
    ColumnCandidateCount = 0;
    ColumnCandidateCapacity = kCandidateListStep;
    StaveSpanColumn = -1; // the table may have changed since the last lookups
    BeginGrouping();
    std::memset(SpacingHistogram, 0, sizeof SpacingHistogram);
    // Thin runs: the line thickness within three spreads.
    const int32_t lo = (PageLineThickness - 3 * PageLineSpread) >> 10;
    const int32_t hi = (PageLineThickness + 3 * PageLineSpread + 1024) >> 10;
    // The counting pass must run first, because the full pass tries only spacings that appear in
    // the histogram.
    for (int32_t c = 0; c < width; c += kHistogramColumnStep)
        ScanColumnForCandidates(c, height, lo, hi, n, true);
    for (int32_t c = 0; c < width; ++c)
        ScanColumnForCandidates(c, height, lo, hi, n, false);
    // Addresses are taken only after the last growth of PassCandidates, so they stay valid while
    // the list is kept.
    for (int32_t i = 0; i < PassCandidateCount; ++i)
        AddGroupingItem(reinterpret_cast<intptr_t>(&PassCandidates[i]));
    ArenaFreeArray(ColumnRuns);
    ArenaFreeArray(ColumnRunValues);
    ArenaFreeArray(ColumnRunOnStave);
    ArenaFreeArray(ColumnRunPairs);
    ArenaFreeArray(ColumnCandidates);
    StaveSpanColumn = -1;
    ColumnRunCount = 0;
    ColumnCandidateCount = 0;
    ColumnCandidateCapacity = 0;
}

void GroupStaveCandidates() {
    // Groups are first built in cells of 4 columns by 32 rows and then merged up to the candidate
    // limit.
    BuildGroups(CandidateDistance, CandidateKey, CandidateSearchBox, kCandidateCellWidth,
                kCandidateCellHeight);
    MergeGroups(CandidateDistance, KeepCandidateData, CandidateSearchBox, nullptr, kCandidateLimit);
}

void CollectStaveLines(int32_t n) {
    CollectColumnCandidates(n);
    GroupStaveCandidates();
    // A prior weight of one line at a 20-pixel spacing keeps the mean defined, even when no
    // fragment adds to it, before GroupStaveFragments runs.
    FragmentSpacingSum = 20;
    FragmentSpacingWeight = 1;
    BuildStaveFragments();
    MeanLineSpacing = double(FragmentSpacingSum) / FragmentSpacingWeight;
    GroupStaveFragments();
}

/*
 * Finds candidate noteheads on the page from its horizontal black runs. PrepareNoteheadSearch must
 * run first: it collects every run, lists the positions to search (each pitch position of each
 * stave and two beside each ledger line) and allocates the shared buffers in NoteheadSearch.
 * SearchNoteheads then takes each position in turn. It gathers the run ends lying near that
 * position's line and scores, column by column, how well they fit a head's left or right edge
 * through templates built per stave. It pairs the strongest left and right edge columns into
 * candidates in one list per head type. FreeNoteheadSearch releases every buffer and zeroes the
 * state.
 */
#include "engine/symbols/notehead_search.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "engine/core/engine_arena.h"
#include "engine/core/engine_fault.h"
#include "engine/core/engine_state.h"
#include "engine/core/fixed_point.h"
#include "engine/core/integer_profiles.h"
#include "engine/core/smoothing.h"
#include "engine/core/stave_space_scale.h"
#include "engine/symbols/engine_staves.h"
#include "engine/symbols/short_lines.h"
#include "engine/symbols/stave_scaling.h"

NoteheadSearchState NoteheadSearch = {};

namespace {

// Growth steps of the position and run arrays, and an upper bound on the Gaussian kernel taps
// AddProfile reads.
constexpr int32_t kPositionStep = 1000;
constexpr int32_t kRunStep = 100000;
constexpr int32_t kKernelTaps = 64;

// Left-edge profiles of the heads, in 1/1024 of a space at the row offsets -512 .. 512.
constexpr int32_t kProfileA[kProfilePoints] = {570, 400, 250, 160, 80,  40,  20,  10, 0,
                                               10,  20,  40,  80,  160, 250, 400, 570};
constexpr int32_t kProfileB[kProfilePoints] = {500, 500, 500, 300, 170, 100, 50,  25, 0,
                                               5,   15,  40,  80,  200, 500, 500, 500};
constexpr int32_t kProfileC[kProfilePoints] = {570, 440, 320, 230, 170, 80, 50,  20, 10,
                                               0,   15,  30,  40,  50,  90, 170, 360};
// Second profile of the normal and small templates: its edge offset is 0 on every row, so it still
// adds a score peak at the run end itself and widens the score extent, but never the support
// extent.
constexpr int32_t kZeroProfile[kProfilePoints] = {};

// The row offsets of the 17 profile points and the right-edge profiles mirrored from the left-edge
// tables.
struct HeadProfiles {
    int32_t offsets[kProfilePoints];
    int32_t mirrorA[kProfilePoints];
    int32_t mirrorB[kProfilePoints];
    int32_t mirrorC[kProfilePoints];
};

// A right edge's profile: value k is minus value 16 - k of the left edge's.
void Mirror(const int32_t* profile, int32_t* mirror) {
    // For kProfileA, mirror[0] = -570 and mirror[8] = 0.
    for (int32_t k = 0; k < kProfilePoints; ++k)
        mirror[k] = -profile[kProfilePoints - 1 - k];
}

const HeadProfiles& Profiles() {
    // Built once on first use; offsets run -512, -448 … 512.
    static const HeadProfiles profiles = [] {
        HeadProfiles p{};
        for (int32_t k = 0; k < kProfilePoints; ++k)
            p.offsets[k] = -512 + 64 * k;
        Mirror(kProfileA, p.mirrorA);
        Mirror(kProfileB, p.mirrorB);
        Mirror(kProfileC, p.mirrorC);
        return p;
    }();
    return profiles;
}

template <class T> void Grow(T*& items, int32_t count, int32_t& capacity, int32_t step) {
    ArenaReserveItem(items, count, capacity, step);
}

// Adds a profile's edge offset, tolerance and smoothed score to one template row.
void AddProfile(HeadTemplateRow& row, const int32_t* profile, int32_t f, int32_t space,
                bool support) {
    // v is the profile interpolated at row offset f. Example: kProfileA with f = 512 gives v =
    // 570; with a 20-pixel space, e = -((20*570 + 512) >> 10) = -11 and t = (20*(285 + 16) + 1536)
    // >> 10 = 7, so lo reaches -18 and hi -3.
    const int32_t v = InterpolateTable(Profiles().offsets, profile, kProfilePoints, f);
    // A run end at column x on this row votes for a head edge at column x + e; left profiles give
    // e <= 0 and mirrored ones e >= 0.
    const int32_t e = -((space * v + 512) >> 10);
    // The tolerance grows with the profile's depth and with the row's distance from the centre
    // row.
    const int32_t t = (space * (std::abs(v) / 2 + std::abs(f) / 32) + 1536) >> 10;
    // Large print (spaces over some 100 pixels) would reach beyond the row's offsets.
    auto clampOffset = [](int32_t k) { return std::clamp(k, -kTemplateReach, kTemplateReach); };
    row.lo = clampOffset(std::min(row.lo, e - t));
    row.hi = clampOffset(std::max(row.hi, e + t + 1));
    if (support) {
        row.slo = clampOffset(std::min(row.slo, e - t));
        row.shi = clampOffset(std::max(row.shi, e + t + 1));
    }
    // Half of every tap is added around e, so two profiles on one row together carry one full
    // kernel; the tap loop stops at the first non-positive tap or after 64.
    const GaussianKernel kernel = SelectGaussianKernel(t / 2.0);
    auto add = [&row](int32_t k, int32_t value) {
        // Offsets outside -101 .. 100 have no score cell and are dropped.
        if (k >= -kTemplateReach && k < kTemplateReach)
            row.scores[k + kTemplateReach] += value;
    };
    add(e, kernel[0] / 2);
    for (int32_t j = 1; j < kKernelTaps && kernel[j] > 0; ++j) {
        add(e - j, kernel[j] / 2);
        add(e + j, kernel[j] / 2);
    }
}

void AllocColumns(EdgeColumns* columns, int32_t width) {
    // Each of the five arrays holds one value per page column; any failed allocation ends in
    // FailHeap.
    if (ArenaAllocArray(columns->best, width) == 0 ||
        ArenaAllocArray(columns->support, width) == 0 ||
        ArenaAllocArray(columns->sums, width) == 0 ||
        ArenaAllocArray(columns->supportCounts, width) == 0 ||
        ArenaAllocArray(columns->maxima, width) == 0)
        FailHeap();
}

void FreeColumns(EdgeColumns* columns) {
    ArenaFreeArray(columns->best);
    ArenaFreeArray(columns->support);
    ArenaFreeArray(columns->sums);
    ArenaFreeArray(columns->supportCounts);
    ArenaFreeArray(columns->maxima);
}

// ScoreHeadEdges walks the ends row offset by row offset with one cursor, so they must be sorted
// by offset first.
bool ByOffsetThenColumn(const RunEnd& a, const RunEnd& b) {
    return a.offset != b.offset ? a.offset < b.offset : a.column < b.column;
}

// Sums of one edge over the template rows: the best score and the support each column gets
// from the run ends of each row, then the mean score where enough rows support it.
void ScoreHeadEdges(const HeadEdgeTemplate& edge, const NoteheadPosition& position,
                    const RunEnd* ends, int32_t count, bool leftEnds, EdgeColumns* columns) {
    const int32_t first = position.first;
    const int32_t last = position.last;
    // An empty column range leaves the maps untouched.
    if (last <= first)
        return;
    std::fill(columns->sums + first, columns->sums + last, 0);
    std::fill(columns->supportCounts + first, columns->supportCounts + last, 0);
    // A column needs support from at least 30% of a space's worth of template rows to keep a
    // score.
    const int32_t need = PercentOfStaveSpace(position.stave, 30);
    const int32_t longest = PercentOfStaveSpace(position.stave, 100);
    const int32_t d = edge.reach;
    // k carries over from row to row because the ends are sorted by offset; ends with offsets
    // beyond -d .. d are never read.
    int32_t k = 0;
    for (int32_t i = -d; i <= d; ++i) {
        std::fill(columns->best + first, columns->best + last, 0);
        std::fill(columns->support + first, columns->support + last, 0);
        const HeadTemplateRow& row = edge.rows[i + d];
        while (k < count && ends[k].offset < i)
            ++k;
        for (; k < count && ends[k].offset == i; ++k) {
            const int32_t x = ends[k].column;
            const int32_t n = ends[k].length;
            // Within one row, overlapping ends take the larger score instead of adding up, so
            // several runs on one row count once.
            for (int32_t j = std::max(row.lo, first - x); j < std::min(row.hi, last - x); ++j)
                columns->best[x + j] =
                    std::max(columns->best[x + j], row.scores[j + kTemplateReach]);
            for (int32_t j = std::max(row.slo, first - x); j < std::min(row.shi, last - x); ++j)
                columns->support[x + j] = 1;
            // A long run supports every column it covers beyond a space from its end.
            if (n > longest) {
                // Example for a left end: x = 100, n = 50, longest = 20 supports columns 100 ..
                // 129, those more than a space from the run's other end at 150.
                const int32_t a = leftEnds ? x : x + longest - n;
                const int32_t b = leftEnds ? x + n - longest : x;
                for (int32_t c = std::max(a, first); c < std::min(b, last); ++c)
                    columns->support[c] = 1;
            }
        }
        for (int32_t c = first; c < last; ++c) {
            columns->sums[c] += columns->best[c];
            columns->supportCounts[c] += columns->support[c];
        }
    }
    // The mean is taken over all 2d + 1 rows, rows without ends included: with d = 9 a sum of 900
    // gives 900 / 19 = 47.
    for (int32_t c = first; c < last; ++c)
        columns->sums[c] =
            columns->supportCounts[c] >= need
                ? static_cast<int32_t>(DivideRoundHalfAway(columns->sums[c], 2 * d + 1))
                : 0;
}

void AddPosition(const NoteheadPosition& position) {
    NoteheadSearchState& s = NoteheadSearch;
    Grow(s.positions, s.positionCount, s.positionCapacity, kPositionStep);
    s.positions[s.positionCount++] = position;
}

} // namespace

// Maps head types 0, 1, 2 and 4 to list indexes 0 to 3; any other type aborts the engine thread.
int32_t HeadTypeIndex(int32_t type) {
    switch (type) {
    case 0:
        return 0;
    case 1:
        return 1;
    case 2:
        return 2;
    case 4:
        return 3;
    default:
        AbortEngineThread();
    }
}

void AppendCandidate(CandidateList* list, const NoteheadCandidate& candidate) {
    Grow(list->items, list->count, list->capacity, kCandidateStep);
    list->items[list->count++] = candidate;
}

// A ledger position keeps its fixed pixel row; otherwise the pitch row x1024 is rounded to pixels,
// e.g. 51712 (50.5) gives 51.
int32_t PositionLineRow(const NoteheadPosition& position, int32_t column) {
    if (position.fixed != 0)
        return position.fixedRow;
    return (GetEnginePitchY(position.stave, position.position, column) + 512) >> 10;
}

void BuildNoteheadPositions() {
    const int32_t width = PageBits.width;
    // Stave positions start two page spaces after the stave's first column.
    const int32_t indent = PercentOfPageSpace(200);
    for (int32_t stave = 0; stave < GetEngineStaveCount(); ++stave) {
        const int32_t lines = GetEngineStaveLineCount(stave);
        // Five-line staves get positions -5 .. 5; others get -1 .. 2*lines - 1, so a one-line
        // stave gets -1 .. 1.
        const int32_t lowest = lines == 5 ? -5 : -1;
        const int32_t highest = lines == 5 ? 5 : 2 * lines - 1;
        // Heads in the stave's first two spaces (clef and key) are not searched.
        for (int32_t p = lowest; p <= highest; ++p)
            AddPosition({GetEngineStaveFirstColumn(stave) + indent, GetEngineStaveEndColumn(stave),
                         stave, p, 0, kNoFixedRow});
    }
    // Beside every ledger line: on it, and a step further from the stave.
    for (int32_t i = 0; i < GetShortLineCount(); ++i) {
        int32_t row = 0, stave = 0, p = 0;
        GetShortLineInfo(i, &row, &stave, &p);
        const int32_t first = GetShortLineFirstColumn(i);
        const int32_t end = GetShortLineEndColumn(i);
        const int32_t half = PercentOfStaveSpace(stave, 50);
        AddPosition({first, end, stave, p, 1, row});
        // Example: p = -6 at row 200 with a half space of 10 pixels adds p = -7 at row 190.
        AddPosition({first, end, stave, p < 0 ? p - 1 : p + 1, 1, p < 0 ? row - half : row + half});
    }
    // Keeps every range inside columns 1 .. width - 2; a range left empty is skipped by
    // SearchNoteheads.
    for (int32_t i = 0; i < NoteheadSearch.positionCount; ++i) {
        NoteheadPosition& position = NoteheadSearch.positions[i];
        position.first = std::max(position.first, 1);
        position.last = std::min(position.last, width - 1);
    }
}

// Runs are stored row by row, left to right, which the binary search in CollectRunEnds relies on.
void CollectHorizontalRuns() {
    NoteheadSearchState& s = NoteheadSearch;
    s.runCount = 0;
    const int32_t width = PageBits.width;
    for (int32_t y = 0; y < PageBits.height; ++y) {
        // The row offset is computed in 64 bits so large pages do not overflow.
        const uint32_t* row = PageBits.rows + int64_t{y} * PageBits.wordsPerRow;
        int32_t x = 0;
        while (x < width) {
            // The next black column, a whole white word at a time.
            uint32_t word = row[x >> 5] >> (x & 31);
            if (word == 0) {
                x = (x | 31) + 1;
                continue;
            }
            x += __builtin_ctz(word);
            // Bits past the page width in the last word can set x beyond it.
            if (x >= width)
                break;
            const int32_t b = x;
            // The first white column: bits shifted in from the top read as black, so an empty
            // word means the rest of this word is black.
            for (;;) {
                const uint32_t white = ~row[x >> 5] >> (x & 31);
                if (white != 0) {
                    x += __builtin_ctz(white);
                    break;
                }
                x = (x | 31) + 1;
                if (x >= width)
                    break;
            }
            x = std::min(x, width);
            // A run touching the right page edge is not a head's.
            if (x < width) {
                Grow(s.runs, s.runCount, s.runCapacity, kRunStep);
                // A run is stored as its row, first black column and first white column after it.
                s.runs[s.runCount++] = {y, b, x};
            }
        }
    }
}

void CollectRunEnds(const NoteheadPosition& position) {
    NoteheadSearchState& s = NoteheadSearch;
    s.leftCount = 0;
    s.rightCount = 0;
    const int32_t width = PageBits.width;
    // m, 0.6 of a page space, is how far from the line a run end may lie.
    const int32_t m = PercentOfPageSpace(60);
    int32_t lowest = INT32_MAX;
    int32_t highest = INT32_MIN;
    for (int32_t x = 0; x < width; ++x) {
        s.lineRows[x] = PositionLineRow(position, x);
        lowest = std::min(lowest, s.lineRows[x]);
        highest = std::max(highest, s.lineRows[x]);
    }
    // Only runs near the line's rows anywhere on the page can count (the ends' tests below are
    // inside this band, which lies within the 20 spaces of the line's ends).
    const int32_t far = PercentOfPageSpace(2000);
    const int32_t fromRow =
        std::max(lowest - m, std::min(s.lineRows[position.first], s.lineRows[position.last]) - far);
    const int32_t toRow = std::min(
        highest + m, std::max(s.lineRows[position.first], s.lineRows[position.last]) + far);
    const HorizontalRun* begin =
        std::lower_bound(s.runs, s.runs + s.runCount, fromRow,
                         [](const HorizontalRun& run, int32_t row) { return run.row < row; });
    for (const HorizontalRun* run = begin; run < s.runs + s.runCount && run->row <= toRow; ++run) {
        // Every stored run ends before the page width, so lineRows[run->end] is in range.
        const int32_t ys = s.lineRows[run->first];
        const int32_t ye = s.lineRows[run->end];
        const int32_t r = run->row;
        if (r < std::min(ys, ye) - m || r > std::max(ys, ye) + m)
            continue;
        // Once either end buffer is full, the rest of the runs are ignored.
        if (s.leftCount >= s.endCapacity || s.rightCount >= s.endCapacity)
            break;
        // A run gives a left end when it lies within m of the line at its first column and starts
        // inside the range; the offset is its row minus the line's row there.
        if (std::abs(r - ys) < m && run->first >= position.first && run->first < position.last)
            s.leftEnds[s.leftCount++] = {run->first, run->end - run->first, r - ys};
        if (std::abs(r - ye) < m && run->end >= position.first && run->end < position.last)
            s.rightEnds[s.rightCount++] = {run->end, run->end - run->first, r - ye};
    }
    std::sort(s.leftEnds, s.leftEnds + s.leftCount, ByOffsetThenColumn);
    std::sort(s.rightEnds, s.rightEnds + s.rightCount, ByOffsetThenColumn);
}

void BuildHeadEdgeTemplate(HeadEdgeTemplate* edge, int32_t size, int32_t stave,
                           const int32_t* profile, const int32_t* second) {
    // Each template is rebuilt only when the stave changes; PrepareNoteheadSearch sets stave to -1
    // so the first position always builds.
    if (edge->stave == stave)
        return;
    const int32_t c = PercentOfStaveSpace(stave, 100);
    // Example: a 20-pixel space with size 45 gives d = 9, so 19 rows.
    const int32_t d = PercentOfStaveSpace(stave, size);
    if (d != edge->reach || edge->rows == nullptr) {
        ArenaFreeArray(edge->rows);
        if (ArenaAllocArray(edge->rows, 2 * d + 1) == 0)
            FailHeap();
        edge->reach = d;
    }
    for (int32_t i = -d; i <= d; ++i) {
        HeadTemplateRow& row = edge->rows[i + d];
        std::memset(&row, 0, sizeof row);
        // Empty extents, so the first AddProfile sets them through min and max.
        row.lo = row.slo = INT32_MAX;
        row.hi = row.shi = INT32_MIN;
        // f is the row offset in 1/1024 of a space: i = 9 with c = 20 gives 9216 / 20 = 460.8,
        // rounded to 461.
        const int32_t f = static_cast<int32_t>(DivideRoundHalfAway(1024 * int64_t{i}, c));
        AddProfile(row, profile, f, c, true);
        AddProfile(row, second, f, c, false);
    }
    edge->stave = stave;
}

void PickEdgeMaxima(const NoteheadPosition& position, const int32_t* values, int32_t* maxima,
                    int32_t n) {
    const int32_t first = position.first;
    const int32_t last = position.last;
    for (int32_t i = first; i < last; ++i) {
        const int32_t v = values[i];
        // A kept column scores at least 20, beats its left neighbour and is not below its right
        // one; at distance j it must reach the other value scaled by (n - j)/n, e.g. n = 12, j = 2
        // and a neighbour of 60 need 50.
        bool keep =
            v >= 20 && (i == first || v > values[i - 1]) && (i + 1 >= last || v >= values[i + 1]);
        for (int32_t j = 2; j < n && keep; ++j) {
            if (i - j >= first)
                keep = v >= DivideRoundHalfAway(int64_t{values[i - j]} * (n - j), n);
            if (keep && i + j < last)
                keep = v >= DivideRoundHalfAway(int64_t{values[i + j]} * (n - j), n);
        }
        maxima[i] = keep ? v : 0;
    }
}

void ScoreHeadEdgeMaps(const NoteheadPosition& position, const HeadEdgeTemplate& left,
                       const HeadEdgeTemplate& right) {
    NoteheadSearchState& s = NoteheadSearch;
    ScoreHeadEdges(left, position, s.leftEnds, s.leftCount, true, &s.left);
    ScoreHeadEdges(right, position, s.rightEnds, s.rightCount, false, &s.right);
    // Maxima must dominate their neighbours over 60% of a space.
    const int32_t n = PercentOfStaveSpace(position.stave, 60);
    PickEdgeMaxima(position, s.left.sums, s.left.maxima, n);
    PickEdgeMaxima(position, s.right.sums, s.right.maxima, n);
}

void PairHeadEdges(const NoteheadPosition& position, int32_t type) {
    static constexpr struct {
        int32_t type, low, high;
    } kWindows[] = {{0, 90, 200}, {1, 100, 190}, {2, 130, 250}, {4, 60, 110}};
    int32_t low = 0, high = 0;
    for (const auto& w : kWindows)
        if (w.type == type) {
            low = w.low;
            high = w.high;
        }
    const int32_t space = GetEngineStaveSpace(position.stave);
    const int32_t pl = PercentOfScaled(low, space);
    const int32_t ph = PercentOfScaled(high, space);
    // The width window is widened by one column on each side; pairs take right columns k with i +
    // narrowest <= k < i + widest.
    const int32_t narrowest = pl < 1 ? 0 : pl - 1;
    const int32_t widest = ph < 1 ? 2 : ph + 1;
    const NoteheadSearchState& s = NoteheadSearch;
    CandidateList* list = &NoteheadSearch.lists[HeadTypeIndex(type)];
    for (int32_t i = position.first; i < position.last; ++i) {
        const int32_t a = s.left.maxima[i];
        if (a <= 0)
            continue;
        for (int32_t k = std::max(i + narrowest, position.first);
             k < std::min(i + widest, position.last); ++k) {
            const int32_t b = s.right.maxima[k];
            // A pair needs a sum above 180 and one side above 100: 90 and 95 fail, 110 and 75
            // pass.
            if (b <= 0 || a + b <= 180 || std::max(a, b) <= 100)
                continue;
            // The row is x1024: a ledger row scaled up, or the pitch row at the pair's middle
            // column.
            const int32_t row =
                position.fixed != 0
                    ? position.fixedRow * 1024
                    : GetEnginePitchY(position.stave, position.position, (i + k) / 2);
            // Distance and type stay 0 until the candidates are checked and merged.
            AppendCandidate(list, {position.stave, position.position, i, k, row, 0, 0});
        }
    }
}

void PrepareNoteheadSearch() {
    NoteheadSearchState& s = NoteheadSearch;
    const int32_t width = PageBits.width;
    CollectHorizontalRuns();
    for (HeadEdgeTemplate& edge : s.templates)
        edge.stave = -1;
    BuildNoteheadPositions();
    // The end buffers hold 0.6 of a page space of rows times the page width.
    s.endCapacity = std::max(PercentOfPageSpace(60), 1) * width;
    if (ArenaAllocArray(s.leftEnds, s.endCapacity, false) == 0 ||
        ArenaAllocArray(s.rightEnds, s.endCapacity, false) == 0 ||
        ArenaAllocArray(s.lineRows, width, false) == 0)
        FailHeap();
    AllocColumns(&s.left, width);
    AllocColumns(&s.right, width);
    for (CandidateList& list : s.lists) {
        list = {};
        // Each list starts with room reserved for kCandidateStep candidates.
        Grow(list.items, 0, list.capacity, kCandidateStep);
    }
}

void SearchNoteheads() {
    NoteheadSearchState& s = NoteheadSearch;
    const HeadProfiles& p = Profiles();
    for (int32_t i = 0; i < s.positionCount; ++i) {
        // Positions with an empty column range after clamping are skipped.
        const NoteheadPosition position = s.positions[i];
        if (position.last <= position.first)
            continue;
        CollectRunEnds(position);
        const int32_t stave = position.stave;
        // Normal heads use kProfileC, wide heads kProfileA twice, small heads kProfileB on a
        // narrower 30% reach.
        BuildHeadEdgeTemplate(&s.templates[kNormalLeft], 45, stave, kProfileC, kZeroProfile);
        BuildHeadEdgeTemplate(&s.templates[kNormalRight], 45, stave, p.mirrorC, kZeroProfile);
        BuildHeadEdgeTemplate(&s.templates[kWideLeft], 45, stave, kProfileA, kProfileA);
        BuildHeadEdgeTemplate(&s.templates[kWideRight], 45, stave, p.mirrorA, p.mirrorA);
        BuildHeadEdgeTemplate(&s.templates[kSmallLeft], 30, stave, kProfileB, kZeroProfile);
        BuildHeadEdgeTemplate(&s.templates[kSmallRight], 30, stave, p.mirrorB, kZeroProfile);
        ScoreHeadEdgeMaps(position, s.templates[kNormalLeft], s.templates[kNormalRight]);
        // Types 0 and 1 share the normal edge maps; the maps are then rescored for the wide and
        // small templates.
        PairHeadEdges(position, 0);
        PairHeadEdges(position, 1);
        ScoreHeadEdgeMaps(position, s.templates[kWideLeft], s.templates[kWideRight]);
        PairHeadEdges(position, 2);
        ScoreHeadEdgeMaps(position, s.templates[kSmallLeft], s.templates[kSmallRight]);
        PairHeadEdges(position, 4);
    }
}

void FreeNoteheadSearch() {
    NoteheadSearchState& s = NoteheadSearch;
    ArenaFreeArray(s.positions);
    ArenaFreeArray(s.runs);
    ArenaFreeArray(s.leftEnds);
    ArenaFreeArray(s.rightEnds);
    ArenaFreeArray(s.lineRows);
    for (HeadEdgeTemplate& edge : s.templates)
        ArenaFreeArray(edge.rows);
    FreeColumns(&s.left);
    FreeColumns(&s.right);
    for (CandidateList& list : s.lists)
        ArenaFreeArray(list.items);
    ArenaFreeArray(s.merged.items);
    // Zeroing also resets each template's stave to 0, so PrepareNoteheadSearch must run again
    // before another search.
    s = {};
}

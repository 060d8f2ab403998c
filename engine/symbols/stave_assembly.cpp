/*
 * Turns groups of stave fragments into EngineStave records, then fits their line positions to the
 * page. AssembleStaves writes each group's fragment end columns into the line arrays, derives
 * stave spaces and refits the lines once. AdjustStaves then runs three passes: match vertical
 * segments to each line, measure the spread of their edges, rebuild strong staves from segment
 * midpoints, recompute spaces and refit. Line rows, spaces, thickness and spread are all in rows
 * x1024, kept per column in arrays of page width. Staves are selected by line count; one-line
 * staves take their space from the staves with more lines, so those spaces must exist first.
 */
#include "engine/symbols/stave_assembly.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include "engine/core/engine_arena.h"
#include "engine/core/engine_fault.h"
#include "engine/core/engine_state.h"
#include "engine/core/fixed_point.h"
#include "engine/core/grouping.h"
#include "engine/core/integer_profiles.h"
#include "engine/core/smoothing.h"
#include "engine/symbols/engine_staves.h"
#include "engine/symbols/stave_candidates.h"
#include "engine/symbols/stave_fragments.h"

namespace {

// A line whose covering segments are found in fewer columns than this keeps its lines when the
// stave is rebuilt.
constexpr int32_t kWeakLineColumns = 10;
// RefineStave remodels the lines when fewer than a tenth of the line values stray from the
// fitted centre by more than a sixteenth of the space, and always for spacings below 13 pixels.
constexpr int32_t kSmallSpacing = 13;
// TrimStaveEnds: a column scores 70 or less when its lines are there.
constexpr int32_t kLinesPresentScore = 70;

// std::lround rounds halves away from zero.
int32_t Round(double v) {
    return static_cast<int32_t>(std::lround(v));
}

// Only staves with exactly n lines are visited.
template <class F> void ForStavesOf(int32_t n, F f) {
    for (int32_t i = 0; i < EngineStaveCount; ++i)
        if (EngineStaves[i].lineCount == n)
            f(&EngineStaves[i]);
}

// The stave's column range clipped to the page.
int32_t PageColumnsFrom(const EngineStave* s) {
    return std::max(s->firstColumn, 0);
}
int32_t PageColumnsEnd(const EngineStave* s) {
    return std::min(s->endColumn, PageBits.width);
}

} // namespace

void CandidateLineRows(const StaveCandidate& candidate, int32_t n, int32_t* rows) {
    // The run's midpoint in rows x1024: top 40 and end 43 give 83 x 512 = 42496, that is 41.5
    // rows.
    for (int32_t k = 0; k < n; ++k)
        rows[k] = (candidate.lines[k].top + candidate.lines[k].end) * 512;
}

void ClearStaveLines(EngineStave* stave) {
    // Every line slot is cleared, not only lineCount of them, across the whole page width.
    for (int32_t j = 0; j < kMaxStaveLines; ++j)
        std::fill_n(CheckEnginePointer(stave->lines[j]), PageBits.width, kUnknownLineValue);
}

int32_t GetStaveCentreAt(const EngineStave* stave, int32_t column) {
    CheckEngineIndex(column, PageBits.width);
    int64_t sum = 0;
    for (int32_t j = 0; j < stave->lineCount; ++j)
        sum += stave->lines[j][column];
    // The mean of the lines, rounded to a whole row: five lines averaging 41984 give (41984 + 512)
    // >> 10 = 41.
    return static_cast<int32_t>((sum / stave->lineCount + 512) >> 10);
}

void BuildStaveFromGroup(const GroupNode* group, EngineStave* stave) {
    int32_t* lines[kMaxStaveLines];
    int32_t* segments[kMaxStaveLines];
    // The line and segment arrays stay with the record, so their pointers are saved across the
    // memset that zeroes everything else.
    std::memcpy(lines, stave->lines, sizeof lines);
    std::memcpy(segments, stave->segments, sizeof segments);
    std::memset(stave, 0, sizeof *stave);
    std::memcpy(stave->lines, lines, sizeof lines);
    std::memcpy(stave->segments, segments, sizeof segments);

    const StaveFragment* head = reinterpret_cast<const StaveFragment*>(group->item);
    const int32_t n = head->first.lineCount;
    stave->lineCount = n;
    // The span starts empty so the min and max below take the fragments' extent; endColumn ends
    // one past the last fragment's last column.
    stave->firstColumn = INT_MAX;
    stave->endColumn = INT_MIN;
    ClearStaveLines(stave);
    int32_t rows[kMaxStaveLines];
    for (const GroupNode* node = group; node; node = node->next) {
        const StaveFragment* f = reinterpret_cast<const StaveFragment*>(node->item);
        stave->firstColumn = std::min(stave->firstColumn, f->first.column);
        stave->endColumn = std::max(stave->endColumn, f->last.column + 1);
        // Only each fragment's first and last candidate columns get values here; the columns
        // between are left to InterpolateStaveLineGaps.
        for (const StaveCandidate* c : {&f->first, &f->last}) {
            CheckEngineIndex(c->column, PageBits.width);
            CandidateLineRows(*c, n, rows);
            for (int32_t k = 0; k < n; ++k)
                stave->lines[k][c->column] = rows[k];
        }
    }
    InterpolateStaveLineGaps(stave);
    stave->lineThickness = PageLineThickness;
    stave->lineSpread = PageLineSpread + 512;
    stave->joinFlag = 0;
}

void BuildStavesFromGroups() {
    const int32_t groups = CheckGroupCount();
    // Arrays are allocated for as many new records as there are groups, up to the capacity.
    const int32_t last = std::min(EngineStaveCount + groups, kEngineStaveCapacity);
    for (int32_t i = EngineStaveCount; i < last; ++i)
        AllocEngineStaveArrays(&EngineStaves[i]);
    for (int32_t g = 0; g < Grouping.groupCount; ++g) {
        // Groups without a tail build no stave.
        if (!GroupAt(g)->tail)
            continue;
        BuildStaveFromGroup(GroupAt(g), &EngineStaves[EngineStaveCount]);
        // Beyond 389 staves the spare last record takes each further stave and loses it.
        if (EngineStaveCount + 1 < kEngineStaveCapacity)
            ++EngineStaveCount;
    }
}

void ComputeOneStaveSpace(EngineStave* stave) {
    const int32_t n = stave->lineCount;
    const int32_t from = PageColumnsFrom(stave), end = PageColumnsEnd(stave);
    int64_t sum = 0;
    // Per column, the distance from the first to the last line over n - 1 gaps. Lines at 40960 and
    // 122880 with n = 5 give 20480, a space of 20 rows. Needs n >= 2, which ComputeStaveSpaces
    // ensures.
    for (int32_t c = from; c < end; ++c)
        sum += (stave->lines[n - 1][c] - stave->lines[0][c]) / (n - 1);
    const int32_t columns = end - from;
    const int32_t space = columns > 0 ? static_cast<int32_t>(DivideRoundHalfAway(sum, columns)) : 0;
    // A space of 0, including a stave with no columns on the page, becomes 1.
    stave->staveSpace = space == 0 ? 1 : space;
}

void ComputeStaveSpaces(int32_t n) {
    if (n >= 2) {
        ForStavesOf(n, ComputeOneStaveSpace);
        return;
    }
    // One-line staves take the mean space of the staves with more lines, 20 pixels counted
    // once among them.
    int64_t b = 20480, m = 1;
    for (int32_t i = 0; i < EngineStaveCount; ++i)
        if (EngineStaves[i].lineCount > 1) {
            b += EngineStaves[i].staveSpace;
            ++m;
        }
    // Example: two staves of 20480 and 22528 give (20480 + 20480 + 22528) / 3, rounded to 21163.
    const int32_t space = static_cast<int32_t>(DivideRoundHalfAway(b, m));
    ForStavesOf(1, [space](EngineStave* s) { s->staveSpace = space == 0 ? 1 : space; });
}

void MatchStaveSegments(EngineStave* stave, int32_t percentage) {
    const int32_t n = stave->lineCount;
    const int64_t t = stave->lineThickness, d = stave->lineSpread, s = stave->staveSpace;
    // tol, a percentage of the space, widens the window in which a segment's ends may lie around a
    // line.
    const int64_t tol = DivideRoundHalfAway(int64_t{percentage} * s, 100);
    const int32_t width = PageBits.width;
    // Two slots per column, top and end, set to -1 where no segment matches.
    for (int32_t j = 0; j < n; ++j)
        std::fill_n(CheckEnginePointer(stave->segments[j]), int64_t{width} * 2, -1);
    const int32_t from = PageColumnsFrom(stave), end = PageColumnsEnd(stave);
    // lower_bound needs VerticalSegments sorted by column; segment then only moves forward as c
    // grows.
    const VerticalSegment* segment =
        std::lower_bound(VerticalSegments, VerticalSegments + VerticalSegmentCount, from,
                         [](const VerticalSegment& v, int32_t c) { return v.column < c; });
    const VerticalSegment* const last = VerticalSegments + VerticalSegmentCount;
    for (int32_t c = from; c < end; ++c) {
        while (segment != last && segment->column < c)
            ++segment;
        const int64_t top = stave->lines[0][c], bottom = stave->lines[n - 1][c];
        const VerticalSegment* v = segment;
        // Skip what ends more than half a space above the top line; stop more than half a
        // space below the bottom line.
        while (v != last && v->column == c && v->end * int64_t{1024} + s / 2 < top)
            ++v;
        for (; v != last && v->column == c; ++v) {
            const int64_t vt = v->top * int64_t{1024}, ve = v->end * int64_t{1024};
            if (vt - s / 2 > bottom)
                break;
            // A segment is taken for line j when its top lies from 2d + t/2 + tol above the centre
            // to one row below it, and its end from one row above the centre to t/2 + 2d + tol
            // below it. A later match in the column overwrites an earlier one, and one segment may
            // match several lines.
            for (int32_t j = 0; j < n; ++j) {
                const int64_t y = stave->lines[j][c];
                if (vt <= y + 1024 && vt >= y - 2 * d - t / 2 - tol &&
                    ve <= y + t / 2 + 2 * d + tol && ve >= y - 1024) {
                    stave->segments[j][2 * c] = v->top;
                    stave->segments[j][2 * c + 1] = v->end;
                }
            }
        }
    }
    stave->weakFlag = 0;
    // weakFlag becomes 1 when any line has matches in fewer than kWeakLineColumns columns across
    // the page.
    for (int32_t j = 0; j < n; ++j) {
        int32_t found = 0;
        for (int32_t c = 0; c < width && found < kWeakLineColumns; ++c)
            if (stave->segments[j][2 * c] != -1)
                ++found;
        if (found < kWeakLineColumns)
            stave->weakFlag = 1;
    }
}

void UpdateStaveSpread(EngineStave* stave) {
    const int64_t t = stave->lineThickness;
    double sum = 0;
    int64_t m = 0;
    for (int32_t c = PageColumnsFrom(stave); c < PageColumnsEnd(stave); ++c)
        for (int32_t j = 0; j < stave->lineCount; ++j) {
            const int64_t top = stave->segments[j][2 * c];
            if (top == -1)
                continue;
            const int64_t end = stave->segments[j][2 * c + 1];
            const int64_t y = stave->lines[j][c];
            // The gap between the line's expected top edge (centre minus half the thickness) and
            // the segment's top, and likewise at the bottom.
            const double above = double(y - top * 1024 - t / 2);
            const double below = double(y + t / 2 - end * 1024);
            sum += above * above + below * below;
            m += 2;
        }
    // The spread is the root mean square of these gaps, but never below a 32nd of the space, an
    // eighth of the thickness or half a row. With no matched segment it is left as it was.
    if (m > 0)
        stave->lineSpread = std::max({Round(std::sqrt(sum / double(m))), stave->staveSpace / 32,
                                      stave->lineThickness / 8, 512});
}

void RebuildStaveFromSegments(EngineStave* stave) {
    ClearStaveLines(stave);
    // A matched column puts the line at the segment's midpoint. Every other column stays unknown
    // for InterpolateStaveLineGaps and ExtendStaveLineEnds.
    for (int32_t c = PageColumnsFrom(stave); c < PageColumnsEnd(stave); ++c)
        for (int32_t j = 0; j < stave->lineCount; ++j)
            if (stave->segments[j][2 * c] != -1)
                stave->lines[j][c] =
                    (stave->segments[j][2 * c] + stave->segments[j][2 * c + 1]) * 512;
    InterpolateStaveLineGaps(stave);
    ExtendStaveLineEnds(stave);
}

void TrimStaveEnds(EngineStave* stave, int32_t from, int32_t to) {
    const int32_t n = stave->lineCount;
    // Rows one above each line: the gap score looks at four rows around it.
    auto score = [stave, n](int32_t c) {
        CheckEngineIndex(c, PageBits.width);
        int32_t rows[kMaxStaveLines];
        for (int32_t j = 0; j < n; ++j)
            rows[j] = (stave->lines[j][c] - 1024) >> 10;
        return ScoreGapColumn(rows, n, c);
    };
    const int64_t h = stave->staveSpace / 2;

    // Walk outwards until half a space of gap score has gathered, then come back to the first
    // column whose lines are there.
    int32_t c = stave->firstColumn;
    int64_t sum = 0;
    // The outward walk runs only when the stave starts right of from, and it never scores column
    // from itself.
    if (stave->firstColumn > from) {
        for (;;) {
            if (sum >= h)
                break;
            sum += score(c);
            --c;
            if (c <= from)
                break;
        }
    }
    ++c;
    // Walking right from one past where the outward walk stopped, columns are scored until one
    // scores 70 or less or firstColumn is reached. first is the column after that one.
    for (int32_t last = 100; c < stave->firstColumn && last > kLinesPresentScore; ++c)
        last = score(c);
    const int32_t first = c;

    c = stave->endColumn;
    sum = 0;
    // The mirror of the left side: rightward from endColumn until half a space of score has
    // gathered or to is reached.
    while (c < to && sum < h) {
        sum += score(c);
        ++c;
    }
    --c;
    // Walking back left, columns are scored until one scores 70 or less or the walk passes
    // endColumn. c is then one left of that column and becomes the new endColumn.
    for (int32_t last = 100; c >= stave->endColumn && last > kLinesPresentScore; --c)
        last = score(c);
    stave->firstColumn = first;
    stave->endColumn = c;
}

void RefineStave(EngineStave* stave, int32_t mode, double tolerance) {
    const int32_t n = stave->lineCount;
    const int32_t f = stave->firstColumn, e = stave->endColumn;
    const int32_t columns = e - f;
    // A stave with no columns is left unchanged.
    if (columns <= 0)
        return;
    CheckEngineIndex(f, PageBits.width);
    CheckEngineIndex(e - 1, PageBits.width);
    const int64_t s = stave->staveSpace;
    const int32_t mid = (f + e) / 2;
    // c0, the centre at the middle column, is the base from which all offsets are taken.
    const int64_t c0 = (int64_t{stave->lines[0][mid]} + stave->lines[n - 1][mid]) / 2;
    // The line spacing in whole rows at the middle column, 20 for a one-line stave; it only
    // decides whether the remodel is forced.
    const int32_t spacing =
        n < 2 ? 20
              : static_cast<int32_t>(
                    ((stave->lines[n - 1][mid] - stave->lines[0][mid]) / (n - 1) + 512) >> 10);

    // The centre's offset per column from the middle's centre, and each line's mean offset from
    // the centre.
    ArenaScratch<int32_t> offsets(columns, false);
    ArenaScratch<int32_t> ks(columns, false);
    int64_t lineOffsetSums[kMaxStaveLines] = {};
    for (int32_t k = 0; k < columns; ++k) {
        const int32_t c = f + k;
        EngineCheck(stave->lines[0][c] >= 0); // every column of the stave is known
        int64_t sum = 0;
        for (int32_t j = 0; j < n; ++j)
            sum += stave->lines[j][c];
        // g is the rounded mean of the lines at this column. offsets keeps g - c0, and each line
        // gathers its distance from g.
        const int64_t g = DivideRoundHalfAway(sum, n);
        offsets[k] = static_cast<int32_t>(g - c0);
        ks[k] = k;
        for (int32_t j = 0; j < n; ++j)
            lineOffsetSums[j] += stave->lines[j][c] - g;
    }
    int64_t lineOffsets[kMaxStaveLines];
    for (int32_t j = 0; j < n; ++j)
        lineOffsets[j] = DivideRoundHalfAway(lineOffsetSums[j], columns);

    // The straight trend of the centre, then the smoothed residue around it.
    double slope = 0, intercept = offsets[0];
    if (columns > 1) {
        // The covariance of k with the offsets over the variance of k gives the least-squares
        // slope, and the intercept passes the line through the means. Example: offsets 0, 512,
        // 1024 at k = 0, 1, 2 give slope 512 and intercept 0.
        slope = ScaledCovariance(ks.get(), offsets.get(), columns) /
                ScaledCovariance(ks.get(), ks.get(), columns);
        intercept = (SumIntArray(offsets.get(), columns) - slope * SumIntArray(ks.get(), columns)) /
                    columns;
    }
    auto trend = [slope, intercept](int64_t k) {
        return static_cast<int64_t>(std::llround(double(k) * slope + intercept));
    };
    for (int32_t k = 0; k < columns; ++k)
        offsets[k] = static_cast<int32_t>(offsets[k] - trend(k)); // now the residue
    // The smoothing width is the space in rows times tolerance: the 2, 1 and 0.5 of AdjustStaves
    // give 2 spaces, 1 space and half a space.
    SmoothProfileReflected(offsets.get(), columns, double((s + 512) >> 10) * tolerance);

    int64_t outliers = 0;
    for (int32_t k = 0; k < columns; ++k) {
        const int64_t a = offsets[k] + trend(k);
        // A line value strays when it lies more than a 16th of a space from the modelled centre
        // plus its line's mean offset.
        for (int32_t j = 0; j < n; ++j)
            if (std::llabs(stave->lines[j][f + k] - lineOffsets[j] - a - c0) > s / 16)
                ++outliers;
    }
    // skew is the slope in rows x1024 per column, rounded.
    stave->skew = Round(slope);
    if (!(outliers < int64_t{columns} * n / 10 || spacing < kSmallSpacing))
        return; // too many strays: the lines keep their values

    // Remodel: every line at its mean offset from the smooth centre. Mode 0 lets the stave grow
    // by two spacings at each end where its lines go on.
    int32_t from = f, to = e;
    if (mode == 0) {
        const int32_t w = 2 * static_cast<int32_t>((s + 512) >> 10);
        from = f - w <= 0 ? 0 : f - w;
        to = std::min(e + w, PageBits.width);
    }
    for (int32_t c = from; c < to; ++c) {
        const int32_t k = c - f;
        // Outside the old columns the residue is 0, so extended columns follow the straight trend
        // alone.
        const int64_t residue = k >= 0 && k < columns ? offsets[k] : 0;
        const int64_t centre = residue + trend(k) + c0;
        // Every line keeps its mean offset from the centre, so the remodelled lines run parallel.
        for (int32_t j = 0; j < n; ++j)
            stave->lines[j][c] = static_cast<int32_t>(centre + lineOffsets[j]);
    }
    // The trim reads the remodelled values, which cover from..to.
    TrimStaveEnds(stave, from, to);
    stave->skew = Round(slope);
    TrimStaveEnds(stave, from, to);
}

void AdjustStavePass(int32_t percentage, int32_t mode, double tolerance, int32_t n) {
    // Order matters. The spread is measured on the segments just matched against the current
    // lines. Only then are strong staves rebuilt, their spaces recomputed from the rebuilt lines,
    // and the refit run last.
    ForStavesOf(n, [percentage](EngineStave* s) { MatchStaveSegments(s, percentage); });
    ForStavesOf(n, UpdateStaveSpread);
    ForStavesOf(n, [](EngineStave* s) {
        if (!s->weakFlag)
            RebuildStaveFromSegments(s);
    });
    ComputeStaveSpaces(n);
    ForStavesOf(n, [mode, tolerance](EngineStave* s) { RefineStave(s, mode, tolerance); });
}

void AdjustStaves(int32_t n) {
    // The matching window narrows from 8 to 5 % of a space, and the smoothing from 2 spaces to
    // half a space. Only the last pass, mode 1, refits without growing the stave.
    AdjustStavePass(8, 0, 2.0, n);
    AdjustStavePass(5, 0, 1.0, n);
    AdjustStavePass(5, 1, 0.5, n);
}

void AssembleStaves(int32_t n) {
    // The staves are built from the groups before EndGrouping runs and before the fragment array
    // is freed.
    BuildStavesFromGroups();
    EndGrouping();
    ArenaFreeArray(StaveFragments);
    StaveFragmentCount = 0;
    ComputeStaveSpaces(n);
    // One refit with the widest smoothing, before any segment matching.
    ForStavesOf(n, [](EngineStave* s) { RefineStave(s, 0, 2.0); });
}

// The barline candidates after their build: the links between strokes of consecutive staves of
// a system, the pruning of unlinked strokes that run on beyond their stave, the stage as the page
// pipeline runs it, the accessors and the candidates' outline.

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "engine/core/engine_arena.h"
#include "engine/core/engine_fault.h"
#include "engine/core/engine_state.h"
#include "engine/core/fixed_point.h"
#include "engine/core/object_index.h"
#include "engine/core/object_shapes.h"
#include "engine/core/pixel_queries.h"
#include "engine/core/stave_space_scale.h"
#include "engine/symbols/barline_candidates.h"
#include "engine/symbols/engine_staves.h"
#include "engine/symbols/stave_scaling.h"

namespace {

// Checks i against the current count. The pruning and compaction loops index the array directly
// instead.
BarlineCandidate& CandidateAt(int32_t i) {
    CheckEngineIndex(i, BarlineCandidates.count);
    return BarlineCandidates.candidates[i];
}

// Rounds down: left 10 and right 13 give 11.
int32_t Centre(const BarlineCandidate& c) {
    return (c.left + c.right) / 2;
}

int32_t LastLineY(int32_t stave, int32_t column) {
    return GetEngineStaveLineY(stave, GetEngineStaveLineCount(stave) - 1, column);
}

// Rows of [y0, y1) whose black count over [a, b) exceeds that of the stroke-wide bands a gap G
// to either side: the stroke goes on there, not a wide symbol.
int32_t CountStrongRows(int32_t y0, int32_t y1, int32_t a, int32_t b, int32_t gap) {
    // A beam or notehead also blackens the flanks and fails the test, while a lone stroke running
    // on past the stave passes it.
    const int32_t w = b - a;
    int32_t strong = 0;
    for (int32_t y = y0; y < y1; ++y)
        if (CountBlackInRow(y, a, b) >
            CountBlackInRow(y, a - w - gap, a - gap) + CountBlackInRow(y, b + gap, b + w + gap))
            ++strong;
    return strong;
}

} // namespace

// Returns the signed difference of the first field that differs: stave, then left, then right.
int32_t CompareBarlineCandidates(const BarlineCandidate& a, const BarlineCandidate& b) {
    if (a.stave != b.stave)
        return a.stave - b.stave;
    if (a.left != b.left)
        return a.left - b.left;
    return a.right - b.right;
}

// j is on the upper stave and k on the lower. Span a is shifted by the skew drift s over the
// vertical gap dy. min(u, v) is negative only when the spans are apart, and then gives their gap;
// |u - v| / 2 is the difference of their centres, the distance reported.
int32_t TestBarlineLink(int32_t j, int32_t k, int32_t* distance) {
    *distance = INT32_MAX;
    const BarlineCandidate& a = CandidateAt(j);
    const BarlineCandidate& b = CandidateAt(k);
    const int32_t cj = Centre(a);
    const int32_t ck = Centre(b);
    const int32_t yb = LastLineY(a.stave, cj);
    const int32_t yt = GetEngineStaveLineY(b.stave, 0, ck);
    const int32_t dy = yt - yb;
    const int32_t s = (PageSkew * dy + 512) >> 10;
    const int32_t u = (a.right - s) - b.left;
    const int32_t v = b.right - (a.left - s);
    *distance = std::abs(u - v) / 2;
    const int32_t overlap = std::min(u, v);
    // The allowed gap is about a hundredth of dy plus a hundredth of PercentOfPageSpace(1000) plus
    // one column. With dy 200 and PercentOfPageSpace(1000) at 200, 100 * gap must stay within 500,
    // so a 6-column gap fails.
    if (overlap < 0 &&
        100 * int64_t{std::abs(overlap)} > int64_t{dy} + PercentOfPageSpace(1000) + 100)
        return 0;
    // Staves that touch or overlap leave no rows to check, so the pair links on position alone.
    if (dy <= 0)
        return 1;
    // The line drawn through the gap between the staves: black near it on most rows.
    int32_t rows = 0;
    for (int32_t y = yb; y < yt; ++y) {
        // x follows the straight line from the upper centre to the lower centre. A row counts if
        // it shows black within two columns of it.
        const int32_t x =
            cj + static_cast<int32_t>(DivideRoundHalfAway(int64_t{ck - cj} * (y - yb), dy));
        if (CountBlackInRow(y, x - 2, x + 2) > 0)
            ++rows;
    }
    // With dy 40, 30 rows must show black.
    return rows >= (3 * dy) / 4 ? 1 : 0;
}

// Clears every link, then gives each upper candidate the nearest linkable candidate on the next
// stave of the same system. A tie keeps the first in list order. Several upper candidates may
// choose the same lower one, and removed candidates take no part.
void LinkBarlineCandidates() {
    const int32_t n = BarlineCandidates.count;
    BarlineCandidate* list = BarlineCandidates.candidates;
    for (int32_t i = 0; i < n; ++i) {
        list[i].linkedFromAbove = 0;
        list[i].linkedBelow = 0;
        list[i].below = -1;
    }
    for (int32_t j = 0; j < n; ++j) {
        int32_t best = INT32_MAX;
        int32_t choice = -1;
        // The list is sorted by stave: the candidates of the next stave follow.
        for (int32_t k = j + 1; k < n && list[k].stave <= list[j].stave + 1; ++k) {
            if (list[j].removed || list[k].removed || list[k].stave != list[j].stave + 1 ||
                GetEngineStaveSystem(list[j].stave) != GetEngineStaveSystem(list[k].stave))
                continue;
            int32_t distance = 0;
            if (TestBarlineLink(j, k, &distance) != 0 && distance < best) {
                best = distance;
                choice = k;
            }
        }
        if (choice >= 0) {
            list[j].linkedBelow = 1;
            list[j].below = choice;
            list[choice].linkedFromAbove = 1;
        }
    }
}

// Only the second and later staves of a system get the ink checks. Those cover z rows just beyond
// the top and bottom lines, past the line margin, with the stroke's columns moved by the skew
// drift over 2.75 spaces, in opposite directions above and below. Half of those rows being strong
// drops the stroke; otherwise only a cost above kBarlinePruneCost does. With z at 30, 15 strong
// rows suffice.
int32_t TestBarlineRemoval(int32_t i) {
    const BarlineCandidate& p = CandidateAt(i);
    const int32_t d = p.stave;
    const EngineStave& s = EngineStaves[d];
    const int32_t shift = (PageSkew * PercentOfStaveSpace(d, 275) + 512) >> 10;
    const int32_t z = PercentOfStaveSpace(d, 150);
    const int32_t gap = PercentOfStaveSpace(d, 10);
    // The same margin as the build's gap count.
    const int32_t margin = (s.staveSpace / 16 + s.lineThickness / 2 + 512) >> 10;
    const int32_t c = Centre(p);
    // A stroke that goes on beyond its stave is a stem or the like, unless the stave opens a
    // system (where a system's barline starts).
    const bool inside = GetEngineStaveInSystem(d) > 0;
    const int32_t yt = GetEngineStaveLineY(d, 0, c + shift);
    if (inside && CountStrongRows(yt - margin - z, yt - margin, p.left + shift, p.right + shift,
                                  gap) >= z / 2)
        return 1;
    const int32_t yb = LastLineY(d, c - shift);
    if (inside && CountStrongRows(yb + margin, yb + margin + z, p.left - shift, p.right - shift,
                                  gap) >= z / 2)
        return 1;
    return p.cost > kBarlinePruneCost ? 1 : 0;
}

// Linked candidates are exempt. The others are only marked, so indices hold until compaction.
int32_t PruneBarlineCandidates() {
    int32_t changed = 0;
    for (int32_t i = 0; i < BarlineCandidates.count; ++i) {
        BarlineCandidate& p = BarlineCandidates.candidates[i];
        if (p.linkedFromAbove != 0 || p.linkedBelow != 0)
            continue;
        if (TestBarlineRemoval(i) != 0) {
            p.removed = 1;
            changed = 1;
        }
    }
    return changed;
}

// Drops removed candidates while keeping their order, then sorts by stave, left and right, so the
// next linking pass finds each stave's candidates together.
void CompactBarlineCandidates() {
    BarlineCandidate* list = BarlineCandidates.candidates;
    BarlineCandidate* end = std::stable_partition(
        list, list + BarlineCandidates.count, [](const BarlineCandidate& c) { return !c.removed; });
    BarlineCandidates.count = static_cast<int32_t>(end - list);
    std::stable_sort(list, end, [](const BarlineCandidate& a, const BarlineCandidate& b) {
        return CompareBarlineCandidates(a, b) < 0;
    });
}

// Integer halving, applied once after the loop: 1501 becomes 750.
void HalveLinkedBarlineCosts() {
    for (int32_t i = 0; i < BarlineCandidates.count; ++i) {
        BarlineCandidate& c = BarlineCandidates.candidates[i];
        if (c.linkedFromAbove != 0 || c.linkedBelow != 0)
            c.cost /= 2;
    }
}

// Each candidate enters the index twice, at its top point and at its bottom point, with the row
// given before the column.
void IndexBarlineCandidates() {
    for (int32_t i = 0; i < BarlineCandidates.count; ++i) {
        const EnginePoint top = GetBarlineTop(i);
        AddToObjectIndex(kIndexBarlineUpper, i, top.y, top.x);
        const EnginePoint bottom = GetBarlineBottom(i);
        AddToObjectIndex(kIndexBarlineLower, i, bottom.y, bottom.x);
    }
}

// Each round relinks, because a removed candidate may have been another's only link, and the next
// prune then tests that one. Every round that changes something shrinks the list, so the loop ends
// on the first round that removes nothing.
void FindBarlineCandidates() {
    BuildBarlineCandidates();
    int32_t changed = 0;
    do {
        LinkBarlineCandidates();
        changed = PruneBarlineCandidates();
        CompactBarlineCandidates();
    } while (changed != 0);
    HalveLinkedBarlineCosts();
    IndexBarlineCandidates();
}

void RemoveBarlineFromIndex(int32_t i) {
    // The unused lookup is the index check, so a bad i faults before the index is touched.
    CandidateAt(i);
    RemoveFromObjectIndex(kIndexBarlineUpper, i);
    RemoveFromObjectIndex(kIndexBarlineLower, i);
}

void FreeBarlineCandidates() {
    // Zeroing the whole state also drops count and capacity, so the next build starts with no
    // storage.
    ArenaFreeArray(BarlineCandidates.candidates);
    BarlineCandidates = {};
}

// The entry tables were once filled by a module this system does not have: nothing to release.
void FreeEntryTables() {}

EnginePoint GetBarlineTop(int32_t i) {
    const BarlineCandidate& c = CandidateAt(i);
    const int32_t x = Centre(c);
    // The top line's row at the stroke's centre column, as {row, column}.
    return {GetEngineStaveLineY(c.stave, 0, x), x};
}

EnginePoint GetBarlineBottom(int32_t i) {
    const BarlineCandidate& c = CandidateAt(i);
    const int32_t x = Centre(c);
    return {LastLineY(c.stave, x), x};
}

int32_t GetBarlineWidth(int32_t i) {
    const BarlineCandidate& c = CandidateAt(i);
    // The width in 1/1024 pixel: a 3-column stroke gives 3072.
    return (c.right - c.left) * 1024;
}

int32_t IsBarlineLinked(int32_t i) {
    const BarlineCandidate& c = CandidateAt(i);
    return c.linkedFromAbove != 0 || c.linkedBelow != 0 ? 1 : 0;
}

int32_t GetBarlineCost(int32_t i) {
    return CandidateAt(i).cost;
}

int32_t IsBarlineRemoved(int32_t i) {
    return CandidateAt(i).removed;
}

int32_t IsBarlineNarrow(int32_t i) {
    const BarlineCandidate& c = CandidateAt(i);
    // Narrow means under PercentOfPageSpace(33) columns wide.
    return c.right - c.left < PercentOfPageSpace(33) ? 1 : 0;
}

int32_t IsFirstStaveOfSystem(int32_t stave) {
    return GetEngineStaveInSystem(stave) == 0 ? 1 : 0;
}

void BuildBarlineShape(int32_t index, ObjectShape* shape) {
    const BarlineCandidate& c = CandidateAt(index);
    // An eighth of the page line thickness plus a fortieth of the page stave space, both in 1/1024
    // pixel, rounded and at least 1. A thickness of 2048 and a space of 20480 give 1280 >> 10,
    // which is 1 pixel.
    const int32_t b = std::max((PageLineThickness / 8 + PageStaveSpace / 40 + 512) >> 10, 1);
    const EnginePoint top = GetBarlineTop(index);
    const EnginePoint bottom = GetBarlineBottom(index);
    // Two triangles cover the stroke's widened box, and a link adds two more for the band to the
    // chosen stroke below.
    const int32_t count = c.linkedBelow != 0 ? 4 : 2;
    if (ArenaAllocArray(shape->triangles, count) == 0)
        FailHeap();
    shape->triangleCount = count;
    const int32_t yt = top.y;
    const int32_t yb = bottom.y;
    // The stroke's box widened by b.
    shape->triangles[0] = {{{yt - b, c.left - b}, {yt - b, c.right + b}, {yb + b, c.left - b}}};
    shape->triangles[1] = {{{yb + b, c.right + b}, {yt - b, c.right + b}, {yb + b, c.left - b}}};
    if (c.linkedBelow == 0)
        return;
    // The band down to the linked stroke.
    const BarlineCandidate& g = CandidateAt(c.below);
    const int32_t yg = GetBarlineTop(c.below).y;
    // The band runs from b above this stroke's bottom row to b below the linked stroke's top row,
    // across each stroke's own columns. Offset strokes therefore give a slanted quadrilateral.
    shape->triangles[2] = {{{yb - b, c.left - b}, {yb - b, c.right + b}, {yg + b, g.left - b}}};
    shape->triangles[3] = {{{yg + b, g.right + b}, {yb - b, c.right + b}, {yg + b, g.left - b}}};
}

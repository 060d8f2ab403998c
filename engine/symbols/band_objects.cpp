/*
 * Finds curved strokes, in the manner of slurs and ties, from vertical segments and keeps them as
 * bands. FindBands keeps segments of moderate length and groups them column by column into chains.
 * It then traces each group into per-column spans in the shared scratch array BandObjects.spans
 * and extends each chain both ways along a curve fitted to its ends. BandScore grades each chain,
 * and MakeBand keeps those scoring under kBandAccepted with their own copy of the spans. Where
 * bands overlap, the shorter one is dropped, and the survivors are indexed by both end points. The
 * getters and BuildBandShape then read bands by index.
 */
#include "engine/symbols/band_objects.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "engine/core/engine_arena.h"
#include "engine/core/engine_fault.h"
#include "engine/core/engine_state.h"
#include "engine/core/fixed_point.h"
#include "engine/core/grouping.h"
#include "engine/core/object_index.h"
#include "engine/core/object_shapes.h"
#include "engine/core/pixel_queries.h"
#include "engine/core/stave_space_scale.h"
#include "engine/core/vertical_segments.h"
#include "engine/symbols/engine_staves.h"

// The bands array with its count and capacity lives until FreeBands. The spans array is page-width
// scratch, indexed by column, and is allocated only while FindBands traces groups. spanCount and
// spanLength are running totals for the chain being traced.
BandState BandObjects = {};

namespace {

// Grid cell size handed to BuildGroups.
constexpr int32_t kChainCellWidth = 4;
constexpr int32_t kChainCellHeight = 32;
// Half-height, in rows, of the box searched for the next segment of a chain.
constexpr int32_t kChainSearchRows = 16;

// A group node's item is an index into VerticalSegments, and it is bounds-checked before use.
const VerticalSegment& SegmentOf(const GroupNode* node) {
    const intptr_t i = node->item;
    CheckEngineIndex(i, VerticalSegmentCount);
    return VerticalSegments[i];
}

GridPoint ChainKey(const GroupNode* group) {
    const VerticalSegment& s = SegmentOf(group);
    return {s.column, s.top};
}

// Built from the group's tail segment: the box covers columns column + 1 to column + 2 and rows
// within kChainSearchRows of the tail's top.
const GroupSearchBox* ChainSearchBox(GroupSearchBox* out, const GroupNode* group) {
    const VerticalSegment& s = SegmentOf(group->tail);
    *out = {s.column + 1, s.top - kChainSearchRows, s.column + 2, s.top + kChainSearchRows};
    return out;
}

// Segments in the next column, by how far their ends move.
int32_t ChainDistance(const GroupNode* group, const GroupNode* other) {
    const VerticalSegment& a = SegmentOf(group->tail);
    const VerticalSegment& b = SegmentOf(other);
    if (b.column != a.column + 1)
        return INT32_MAX;
    return std::abs(b.top - a.top) + std::abs(b.end - a.end);
}

// MergeGroups needs a join callback, and here it does nothing.
void JoinNothing(GroupNode*, GroupNode*) {}

void TraceGroup(GroupNode* group) {
    TraceBand(group);
}

// Integer midpoint, truncated: top 10 and end 15 give 12.
int32_t Middle(const BandSpan& span) {
    return (span.top + span.end) / 2;
}

// The mean middle of the chain's spans over [u, v).
double MeanMiddle(int32_t u, int32_t v) {
    double sum = 0;
    for (int32_t x = u; x < v; ++x)
        sum += (BandObjects.spans[x].top + BandObjects.spans[x].end) / 2.0;
    return v > u ? sum / (v - u) : 0;
}

// PageStaveSpace is in 1/1024 pixel, and adding 512 rounds to the nearest pixel. For example, 9830
// (about 9.6 pixels) gives (9830 + 512) >> 10 = 10, which is true.
bool PageSpaceAtLeastTenPixels() {
    return ((PageStaveSpace + 512) >> 10) >= 10;
}

BandObject& BandAt(int32_t i) {
    CheckEngineIndex(i, BandObjects.count);
    return BandObjects.bands[i];
}

} // namespace

// Returns the segment at (r, x) only if it looks like the next piece of the chain, otherwise -1.
// The spanCount check guards the divisions below. The segment's length must lie between 2/3 and
// 5/4 of the chain's mean length: a sum of 60 over 10 spans allows 4 to 8. Twice the distance from
// r to its middle must stay under 40% of a stave space.
int32_t FindChainSegment(int32_t r, int32_t x) {
    if (x < 0 || x >= PageBits.width || BandObjects.spanCount == 0)
        return -1;
    const int32_t i = FindSegmentAt(r, x);
    if (i < 0)
        return -1;
    const VerticalSegment& s = VerticalSegments[i];
    const int64_t sum = BandObjects.spanLength;
    const int64_t count = BandObjects.spanCount;
    const int32_t length = s.end - s.top;
    if (s.thirdFlag != 0 || length < DivideRoundHalfAway(2 * sum, 3 * count) ||
        length > DivideRoundHalfAway(5 * sum, 4 * count) ||
        std::abs(2 * r - s.top - s.end) >= PercentOfPageSpace(40))
        return -1;
    return i;
}

// Predicts rows past end b as slope·x + offset. The slope is taken from three windows of spans on
// a's side of b, each clipped at a.
void FitChainEnd(int32_t a, int32_t b, double* slope, double* offset) {
    // The three windows next to the end b: for curvature, slope and position.
    auto window = [a, b](int32_t size, int32_t* first, int32_t* end) {
        // For a < b the window is [b − size, b), ending just before b. For a > b it starts at b
        // and runs toward a.
        if (a < b) {
            *first = std::max(a, b - size);
            *end = b;
        } else {
            *first = b;
            *end = std::min(a, b + size);
        }
    };
    int32_t h = 0, m = 0, g = 0, l = 0, u = 0, v = 0;
    window(PercentOfPageSpace(300), &h, &m);
    window(PercentOfPageSpace(133), &g, &l);
    window(PercentOfPageSpace(50), &u, &v);
    // Quarter points of the widest window, which split it into three parts for a second
    // difference.
    const int32_t q1 = (m + 3 * h) / 4;
    const int32_t q3 = (h + 3 * m) / 4;
    const double span3 = double(m - h);
    // Curvature is taken from the first quarter mean, twice the middle-half mean and the last
    // quarter mean, scaled by the window width squared. It is zero if the window is empty.
    const double k = m > h ? 4 * (MeanMiddle(h, q1) - 2 * MeanMiddle(q1, q3) + MeanMiddle(q3, m)) /
                                 (span3 * span3)
                           : 0;
    const int32_t c = (g + l) / 2;
    // The two half-window means lie (l − g)/2 columns apart, so this is the rise per column.
    const double d1 = l > g ? 2 * (MeanMiddle(c, l) - MeanMiddle(g, c)) / (l - g) : 0;
    const double d = a < b ? b - g : b - l;
    *slope =
        (l - g) * ((m - h) * k / PercentOfPageSpace(300) * (d / 2) + d1) / PercentOfPageSpace(133);
    *offset = MeanMiddle(u, v) - (u + v) * *slope / 2;
}

// Fills the columns strictly between a and b by linear interpolation of top and end, marking each
// as a gap. For example, tops 100 at column 10 and 108 at column 14 give 102, 104 and 106. It
// works in either direction.
void FillChainGap(int32_t a, int32_t b) {
    BandSpan* spans = BandObjects.spans;
    const int32_t step = a < b ? 1 : -1;
    const int32_t n = std::abs(b - a);
    for (int32_t x = a + step; x != b; x += step) {
        const int64_t k = std::abs(x - a);
        spans[x].top =
            spans[a].top +
            static_cast<int32_t>(DivideRoundHalfAway((spans[b].top - spans[a].top) * k, n));
        spans[x].end =
            spans[a].end +
            static_cast<int32_t>(DivideRoundHalfAway((spans[b].end - spans[a].end) * k, n));
        spans[x].gap = 1;
    }
}

// Grows the chain past b, away from a, and returns the new end column. Each new segment updates
// spanCount and spanLength, which moves the length bounds that FindChainSegment applies to the
// next search.
int32_t ExtendChain(int32_t a, int32_t b) {
    const int32_t direction = a < b ? 1 : -1;
    const int32_t reach = PercentOfPageSpace(100);
    const int32_t looks = PercentOfPageSpace(12);
    for (;;) {
        double slope = 0;
        double offset = 0;
        FitChainEnd(a, b, &slope, &offset);
        int32_t found = -1;
        int32_t at = 0;
        // Steps outward up to one stave space, predicting the row at each column. It stops at the
        // first matching segment.
        for (int32_t i = 1; i < reach && found < 0; ++i) {
            const int32_t x = b + direction * i;
            const int32_t r = static_cast<int32_t>(std::lround(x * slope + offset));
            found = FindChainSegment(r, x);
            if (found >= 0) {
                at = x;
                break;
            }
            // The stroke has ended when nothing black lies ahead near the predicted rows.
            bool ink = false;
            for (int32_t j = 0; j < looks && !ink; ++j)
                ink = CountBlackInColumn(x + j * direction * i, r - 1, r + 2) > 0;
            if (!ink)
                return b;
        }
        // If a full stave space passes with no match, the chain ends at b.
        if (found < 0)
            return b;
        const VerticalSegment& s = VerticalSegments[found];
        BandObjects.spanCount += 1;
        BandObjects.spanLength += s.end - s.top;
        BandObjects.spans[at] = {s.top, s.end, 0};
        // Columns skipped between the old end and the new segment become interpolated gap spans.
        FillChainGap(b, at);
        b = at;
    }
}

// Lower is better. kBandRejected marks an unusable chain, and MakeBand keeps only scores under
// kBandAccepted.
int32_t BandScore(int32_t a, int32_t n) {
    const int32_t length = n - a;
    if (length <= 0)
        return kBandRejected;
    // Size of the end and middle windows. For length 40 it is 11, unless two stave spaces is
    // smaller.
    const int32_t e = std::min(length / 4 + 1, PercentOfPageSpace(200));
    const BandSpan* spans = BandObjects.spans;
    const int32_t centre = (a + n) / 2;
    double ends = 0, middle = 0;
    int32_t endCount = 0, middleCount = 0;
    for (int32_t x = a; x < n; ++x) {
        if (x < a + e || x > n - e) {
            ends += Middle(spans[x]);
            ++endCount;
        }
        if (std::abs(x - centre) < e) {
            middle += Middle(spans[x]);
            ++middleCount;
        }
    }
    if (endCount == 0 || middleCount == 0)
        return kBandRejected;
    const double space = PageStaveSpace / 1024.0;
    // A slur or tie bows: on pages large enough to see it, a straight stroke is something else.
    if (PageSpaceAtLeastTenPixels() && std::min(0.02 * space + 0.015 * length, 0.25 * space) >
                                           std::fabs(ends / endCount - middle / middleCount))
        return kBandRejected;
    const int64_t count = std::max(BandObjects.spanCount, 1);
    const int64_t thickness = std::max<int64_t>(
        DivideRoundHalfAway(2500 * BandObjects.spanLength, count * length) - 250, 0);
    // A true arc lies on one side of its chord.
    const int64_t d0 = spans[a].top + spans[a].end;
    const int64_t d1 = spans[n - 1].top + spans[n - 1].end;
    int64_t above = 0, below = 0;
    for (int32_t k = 0; k < length; ++k) {
        const int64_t line = d0 + DivideRoundHalfAway(k * (d1 - d0), length);
        const int64_t doubled = spans[a + k].top + spans[a + k].end;
        if (doubled < line)
            above += line - doubled;
        else
            below += doubled - line;
    }
    // Only the smaller side's area counts, so a stroke that crosses its chord scores worse.
    const int64_t straightness = DivideRoundHalfAway(2000 * std::min(above, below), length);
    int64_t w = thickness + straightness;
    const int32_t p400 = PercentOfPageSpace(400);
    // Short chains are pushed toward the limit. At length p150 the blend gives exactly
    // kBandAccepted − 1, and the weight of w grows with length. At or below p150, a small page
    // gives kBandAccepted, which MakeBand rejects.
    if (w < kBandAccepted && length < p400) {
        const int32_t p150 = PercentOfPageSpace(150);
        if (length > p150)
            w = DivideRoundHalfAway(int64_t{p150 + p400 - length} * (kBandAccepted - 1) +
                                        int64_t{length - p150} * w,
                                    p400);
        else
            w = std::max<int64_t>(w,
                                  PageSpaceAtLeastTenPixels() ? kBandAccepted - 1 : kBandAccepted);
    }
    return static_cast<int32_t>(std::min<int64_t>(w, INT32_MAX));
}

void ReserveBands() {
    ArenaReserveItem(BandObjects.bands, BandObjects.count, BandObjects.capacity, kBandStep);
}

void MakeBand(int32_t a, int32_t n) {
    const int32_t score = BandScore(a, n);
    if (score >= kBandAccepted)
        return;
    ReserveBands();
    // Reserve first, because taking the reference before a reallocation could leave it dangling.
    BandObject& band = BandObjects.bands[BandObjects.count];
    band = {};
    band.spanCount = n - a;
    if (ArenaAllocArray(band.spans, band.spanCount, false) == 0)
        FailHeap();
    // The band keeps its own copy of the spans, because the scratch array is cleared and freed
    // later.
    std::copy(BandObjects.spans + a, BandObjects.spans + n, band.spans);
    BandObjects.count += 1;
    const BandSpan* spans = BandObjects.spans;
    band.firstColumn = a;
    band.lastColumn = n - 1;
    band.firstRow = Middle(spans[a]);
    band.secondRow = Middle(spans[n - 1]);
    band.top = INT32_MAX;
    band.bottom = INT32_MIN;
    for (int32_t x = a; x < n; ++x) {
        band.top = std::min(band.top, spans[x].top);
        band.bottom = std::max(band.bottom, spans[x].end);
    }
    const int32_t chord = VectorLength(n - 1 - a, band.secondRow - band.firstRow);
    const int64_t h = chord / 2;
    const int32_t middleColumn = (a + n) / 2;
    const int32_t middleRow = Middle(spans[middleColumn]);
    // The sagitta: from the middle column's middle to the chord's middle.
    const int64_t u = VectorLength(middleColumn - (a + n - 1) / 2,
                                   middleRow - (band.firstRow + band.secondRow) / 2);
    // Circle through the chord ends with sagitta u: (u² + h²)/(2u + 1), where the + 1 avoids
    // dividing by zero when u is 0. For h = 40 and u = 10, 1700/21 rounds to 81, and the clamp to
    // [45, 320] keeps 81.
    int64_t radius = DivideRoundHalfAway(u * u + h * h, 2 * u + 1);
    radius = std::clamp<int64_t>(radius, 9 * h / 8, 8 * h);
    band.radius = static_cast<int32_t>(std::min<int64_t>(radius, INT32_MAX));
    // Rows grow downward, so a middle above the chord's midpoint counts as bulging up.
    band.bulgesUp = middleRow < (band.firstRow + band.secondRow) / 2 ? 1 : 0;
    band.removed = 0;
    band.distance = score;
}

void TraceBand(const GroupNode* group) {
    const int32_t n = CountGroupMembers(group);
    // Groups of no more than one stave space of members are ignored.
    if (n <= PercentOfPageSpace(100))
        return;
    BandSpan* spans = BandObjects.spans;
    BandObjects.spanCount = n;
    BandObjects.spanLength = 0;
    int32_t first = INT32_MAX;
    int32_t last = INT32_MIN;
    for (const GroupNode* node = group; node != nullptr; node = node->next) {
        const VerticalSegment& s = SegmentOf(node);
        // Members are stored by column in the scratch array, which TraceBand expects to be zeroed.
        spans[s.column] = {s.top, s.end, 0};
        BandObjects.spanLength += s.end - s.top;
        first = std::min(first, s.column);
        last = std::max(last, s.column);
    }
    // Extends past the right end first. The left extension then fits its curve toward the already
    // extended right end.
    const int32_t end = ExtendChain(first, last);
    const int32_t start = ExtendChain(end, first);
    MakeBand(start, end + 1);
    // Zeroes the traced range, including interpolated columns, so the next group starts from clean
    // scratch.
    std::fill(spans + start, spans + end + 1, BandSpan{});
}

int32_t BandsOverlap(int32_t i, int32_t j) {
    const BandObject& a = BandAt(i);
    const BandObject& b = BandAt(j);
    // Quick rejection on the column and row extents, with strict comparisons.
    if (!(b.firstColumn < a.lastColumn && a.firstColumn < b.lastColumn && a.top < b.bottom &&
          b.top < a.bottom))
        return 0;
    const int32_t from = std::max(a.firstColumn, b.firstColumn);
    const int32_t to = std::min(a.lastColumn, b.lastColumn);
    // Compares the spans of the shared columns in [from, to). The last shared column is not
    // checked.
    for (int32_t x = from; x < to; ++x) {
        const BandSpan& p = a.spans[x - a.firstColumn];
        const BandSpan& q = b.spans[x - b.firstColumn];
        if (p.top < q.end && q.top < p.end)
            return 1;
    }
    return 0;
}

void DropShorterBand(int32_t i, int32_t j) {
    BandObject& a = BandAt(i);
    BandObject& b = BandAt(j);
    // On equal extents the earlier band goes.
    if (a.lastColumn - a.firstColumn < b.lastColumn - b.firstColumn)
        a.removed = 1;
    else
        b.removed = 1;
}

void RemoveOverlappingBands() {
    // Each band is checked only against earlier bands that are still kept, and checking stops as
    // soon as it is removed.
    for (int32_t i = 0; i < BandObjects.count; ++i)
        for (int32_t j = 0; j < i && BandObjects.bands[i].removed == 0; ++j)
            if (BandObjects.bands[j].removed == 0 && BandsOverlap(i, j) != 0)
                DropShorterBand(i, j);
    int32_t kept = 0;
    // Compacts the array and frees the spans of removed bands. This changes band indices, so
    // indexing must come after it.
    for (int32_t i = 0; i < BandObjects.count; ++i) {
        BandObject& band = BandObjects.bands[i];
        if (band.removed != 0) {
            ArenaFreeArray(band.spans);
            continue;
        }
        BandObjects.bands[kept++] = band;
    }
    BandObjects.count = kept;
}

void IndexBands() {
    for (int32_t i = 0; i < BandObjects.count; ++i) {
        const BandObject& band = BandObjects.bands[i];
        // Each band enters the index twice, once per end point, under its compacted index.
        AddToObjectIndex(kIndexBandFirst, i, band.firstRow, band.firstColumn);
        AddToObjectIndex(kIndexBandSecond, i, band.secondRow, band.lastColumn);
    }
}

void FindBands() {
    // Clears any previous run so that indices and arrays start empty.
    FreeBands();
    const int32_t shortest = PercentOfPageSpace(10);
    const int32_t longest = PercentOfPageSpace(120);
    BeginGrouping();
    for (int32_t i = 0; i < VerticalSegmentCount; ++i) {
        const VerticalSegment& s = VerticalSegments[i];
        const int32_t length = s.end - s.top;
        // Only segments between 10% and 120% of a stave space, without thirdFlag, can start
        // chains.
        if (s.thirdFlag == 0 && length >= shortest && length <= longest)
            AddGroupingItem(i);
    }
    BuildGroups(ChainDistance, ChainKey, ChainSearchBox, kChainCellWidth, kChainCellHeight);
    MergeGroups(ChainDistance, JoinNothing, ChainSearchBox, nullptr, shortest + 2);
    // The scratch array must exist before tracing, since TraceBand writes it by column.
    if (ArenaAllocArray(BandObjects.spans, PageBits.width) == 0)
        FailHeap();
    ForEachLiveGroup(TraceGroup);
    EndGrouping();
    ArenaFreeArray(BandObjects.spans);
    RemoveOverlappingBands();
    IndexBands();
}

void FreeBands() {
    for (int32_t i = 0; i < BandObjects.count; ++i)
        ArenaFreeArray(BandObjects.bands[i].spans);
    ArenaFreeArray(BandObjects.bands);
    ArenaFreeArray(BandObjects.spans);
    BandObjects = {};
}

EnginePoint GetBandFirstPoint(int32_t i) {
    const BandObject& band = BandAt(i);
    return {band.firstRow, band.firstColumn};
}

EnginePoint GetBandSecondPoint(int32_t i) {
    const BandObject& band = BandAt(i);
    return {band.secondRow, band.lastColumn};
}

int32_t GetBandDistance(int32_t i) {
    return BandAt(i).distance;
}

int32_t GetBandBulge(int32_t i) {
    return BandAt(i).bulgesUp;
}

int32_t GetBandRadius(int32_t i) {
    return BandAt(i).radius;
}

// Takes a page column. It is checked against the band's span range before use.
int32_t GetBandMiddleRow(int32_t i, int32_t column) {
    const BandObject& band = BandAt(i);
    CheckEngineIndex(column - band.firstColumn, band.spanCount);
    return Middle(band.spans[column - band.firstColumn]);
}

int32_t IsBandRemoved(int32_t i) {
    return BandAt(i).removed;
}

void RemoveBandFromIndex(int32_t i) {
    // Called only for its bounds check on i.
    BandAt(i);
    RemoveFromObjectIndex(kIndexBandFirst, i);
    RemoveFromObjectIndex(kIndexBandSecond, i);
}

// One run per span, except that interpolated spans are dropped unless a stave line passes through
// them. runCount can therefore be less than the number of runs allocated.
void BuildBandShape(int32_t index, ObjectShape* shape) {
    const BandObject& band = BandAt(index);
    if (ArenaAllocArray(shape->runs, band.spanCount) == 0)
        FailHeap();
    int32_t taken = 0;
    for (int32_t k = 0; k < band.spanCount; ++k) {
        const BandSpan& span = band.spans[k];
        const int32_t x = band.firstColumn + k;
        if (span.gap != 0) {
            // An interpolated span stands for the stroke only where a stave line hid it.
            int32_t stave = std::max(FindEngineStaveAbove(Middle(span), x), 0);
            const int32_t next = stave + 1;
            if (next < GetEngineStaveCount() &&
                std::abs(GetEngineStaveCentreY(next, x) - Middle(span)) <=
                    std::abs(GetEngineStaveCentreY(stave, x) - Middle(span)))
                stave = next;
            bool crossed = false;
            for (int32_t line = 0; line < GetEngineStaveLineCount(stave) && !crossed; ++line) {
                const int32_t y = GetEngineStaveLineY(stave, line, x);
                // A line at a row from top to end inclusive counts as crossing.
                crossed = y >= span.top && y <= span.end;
            }
            if (!crossed)
                continue;
        }
        shape->runs[taken++] = {x, span.top, span.end};
    }
    shape->runCount = taken;
}

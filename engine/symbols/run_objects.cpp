// The run objects' stage: pieces of the page's vertical runs, the two grouping passes that chain
// them and join the chains into bands, the stored objects and their accessors. The fit and the
// score of a band are in run_object_fit.cpp.

#include "engine/symbols/run_objects.h"

#include <algorithm>
#include <climits>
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
#include "engine/symbols/stave_search_state.h"

// Shared with run_object_fit.cpp. The chains live only within FindRunObjects, and the objects last
// until ResetRunObjects.
RunObjectState RunObjects = {};

namespace {

// The grid cell handed to BuildGroups in both passes.
constexpr int32_t kRunCell = 8;
constexpr int32_t kChainRows = 4; // rows around a chain's last run where the next may lie

// First-pass items hold a pointer to the RunPiece made by AddPiece; second-pass items hold a chain
// index.
RunPiece& PieceOf(const GroupNode* node) {
    return *reinterpret_cast<RunPiece*>(node->item);
}

RunChain& ChainOf(const GroupNode* node) {
    const intptr_t i = node->item;
    CheckEngineIndex(i, RunObjects.chainCount);
    return RunObjects.chains[i];
}

const ChainRun& FirstRun(const RunChain& chain) {
    return chain.runs[0];
}

const ChainRun& LastRun(const RunChain& chain) {
    return chain.runs[chain.ownCount - 1];
}

int32_t MiddleRow(const ChainRun& run) {
    return (run.top + run.end) / 2;
}

// Chains may join while their mean run lengths differ by less than l pixels.
int32_t MeanLengthStep() {
    const int32_t p = PercentOfScaled(5, PageStaveSpace);
    return p == 0 ? 2 : p + 1;
}

// Fifteen spaces in pixels; a refused join answers one more than this.
int32_t JoinLimit() {
    return PercentOfPageSpace(1500);
}

// Each piece starts as a group of one, with count 1 and total equal to its length, the sums that
// JoinPieces adds up.
void AddPiece(int32_t column, int32_t top, int32_t end) {
    auto* piece = static_cast<RunPiece*>(NewGroupingItem(sizeof(RunPiece)));
    *piece = {column, top, end, 1, end - top};
}

// Pieces of the band's thickness from the page's vertical runs; longer runs (a band with a
// stem, stacked bands) are cut into two or three.
void AddRunPieces() {
    // m is the shortest band thickness kept and l the longest. A run of m to l pixels is one
    // piece, a run up to 2l is halved, and a run up to 3l is cut in thirds; shorter or longer
    // runs, and those the flags exclude, give none. Example with l 18: a run of 30 makes two
    // pieces, and a run of 45 makes three.
    const int32_t m = MinimumRunLength();
    const int32_t l = MaximumRunLength();
    for (int32_t i = 0; i < VerticalSegmentCount; ++i) {
        const VerticalSegment& s = VerticalSegments[i];
        const int32_t n = s.end - s.top;
        if (n >= m && n <= l && s.thirdFlag == 0) {
            AddPiece(s.column, s.top, s.end);
        } else if (n > l && n <= 2 * l && !(s.firstFlag != 0 && s.secondFlag != 0)) {
            const int32_t mid = (s.top + s.end) / 2;
            AddPiece(s.column, s.top, mid);
            AddPiece(s.column, mid + 1, s.end);
        } else if (n > 2 * l && n <= 3 * l) {
            const int32_t t1 = (s.end + 2 * s.top) / 3;
            const int32_t t2 = (s.top + 2 * s.end) / 3;
            AddPiece(s.column, s.top, t1);
            AddPiece(s.column, t1 + 1, t2);
            AddPiece(s.column, t2 + 1, s.end);
        }
    }
}

GridPoint PieceKey(const GroupNode* group) {
    const RunPiece& p = PieceOf(group);
    return {p.column, (p.top + p.end) / 2};
}

// The chain's next piece is sought from its tail's column to two columns past it, within
// kChainRows rows of the tail's middle.
const GroupSearchBox* PieceSearchBox(GroupSearchBox* out, const GroupNode* group) {
    const RunPiece& p = PieceOf(group->tail);
    const int32_t mid = (p.top + p.end) / 2;
    *out = {p.column, mid - kChainRows, p.column + 2, mid + kChainRows};
    return out;
}

// 16 x the difference of two mean lengths.
int64_t MeanLengthDifference(int64_t totalA, int64_t countA, int64_t totalB, int64_t countB) {
    return std::abs(16 * totalA / countA - 16 * totalB / countB);
}

// Only a piece in the very next column whose middle lies within one row (a doubled middle within
// 2) may follow the tail. The cost then compares the mean lengths of the two groups' heads, where
// JoinPieces keeps the sums.
int32_t PieceDistance(const GroupNode* group, const GroupNode* other) {
    const RunPiece& last = PieceOf(group->tail);
    const RunPiece& next = PieceOf(other);
    if (next.column != last.column + 1 ||
        std::abs((next.top + next.end) - (last.top + last.end)) > 2)
        return INT32_MAX;
    const RunPiece& a = PieceOf(group);
    const RunPiece& b = PieceOf(other);
    const int64_t d = MeanLengthDifference(a.total, a.count, b.total, b.count);
    return static_cast<int32_t>(std::min<int64_t>(DivideRoundHalfAway(4 * d * d, 256), INT32_MAX));
}

void JoinPieces(GroupNode* survivor, GroupNode* absorbed) {
    PieceOf(survivor).count += PieceOf(absorbed).count;
    PieceOf(survivor).total += PieceOf(absorbed).total;
}

// Reads the first pass's groups into chains.
void CollectChains() {
    // At least one slot is taken, even when no group is live.
    if (ArenaAllocArray(RunObjects.chains, std::max(Grouping.liveGroups, 1)) == 0)
        FailHeap();
    RunObjects.chainCount = 0;
    ForEachLiveGroup([](GroupNode* group) {
        const RunPiece& head = PieceOf(group);
        // Each chain's runs are copied in list order. count and ownCount both start at the member
        // count, but only count and total grow when the second pass joins chains, so ownCount
        // keeps the chain's own runs.
        EngineCheck(CountGroupMembers(group) == head.count);
        RunChain& chain = RunObjects.chains[RunObjects.chainCount++];
        chain = {head.count, head.total, head.count, nullptr};
        if (ArenaAllocArray(chain.runs, head.count, false) == 0)
            FailHeap();
        int32_t k = 0;
        for (const GroupNode* node = group; node != nullptr; node = node->next) {
            const RunPiece& p = PieceOf(node);
            chain.runs[k++] = {p.column, p.top, p.end};
        }
    });
}

// A chain is placed on the grid by its first run.
GridPoint ChainKey(const GroupNode* group) {
    const ChainRun& run = FirstRun(ChainOf(group));
    return {run.column, MiddleRow(run)};
}

// The box runs from the head chain's first column to four spaces past the tail chain's last
// column, and two spaces beyond the rows of those two runs.
const GroupSearchBox* ChainSearchBox(GroupSearchBox* out, const GroupNode* group) {
    const ChainRun& first = FirstRun(ChainOf(group));
    const ChainRun& last = LastRun(ChainOf(group->tail));
    *out = {first.column, std::min(first.top, last.top) - RunObjects.upDownMargin,
            last.column + RunObjects.acrossMargin,
            std::max(first.end, last.end) + RunObjects.upDownMargin};
    return out;
}

void JoinChains(GroupNode* survivor, GroupNode* absorbed) {
    ChainOf(survivor).count += ChainOf(absorbed).count;
    ChainOf(survivor).total += ChainOf(absorbed).total;
}

int32_t CompareChains(intptr_t a, intptr_t b) {
    return RunObjects.chains[a].runs[0].column - RunObjects.chains[b].runs[0].column;
}

// Room for both classes of every group long enough to make a band.
void ReserveRunObjects() {
    const int32_t least = PercentOfPageSpace(50);
    int32_t groups = 0;
    for (int32_t g = 0; g < Grouping.groupCount; ++g) {
        const GroupNode* node = GroupAt(g);
        if (node->tail != nullptr && ChainOf(node).count > least)
            ++groups;
    }
    RunObjects.capacity = std::max(2 * groups, 1);
    RunObjects.count = 0;
    if (ArenaAllocArray(RunObjects.objects, RunObjects.capacity) == 0)
        FailHeap();
}

void FitGroup(GroupNode* group) {
    FitRunObject(group);
}

// With no chains, only the array itself is freed.
void FreeChains() {
    for (int32_t i = 0; i < RunObjects.chainCount; ++i)
        ArenaFreeArray(RunObjects.chains[i].runs);
    ArenaFreeArray(RunObjects.chains);
    RunObjects.chainCount = 0;
}

const RunObject& ObjectAt(int32_t i) {
    CheckEngineIndex(i, RunObjects.count);
    return RunObjects.objects[i];
}

} // namespace

// Works in 1024ths: the larger of a line thickness plus an eighth of a space and 30 % of a space,
// rounded to pixels. Example with a 20-pixel space and 2-pixel lines: max(4608, 6144) = 6144,
// which is 6 pixels.
int32_t MinimumRunLength() {
    const int64_t s = PageStaveSpace;
    const int64_t m = std::max(int64_t{PageLineThickness} + s / 8, (30 * s + 50) / 100);
    return static_cast<int32_t>((m + 512) >> 10);
}

int32_t MaximumRunLength() {
    return PercentOfPageSpace(80) + 2;
}

// The gap from r's last run to q's first costs their row difference e plus the column gap, with
// each row of rise beyond the gap costing 48 more. A q that does not lie to the right costs past
// the join limit. Example: e 3 and gap 2 give 53 before any white is counted.
int32_t RunChainGapCost(const RunChain& r, const RunChain& q, int64_t totalA, int64_t countA,
                        int64_t totalB, int64_t countB) {
    const ChainRun& left = LastRun(r);
    const ChainRun& right = FirstRun(q);
    const int32_t a = left.column;
    const int32_t b = right.column;
    const int64_t gap = b - a;
    if (gap <= 0)
        return JoinLimit() + 1;
    const int64_t e = std::abs(MiddleRow(right) - MiddleRow(left));
    const int64_t spaceQ = PercentOfPageSpace(100);
    const int64_t minimum1024 = std::max(int64_t{PageLineThickness} + PageStaveSpace / 8,
                                         (30 * int64_t{PageStaveSpace} + 50) / 100);
    // Half the band's height (x1024): three eighths of the mean run length, drawn towards the
    // shortest run length for short chains.
    const int64_t half = DivideRoundHalfAway(4 * (768 * (totalA + totalB) + minimum1024 * spaceQ),
                                             8 * (countA + countB + spaceQ));
    // The step is about a sixth of a space: 3 columns for a 20-pixel space.
    const int32_t step = std::max((PageStaveSpace / 3200 + 1) / 2, 1);
    int64_t cost = e + gap + (e > gap ? 48 * (e - gap) : 0);
    if (a + 1 < b) {
        int64_t height = 0;
        int64_t white = 0;
        const int64_t from = int64_t{MiddleRow(left)} * 1024;
        const int64_t to = int64_t{MiddleRow(right)} * 1024;
        // Each sampled column is probed over the band's expected height around the straight line
        // between the two middles, and the white share adds 100 x gap x white / height.
        for (int32_t x = a + 1; x < b; x += step) {
            const int64_t centre = from + DivideRoundHalfAway((to - from) * (x - a), gap);
            const int32_t r0 = static_cast<int32_t>((centre - half + 512) >> 10);
            const int32_t r1 = static_cast<int32_t>((centre + half + 512) >> 10);
            height += r1 - r0;
            white += (r1 - r0) - CountBlackInColumn(x, r0, r1);
        }
        if (white != 0 && height > 0)
            cost += DivideRoundHalfAway(100 * gap * white, height);
    }
    return static_cast<int32_t>(std::min<int64_t>(cost, INT32_MAX));
}

// Only a group B that starts right of A can join it. The cost adds the squared mean-length
// difference per space, the collinearity term, and every gap met when the two groups' chains are
// walked in column order.
int32_t RunChainDistance(const GroupNode* a, const GroupNode* b) {
    const RunChain& headA = ChainOf(a);
    const RunChain& headB = ChainOf(b);
    if (FirstRun(headB).column <= FirstRun(headA).column)
        return INT32_MAX;
    const int64_t limit = JoinLimit();
    const int64_t q = PercentOfPageSpace(100);
    // Collinearity: A's last run and B's first on the line from A's start to B's end.
    const ChainRun& start = FirstRun(headA);
    const ChainRun& finish = LastRun(ChainOf(b->tail));
    const int32_t ax = start.column, ay = MiddleRow(start);
    const int32_t bx = finish.column, by = MiddleRow(finish);
    const int64_t h = bx - ax;
    int64_t collinear = limit + 1;
    if (h > 0) {
        auto deviation = [&](const ChainRun& run) {
            return DivideRoundHalfAway(int64_t{run.column - ax} * (by - ay), h) + ay -
                   MiddleRow(run);
        };
        const int64_t d1 = deviation(LastRun(ChainOf(a->tail)));
        const int64_t d2 = deviation(FirstRun(headB));
        // A deviation over 100 pixels, or a span of one column, leaves collinear past the limit
        // and so refuses the join.
        if (std::abs(d1) <= 100 && std::abs(d2) <= 100)
            collinear = DivideRoundHalfAway(100 * (d1 * d1 + d2 * d2), q);
    }
    const int64_t t = MeanLengthDifference(headA.total, headA.count, headB.total, headB.count);
    // Means more than 20 % of a space plus a pixel apart never join.
    if (t > 16 * (PercentOfPageSpace(20) + 1))
        return INT32_MAX;
    int64_t cost = DivideRoundHalfAway(4 * t * t, 16 * q) + collinear;
    // The gaps between the two groups' chains, walked in column order from one list to the
    // other.
    const GroupNode* current = a;
    const GroupNode* other = b;
    // current advances along its list to the last chain that starts before other's. That gap is
    // priced, then the walk continues from other, with current's successor as the next chain to
    // cross to.
    while (current != nullptr && other != nullptr) {
        const int32_t otherStart = FirstRun(ChainOf(other)).column;
        while (current->next != nullptr && FirstRun(ChainOf(current->next)).column < otherStart)
            current = current->next;
        cost += RunChainGapCost(ChainOf(current), ChainOf(other), headA.total, headA.count,
                                headB.total, headB.count);
        const GroupNode* following = current->next;
        current = other;
        other = following;
    }
    return static_cast<int32_t>(std::min<int64_t>(cost, INT32_MAX));
}

// CollectChains reads the first pass's groups, so it runs before that pass ends; the second pass
// groups chain indices. ReserveRunObjects and the fits read the second pass's groups and the
// chains, so they run before that pass ends, and the chains are freed last.
void FindRunObjects() {
    ResetRunObjects();
    RunObjects.acrossMargin = PercentOfPageSpace(400);
    RunObjects.upDownMargin = PercentOfPageSpace(200);
    BeginGrouping();
    AddRunPieces();
    BuildGroups(PieceDistance, PieceKey, PieceSearchBox, kRunCell, kRunCell);
    const int32_t l = MeanLengthStep();
    MergeGroups(PieceDistance, JoinPieces, PieceSearchBox, nullptr, 4 * l * l);
    CollectChains();
    EndGrouping();
    BeginGrouping();
    for (int32_t i = 0; i < RunObjects.chainCount; ++i)
        AddGroupingItem(i);
    BuildGroups(RunChainDistance, ChainKey, ChainSearchBox, kRunCell, kRunCell);
    MergeGroups(RunChainDistance, JoinChains, ChainSearchBox, CompareChains, JoinLimit());
    ReserveRunObjects();
    ForEachLiveGroup(FitGroup);
    // Each object is indexed by both of its ends.
    IndexRunObjects();
    EndGrouping();
    FreeChains();
}

void IndexRunObjects() {
    for (int32_t i = 0; i < RunObjects.count; ++i) {
        const RunObject& o = RunObjects.objects[i];
        AddToObjectIndex(kIndexRunFirst, i, o.y0, o.x0);
        AddToObjectIndex(kIndexRunSecond, i, o.y1, o.x1);
    }
}

// ObjectAt is called only for its index check.
void RemoveRunFromIndex(int32_t i) {
    ObjectAt(i);
    RemoveFromObjectIndex(kIndexRunFirst, i);
    RemoveFromObjectIndex(kIndexRunSecond, i);
}

// Two triangles together cover the band's quadrilateral, widened by half the thickness plus 4 rows
// above and below and by 2 columns past each end.
void EraseRunObject(int32_t i) {
    const RunObject& o = ObjectAt(i);
    const int32_t h = (o.thickness / 2 + 512) >> 10;
    ShapeTriangle triangles[2] = {
        {{{o.y0 - h - 4, o.x0 - 2}, {o.y0 + h + 4, o.x0 - 2}, {o.y1 - h - 4, o.x1 + 2}}},
        {{{o.y1 + h + 4, o.x1 + 2}, {o.y0 + h + 4, o.x0 - 2}, {o.y1 - h - 4, o.x1 + 2}}}};
    ObjectShape shape{0, nullptr, 2, triangles};
    EraseShape(&shape);
}

// Frees the chains and the objects, then zeroes every field, the margins included.
void ResetRunObjects() {
    FreeChains();
    ArenaFreeArray(RunObjects.objects);
    RunObjects = {};
}

int32_t GetRunObjectFlag(int32_t i) {
    return ObjectAt(i).flag;
}

EnginePoint GetRunObjectFirstEnd(int32_t i) {
    const RunObject& o = ObjectAt(i);
    return {o.y0, o.x0};
}

EnginePoint GetRunObjectSecondEnd(int32_t i) {
    const RunObject& o = ObjectAt(i);
    return {o.y1, o.x1};
}

int32_t GetRunObjectThickness(int32_t i) {
    return ObjectAt(i).thickness;
}

int32_t GetRunObjectDistance(int32_t i) {
    return ObjectAt(i).distance;
}

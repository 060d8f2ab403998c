/*
 * Finds objects in the link graph that compete for the same evidence, turns each competition into
 * a weighted conflict and resolves the heaviest ones, round after round. PruneLinkGraph drives the
 * rounds: support walks until one changes nothing, a collection of exclusion, notehead and segment
 * conflicts into LinkPasses.conflicts, a sort by weight, then ApplyConflicts down to a threshold
 * just below the heaviest weight. While conflicts are collected, node scores are cached in a
 * stamped table, since nothing changes until the apply step. Weights are gaps between negative
 * log-odds of scores or link plausibilities, and finalMode, once set by FinalPruneLinkGraph,
 * changes which pairs the collectors compare.
 */
#include "engine/symbols/link_pruning.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/core/engine_arena.h"
#include "engine/core/engine_fault.h"
#include "engine/core/fixed_point.h"
#include "engine/core/stave_space_scale.h"
#include "engine/symbols/engine_staves.h"
#include "engine/symbols/final_repairing.h"
#include "engine/symbols/notehead_objects.h"
#include "engine/symbols/object_scores.h"
#include "engine/symbols/run_objects.h"
#include "engine/symbols/segment_objects.h"
#include "engine/symbols/stave_scaling.h"
#include "engine/symbols/support_rules.h"
#include "engine/symbols/trial_prune.h"

// Zero-initialised; FreeLinkPassState returns it to this state, clearing finalMode as well.
LinkPassState LinkPasses = {};

namespace {

// CollectSegmentConflicts looks at no more than this many runs of one segment; further linked runs
// are not checked against its heads.
constexpr int32_t kMaxRunsPerSegment = 10;

// Appends one conflict, growing the list by kConflictStep entries when it is full; a failed
// allocation ends in FailHeap. Drop conflicts pass nullptr for b.
void AppendConflict(int32_t isCut, LinkNode* a, LinkNode* b, double weight) {
    LinkPassState& state = LinkPasses;
    if (state.conflictCount == state.conflictCapacity) {
        const int32_t grown = state.conflictCapacity + kConflictStep;
        const int32_t ok = state.conflicts == nullptr
                               ? ArenaAllocArray(state.conflicts, grown)
                               : ArenaResizeArrayOf(state.conflicts, state.conflictCapacity, grown);
        if (ok == 0)
            FailHeap();
        state.conflictCapacity = grown;
    }
    state.conflicts[state.conflictCount++] = {isCut, a, b, weight};
}

// Outside a collection, or for a node numbered past the table, the score is computed on every
// call. Otherwise a slot counts only when its stamp equals the current one: with stamp 3, a slot
// stamped 2 holds an earlier collection's score and is recomputed and restamped.
double CollectedScore(const LinkNode* node) {
    LinkPassState& state = LinkPasses;
    const int32_t n = NodeNumber(node);
    if (state.collecting == 0 || n >= state.scoreCapacity)
        return ScoreLinkNode(node);
    if (state.scoreStamps[n] != state.stamp) {
        state.scores[n] = ScoreLinkNode(node);
        state.scoreStamps[n] = state.stamp;
    }
    return state.scores[n];
}

// A fresh score table for the collection about to start.
void BeginCollection() {
    LinkPassState& state = LinkPasses;
    // Reallocated only when the store has grown past the table; the stamp restarts, so the new
    // table begins at stamp 1.
    if (state.scoreCapacity < LinkStore.count) {
        ArenaFreeArray(state.scores);
        ArenaFreeArray(state.scoreStamps);
        state.scoreCapacity = 0;
        if (ArenaAllocArray(state.scores, LinkStore.count) == 0 ||
            ArenaAllocArray(state.scoreStamps, LinkStore.count) == 0)
            FailHeap();
        state.scoreCapacity = LinkStore.count;
        state.stamp = 0;
    }
    // Each collection gets a new stamp, so slots written in earlier collections read as stale
    // without the table being cleared.
    ++state.stamp;
}

// Deletes the weaker of two objects: `first` when the scores are equal.
void AddWeakerDrop(LinkNode* first, LinkNode* second) {
    // Example: s1 0.5 and s2 0.9 give negative log-odds 0 and about -2.197, so first is dropped
    // with weight 2.197; the closer the scores, the lighter the conflict.
    const double s1 = CollectedScore(first);
    const double s2 = CollectedScore(second);
    AppendConflict(0, s1 <= s2 ? first : second, nullptr,
                   std::fabs(NegativeLogOdds(s1) - NegativeLogOdds(s2)));
}

// The cost of the last entry of x to `to`; a missing link is an engine fault.
int32_t LastCostTo(const LinkNode* x, const LinkNode* to) {
    const int32_t cost = FindLinkCostTo(x, to);
    // A cost of zero or below faults here as well as a missing link, for which FindLinkCostTo
    // answers -1.
    EngineCheck(cost > 0);
    return cost;
}

// A segment linked to the head under study, with the value the head's entry gives that link.
struct CollectedSegment {
    LinkNode* node;
    int32_t index;
    int32_t value;
};

bool RowsOverlap(int32_t a, int32_t b) {
    return GetSegmentEnd(a).y >= GetSegmentStart(b).y && GetSegmentEnd(b).y >= GetSegmentStart(a).y;
}

// The stave whose centre is nearest a row, among the one above and the one below.
int32_t StaveNearRow(int32_t y, int32_t column) {
    // Without a stave above the row, the first stave is taken.
    int32_t d = FindEngineStaveAbove(y, column);
    if (d < 0)
        return 0;
    // On equal distances the lower stave wins.
    if (d + 1 < GetEngineStaveCount() && std::abs(y - GetEngineStaveCentreY(d + 1, column)) <=
                                             std::abs(y - GetEngineStaveCentreY(d, column)))
        ++d;
    return d;
}

// The flag reaches CheckObjectSupport through the user pointer; walks repeat until one leaves
// SupportChanged at zero.
void RunSupportWalks(int32_t removeObjects) {
    do {
        SupportChanged = 0;
        ForEachLinkNode(CheckObjectSupport, &removeObjects);
    } while (SupportChanged != 0);
}

} // namespace

// Example: p 0.8 gives ln 0.25, about -1.386; p 0.5 gives 0.
double NegativeLogOdds(double p) {
    return std::log(1 / p - 1);
}

void AddDropConflict(LinkNode* a, LinkNode* b) {
    AddWeakerDrop(a, b);
}

// Costs of 1 and below are as legal as any positive cost: only a missing link is a fault.
void AddCutOrDropConflict(LinkNode* x, LinkNode* y, LinkNode* z) {
    const double sy = CollectedScore(y);
    const double sz = CollectedScore(z);
    const double cy = LastCostTo(x, y);
    const double cz = LastCostTo(x, z);
    // A cost becomes a plausibility 1024/(cost+1024): cost 0 gives 1, cost 1024 gives 0.5, cost
    // 3072 gives 0.25.
    const double py = 1024 / (cy + 1024);
    const double pz = 1024 / (cz + 1024);
    // A link is cut only when it is less plausible than both stems' scores and the other link; its
    // weight is the gap to the lesser of the other link and the other stem's score. Example: py
    // 0.25, pz 0.5, sy 0.6, sz 0.7 cut x-y with weight ln 3, about 1.099. When neither link stands
    // out, the weaker stem is dropped.
    if (py < sy && py < pz && py < sz)
        AppendConflict(1, x, y, std::fabs(NegativeLogOdds(py) - NegativeLogOdds(std::min(pz, sz))));
    else if (pz < sz && pz < py && pz < sy)
        AppendConflict(1, x, z, std::fabs(NegativeLogOdds(pz) - NegativeLogOdds(std::min(py, sy))));
    else
        AddDropConflict(y, z);
}

// Exclusion links are found by value, not cost. Both ends hold the link, so only the node whose
// partner sorts lower adds the conflict, once per pair.
void CollectExclusionConflicts(LinkNode* node, void*) {
    for (int32_t i = 0; i < node->linkCount; ++i) {
        if (node->links[i].value != kExclusionValue)
            continue;
        LinkNode* other = NodeAt(node->links[i].other);
        if (CompareLinkNodes(other, node) < 0)
            AddDropConflict(node, other);
    }
}

void CollectKindConflicts(LinkNode* node, void*) {
    if (node->kind == kObjectSegment)
        CollectSegmentConflicts(node);
    else if (node->kind == kObjectNotehead)
        CollectNoteheadConflicts(node);
}

// Two of the head's segments that it reaches with the same value and whose rows overlap drop the
// weaker one; before final mode, a pair is spared when either segment has a straddling pair of
// heads. Only segment links of positive cost count, up to kMaxLinkedNoteheads of them.
void CollectNoteheadConflicts(LinkNode* x) {
    CollectedSegment segments[kMaxLinkedNoteheads];
    int32_t n = 0;
    for (int32_t i = 0; i < x->linkCount && n < kMaxLinkedNoteheads; ++i) {
        const LinkEntry& entry = x->links[i];
        LinkNode* other = NodeAt(entry.other);
        if (entry.cost > 0 && other->kind == kObjectSegment)
            segments[n++] = {other, other->index, entry.value};
    }
    const bool finalMode = LinkPasses.finalMode != 0;
    for (int32_t i = 0; i < n; ++i)
        for (int32_t j = 0; j < i; ++j) {
            if (segments[i].value != segments[j].value)
                continue;
            if (!finalMode && (HasStraddlingNoteheadPair(segments[i].node) != 0 ||
                               HasStraddlingNoteheadPair(segments[j].node) != 0))
                continue;
            if (RowsOverlap(segments[i].index, segments[j].index))
                AddWeakerDrop(segments[i].node, segments[j].node);
        }
    // The cut-or-drop pairs are for final mode only and need two segments.
    if (!finalMode || n < 2)
        return;
    bool shared = false;
    NoteheadLinkRecord heads[kMaxLinkedNoteheads];
    // Stops at the first segment found to carry a head other than x; when every segment serves x
    // alone, nothing more is added.
    for (int32_t i = 0; i < n && !shared; ++i) {
        const int32_t count = CollectLinkedNoteheads(segments[i].node, heads);
        for (int32_t k = 0; k < count && !shared; ++k)
            shared = heads[k].node != x;
    }
    if (!shared)
        return;
    // Every pair of x's segments gets a conflict that cuts one of x's links or drops the weaker
    // segment.
    for (int32_t i = 0; i < n; ++i)
        for (int32_t j = 0; j < i; ++j)
            AddCutOrDropConflict(x, segments[i].node, segments[j].node);
}

// For each pair of heads on the segment: differing types, other than the pair 0 and 4, drop the
// weaker head when no straddle is in play and neither head has segments above and below; link
// values 9 and 10 on the pair also drop the weaker. Both tests can fire for one pair, adding two
// conflicts.
void CollectSegmentConflicts(LinkNode* s) {
    const bool straddle = LinkPasses.finalMode == 0 && HasStraddlingNoteheadPair(s) != 0;
    NoteheadLinkRecord heads[kMaxLinkedNoteheads];
    const int32_t n = CollectLinkedNoteheads(s, heads);
    int32_t runs[kMaxRunsPerSegment];
    const int32_t runCount =
        GetLinkedOfKind(kObjectRun, runs, kMaxRunsPerSegment, kObjectSegment, s->index);
    for (int32_t i = 0; i < n; ++i)
        for (int32_t j = 0; j < i; ++j) {
            const int32_t ti = GetNoteheadType(heads[i].index);
            const int32_t tj = GetNoteheadType(heads[j].index);
            const bool pairZeroFour = (ti == 0 && tj == 4) || (ti == 4 && tj == 0);
            if (ti != tj && !pairZeroFour && !straddle &&
                HasSegmentsAboveAndBelow(heads[i].node) == 0 &&
                HasSegmentsAboveAndBelow(heads[j].node) == 0)
                AddDropConflict(heads[i].node, heads[j].node);
            const int32_t vi = heads[i].value;
            const int32_t vj = heads[j].value;
            if ((vi == 9 && vj == 10) || (vi == 10 && vj == 9))
                AddWeakerDrop(heads[i].node, heads[j].node);
        }
    // Heads against beam lines need at least one of each.
    if (n == 0 || runCount == 0)
        return;
    const EnginePoint start = GetSegmentStart(s->index);
    const EnginePoint end = GetSegmentEnd(s->index);
    const int32_t mx = (start.x + end.x) / 2;
    for (int32_t r = 0; r < runCount; ++r) {
        const EnginePoint a = GetRunObjectFirstEnd(runs[r]);
        const EnginePoint b = GetRunObjectSecondEnd(runs[r]);
        // Also keeps the division below from being by zero.
        EngineCheck(b.x > a.x);
        // The run's height at the segment's middle column, by linear interpolation rounded half
        // away from zero: ends at (y 100, x 0) and (y 120, x 40) with mx 10 give y 105.
        const int32_t y =
            a.y + int32_t(DivideRoundHalfAway(int64_t(b.y - a.y) * (mx - a.x), b.x - a.x));
        // PercentOfStaveSpace with 125, for the stave nearest that height.
        const int32_t reach = PercentOfStaveSpace(StaveNearRow(y, mx), 125);
        LinkNode* run = FindLinkNode(kObjectRun, runs[r]);
        // A head strictly closer in height than the reach competes with the run, and the weaker of
        // the two is dropped.
        for (int32_t h = 0; h < n; ++h)
            if (std::abs(y - NoteheadRow(heads[h].index)) < reach)
                AddWeakerDrop(heads[h].node, run);
    }
}

void SortConflicts() {
    // Heaviest first, so ApplyConflicts can stop at the first weight under the threshold; equal
    // weights keep no set order.
    std::sort(LinkPasses.conflicts, LinkPasses.conflicts + LinkPasses.conflictCount,
              [](const ConflictRecord& a, const ConflictRecord& b) { return a.weight > b.weight; });
}

double ConflictThreshold() {
    // Weights are never negative, so 0.9w - 0.1 lies below the heaviest weight w: 3.0 gives 2.6, 0
    // gives -0.1. The heaviest conflict therefore always passes.
    double largest = 0;
    for (int32_t i = 0; i < LinkPasses.conflictCount; ++i)
        largest = std::max(largest, LinkPasses.conflicts[i].weight);
    return 0.9 * largest - 0.1;
}

// Marks the node's link partners, not the node itself; any later conflict touching a marked node
// waits for the next round, when scores are taken afresh.
void MarkNeighbours(LinkNode* node) {
    for (int32_t i = 0; i < node->linkCount; ++i)
        NodeAt(node->links[i].other)->visited = 1;
}

void ApplyConflicts(int32_t removeObjects, double threshold) {
    // A cut is skipped when either end is marked, a drop only when the node to delete is marked.
    // Cuts mark before unlinking, so the two ends mark each other.
    for (int32_t i = 0; i < LinkPasses.conflictCount; ++i) {
        const ConflictRecord& c = LinkPasses.conflicts[i];
        if (c.weight < threshold)
            break;
        if (c.isCut != 0) {
            if (c.nodeA->visited != 0 || c.nodeB->visited != 0)
                continue;
            MarkNeighbours(c.nodeA);
            MarkNeighbours(c.nodeB);
            UnlinkNodes(c.nodeA, c.nodeB);
        } else if (c.nodeA->visited == 0) {
            MarkNeighbours(c.nodeA);
            DeleteLinkNode(c.nodeA, removeObjects);
        }
    }
}

// Every iteration removes at least the heaviest conflict's link or node, so the loop ends.
void PruneLinkGraph(int32_t removeObjects) {
    for (;;) {
        // Support walks run first, so each round's conflicts see the graph after unsupported
        // objects are gone.
        RunSupportWalks(removeObjects);
        LinkPasses.conflictCount = 0;
        BeginCollection();
        // The score cache is used only between these lines, while nothing is deleted or unlinked.
        LinkPasses.collecting = 1;
        ForEachLinkNode(CollectExclusionConflicts, nullptr);
        ForEachLinkNode(CollectKindConflicts, nullptr);
        LinkPasses.collecting = 0;
        if (LinkPasses.conflictCount == 0)
            return;
        SortConflicts();
        const double threshold = ConflictThreshold();
        ClearVisitMarks();
        ApplyConflicts(removeObjects, threshold);
    }
}

void FinalPruneLinkGraph() {
    // The two re-pairing walks run before finalMode is set, and this prune always removes objects;
    // finalMode stays set until FreeLinkPassState.
    ForEachLinkNode(SplitStraddledSegment, nullptr);
    ForEachLinkNode(ShareNoteheadsBetweenSegments, nullptr);
    LinkPasses.finalMode = 1;
    PruneLinkGraph(1);
}

void DropWeakObject(LinkNode* node, void*) {
    // Scores directly, not through the collection's cache; a score of exactly one half is kept.
    if (ScoreLinkNode(node) < 0.5)
        DeleteLinkNode(node, 1);
}

void CheckSupportUntilStable(int32_t removeObjects) {
    RunSupportWalks(removeObjects);
}

void DropWeakAndCheckSupport() {
    ForEachLinkNode(DropWeakObject, nullptr);
    RunSupportWalks(1);
}

void FreeLinkPassState() {
    ArenaFreeArray(LinkPasses.conflicts);
    ArenaFreeArray(LinkPasses.scores);
    ArenaFreeArray(LinkPasses.scoreStamps);
    // Also resets the stamp and finalMode, so the next page starts outside final mode.
    LinkPasses = {};
    FreeTrialPairs();
    SupportChanged = 0;
}

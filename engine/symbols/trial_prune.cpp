/*
 * Runs a trial prune on a snapshot of the link graph. It prunes without deleting objects, flags
 * doubtful heads, bands, barlines and stems as candidates, and erases every unflagged object's
 * pixels from the page. It then turns the candidates' pixels into curve records and restores the
 * snapshot. The candidate flag on each node is the shared state: MarkTrialCandidate and
 * CollectSegmentTrialPairs set it, and EraseConfirmedObject and AddCandidateCurves read it.
 * TrialPairs holds the stem-head pairs whose curve records get linked, and SizeTrialPairs must
 * size it before the collecting walk fills it.
 */
#include "engine/symbols/trial_prune.h"

#include <cstdlib>

#include "engine/core/blob_bitmaps.h"
#include "engine/core/engine_arena.h"
#include "engine/core/engine_fault.h"
#include "engine/core/object_shapes.h"
#include "engine/core/stave_space_scale.h"
#include "engine/symbols/band_objects.h"
#include "engine/symbols/barline_candidates.h"
#include "engine/symbols/curve_records.h"
#include "engine/symbols/link_pruning.h"
#include "engine/symbols/notehead_objects.h"
#include "engine/symbols/object_scores.h"
#include "engine/symbols/run_objects.h"
#include "engine/symbols/segment_objects.h"
#include "engine/symbols/short_lines.h"
#include "engine/symbols/support_rules.h"

TrialPairState TrialPairs = {};

namespace {

// The distance of a record that is one of two parts: the link between them carries the real one.
constexpr int32_t kPartDistance = 50000;
// A lone stem-head link confirms both objects only when SingleRaise exceeds this value in both
// directions.
constexpr double kConfirmedRaise = 0.9;

bool IsHeadEntry(const LinkEntry& entry) {
    return NodeAt(entry.other)->kind == kObjectNotehead;
}

void AppendPair(int32_t segmentNode, int32_t noteheadNode) {
    // Capacity equals the counted head entries, so going past it is an engine fault rather than a
    // write beyond the array.
    EngineCheck(TrialPairs.count < TrialPairs.capacity);
    TrialPairs.pairs[TrialPairs.count++] = {segmentNode, noteheadNode};
}

} // namespace

int32_t IsUnlinkedBarlineCandidate(int32_t index) {
    return IsBarlineLinked(index) == 0 ? 1 : 0;
}

int32_t IsShortBand(int32_t index) {
    const int32_t span = std::abs(GetBandFirstPoint(index).x - GetBandSecondPoint(index).x);
    return span <= PercentOfPageSpace(300) ? 1 : 0;
}

void MarkTrialCandidate(LinkNode* node, void*) {
    switch (node->kind) {
    case kObjectNotehead:
        if (CheapestLinkOfKind(node, kObjectSegment, kAnyLinkValue) == nullptr)
            node->candidate = 1;
        return;
    case kObjectBand:
        if (IsShortBand(node->index) != 0)
            node->candidate = 1;
        return;
    case kObjectBarline:
        if (IsUnlinkedBarlineCandidate(node->index) != 0)
            node->candidate = 1;
        return;
    case kObjectSegment:
    case kObjectRun:
    case 4:
    case kObjectShortLine:
    case kObjectTextWord:
    case kObjectLyricWord:
        return;
    default:
        AbortEngineThread();
    }
}

int32_t BestNoteheadShape(const LinkNode* segment) {
    NoteheadLinkRecord heads[kMaxLinkedNoteheads];
    const int32_t n = CollectLinkedNoteheads(segment, heads);
    // Link values 9 and 10 mark heads at the stem's ends. When any such head exists, only those
    // heads compete.
    bool anyEnd = false;
    for (int32_t i = 0; i < n; ++i)
        anyEnd = anyEnd || heads[i].value == 9 || heads[i].value == 10;
    int32_t best = -1;
    int32_t bestDistance = 0;
    for (int32_t i = 0; i < n; ++i) {
        if (anyEnd && heads[i].value != 9 && heads[i].value != 10)
            continue;
        const int32_t d = GetNoteheadDistance(heads[i].index);
        // The lowest notehead distance wins and ties keep the earlier head. With two heads at
        // distance 300, the upper one wins, since heads are collected top first.
        if (best < 0 || d < bestDistance) {
            best = heads[i].index;
            bestDistance = d;
        }
    }
    return best < 0 ? -1 : GetNoteheadType(best);
}

int32_t FindNoteheadEntryOfShape(const LinkNode* node, int32_t shape) {
    for (int32_t i = 0; i < node->linkCount; ++i)
        if (IsHeadEntry(node->links[i]) &&
            GetNoteheadType(NodeAt(node->links[i].other)->index) == shape)
            return i;
    return -1;
}

int32_t HasExclusionLinkTo(const LinkNode* node, const LinkNode* other) {
    const int32_t target = NodeNumber(other);
    for (int32_t i = 0; i < node->linkCount; ++i)
        if (node->links[i].other == target && node->links[i].value == kExclusionValue)
            return 1;
    return 0;
}

// Heads of the outline that exclude the first one count as one with it.
int32_t CountNoteheadsOfShape(const LinkNode* segment, int32_t shape) {
    const LinkNode* first = nullptr;
    int32_t count = 0;
    for (int32_t i = 0; i < segment->linkCount; ++i) {
        if (!IsHeadEntry(segment->links[i]))
            continue;
        const LinkNode* head = NodeAt(segment->links[i].other);
        if (GetNoteheadType(head->index) != shape)
            continue;
        if (first == nullptr) {
            first = head;
            count = 1;
        } else if (HasExclusionLinkTo(first, head) == 0) {
            ++count;
        }
    }
    return count;
}

int32_t IsConfirmedSegment(const LinkNode* segment) {
    if (HasStraddlingNoteheadPair(segment) != 0)
        return 1;
    const int32_t shape = BestNoteheadShape(segment);
    const int32_t n = CountNoteheadsOfShape(segment, shape);
    // The stem must have at least one head of its best outline among its links.
    EngineCheck(n >= 1);
    // Two heads of one outline, or a link to a long beam, confirm the stem without any scoring.
    if (n > 1 || HasLongRunLink(segment) != 0)
        return 1;
    const int32_t entry = FindNoteheadEntryOfShape(segment, shape);
    EngineCheck(entry >= 0);
    const LinkNode* head = GetLinkTarget(segment, entry);
    // Link costs are stored multiplied by 1024, so a cost of 512 becomes 0.5 before it goes to
    // SingleRaise. Both the head raising the stem and the stem raising the head must clear 0.9.
    const double c = GetLinkCost(segment, entry) / 1024.0;
    const double bS = BaseObjectScore(kObjectSegment, segment->index);
    const double bH = BaseObjectScore(kObjectNotehead, head->index);
    return SingleRaise(bS, bH, c) > kConfirmedRaise && SingleRaise(bH, bS, c) > kConfirmedRaise ? 1
                                                                                                : 0;
}

int32_t IsNoteheadHeldElsewhere(const LinkNode* notehead, int32_t segmentKind, int32_t segment) {
    const double bH = BaseObjectScore(kObjectNotehead, notehead->index);
    double v = 0;
    // Each matching link overwrites v, so the result rests on the last other stem of this kind in
    // the head's link order.
    for (int32_t i = 0; i < notehead->linkCount; ++i) {
        const LinkNode* other = NodeAt(notehead->links[i].other);
        if (other->kind != segmentKind || other->index == segment)
            continue;
        v = SingleRaise(bH, BaseObjectScore(other->kind, other->index),
                        notehead->links[i].cost / 1024.0);
    }
    return v > kConfirmedRaise ? 1 : 0;
}

void CollectSegmentTrialPairs(LinkNode* segment) {
    // Pairs are drawn only from heads of the stem's best outline. Heads of other outlines keep
    // whatever flag they already had.
    const bool confirmed = IsConfirmedSegment(segment) != 0;
    const int32_t shape = BestNoteheadShape(segment);
    const int32_t number = NodeNumber(segment);
    for (int32_t i = 0; i < segment->linkCount; ++i) {
        if (!IsHeadEntry(segment->links[i]))
            continue;
        LinkNode* head = NodeAt(segment->links[i].other);
        if (GetNoteheadType(head->index) != shape)
            continue;
        // A confirmed stem clears its heads' flags, so EraseConfirmedObject removes those heads
        // from the page along with the stem.
        if (confirmed) {
            head->candidate = 0;
            continue;
        }
        segment->candidate = 1;
        // A head that another stem holds firmly stays unflagged and unpaired, yet this stem still
        // becomes a candidate.
        if (IsNoteheadHeldElsewhere(head, kObjectSegment, segment->index) == 0) {
            head->candidate = 1;
            AppendPair(number, NodeNumber(head));
        }
    }
}

void CollectTrialPairs(LinkNode* node, void* userData) {
    if (node->kind != kObjectSegment)
        return;
    // A null pair array means this is the counting walk from SizeTrialPairs. Each head entry adds
    // one, which is the most pairs CollectSegmentTrialPairs can append for this stem.
    if (TrialPairs.pairs == nullptr) {
        int32_t& count = *static_cast<int32_t*>(userData);
        for (int32_t i = 0; i < node->linkCount; ++i)
            count += IsHeadEntry(node->links[i]) ? 1 : 0;
        return;
    }
    CollectSegmentTrialPairs(node);
}

void EraseConfirmedObject(LinkNode* node, void*) {
    if (node->candidate != 0)
        return;
    // Unflagged objects lose their pixels from the page. Runs and short lines use their own
    // erasers, while kind 4, text words and lyric words are left alone.
    switch (node->kind) {
    case kObjectSegment:
    case kObjectNotehead:
    case kObjectBand:
    case kObjectBarline:
        EraseObject(node->kind, node->index);
        return;
    case kObjectRun:
        EraseRunObject(node->index);
        return;
    case kObjectShortLine:
        EraseShortLine(node->index);
        return;
    case 4:
    case kObjectTextWord:
    case kObjectLyricWord:
        return;
    default:
        AbortEngineThread();
    }
}

void AddPairCurves() {
    for (int32_t i = 0; i < TrialPairs.count; ++i) {
        const int32_t segment = NodeAt(TrialPairs.pairs[i].segmentNode)->index;
        const int32_t head = NodeAt(TrialPairs.pairs[i].noteheadNode)->index;
        const Blob blobS = GetObjectPixels(kObjectSegment, segment);
        const Blob blobH = GetObjectPixels(kObjectNotehead, head);
        const int32_t dH = GetNoteheadDistance(head);
        const int32_t dS = GetSegmentDistance(segment);
        // With both blobs present, each becomes a part record and the link between them carries
        // the average distance (dS 300 and dH 500 give 400). With one blob, only it is recorded,
        // at its own distance; with neither, the pair adds nothing.
        if (blobS.pixels != nullptr && blobH.pixels != nullptr) {
            const int32_t rS = AddCurveRecord(kPartDistance, 2, blobS);
            const int32_t rH = AddCurveRecord(kPartDistance, 2, blobH);
            AddCurveLink(rS, rH, (dS + dH) / 2);
        } else if (blobS.pixels != nullptr) {
            AddCurveRecord(dS, 1, blobS);
        } else if (blobH.pixels != nullptr) {
            AddCurveRecord(dH, 1, blobH);
        }
    }
}

void AddCandidateCurves(LinkNode* node, void*) {
    if (node->candidate == 0)
        return;
    const int32_t kind = node->kind;
    EngineCheck(kind >= kObjectSegment && kind <= kObjectShortLine);
    // Only heads, bands and barlines are recorded here; candidate stems reach the curve stage
    // through AddPairCurves.
    if (kind != kObjectNotehead && kind != kObjectBand && kind != kObjectBarline)
        return;
    Blob blob = GetObjectPixels(kind, node->index);
    if (blob.pixels == nullptr)
        return;
    if (kind == kObjectBand) {
        AddCurveRecord(GetBandDistance(node->index), 1, blob);
    } else if (kind == kObjectBarline) {
        AddCurveRecord(GetBarlineCost(node->index), 1, blob);
    } else {
        Blob left = {};
        Blob right = {};
        const int32_t distance = GetNoteheadDistance(node->index);
        // A head whose pixels split at a gap becomes two part records linked by the head's
        // distance; otherwise it becomes one record.
        if (SplitBlobAtGap(&left, &right, blob.top, blob.left, blob.height, blob.width,
                           blob.pixels) != 0) {
            const int32_t r1 = AddCurveRecord(kPartDistance, 2, left);
            const int32_t r2 = AddCurveRecord(kPartDistance, 2, right);
            AddCurveLink(r1, r2, distance);
        } else {
            AddCurveRecord(distance, 1, blob);
        }
    }
}

// The order matters. Pairs are sized before they are collected, flags are settled before erasing,
// and the snapshot is restored last so that the pruning done here leaves the graph unchanged.
void TrialPruneLinkGraph() {
    TakeLinkSnapshot();
    PruneLinkGraph(0);
    ForEachLinkNode(MarkTrialCandidate, nullptr);
    SizeTrialPairs();
    ForEachLinkNode(CollectTrialPairs, nullptr);
    ForEachLinkNode(EraseConfirmedObject, nullptr);
    AddPairCurves();
    ForEachLinkNode(AddCandidateCurves, nullptr);
    RestoreLinkSnapshot();
}

// Each stem may offer a pair per head it is linked to: one pair per stem may not be enough.
void SizeTrialPairs() {
    int32_t pairs = 0;
    // Any previous list is freed first because the counting walk only runs while the array is
    // null.
    FreeTrialPairs();
    ForEachLinkNode(CollectTrialPairs, &pairs);
    // The extra slot keeps the array non-null even when no pair is possible. That is how
    // CollectTrialPairs tells the collecting walk from the counting one.
    if (ArenaAllocArray(TrialPairs.pairs, pairs + 1) == 0)
        FailHeap();
    TrialPairs.capacity = pairs;
    TrialPairs.count = 0;
}

void FreeTrialPairs() {
    ArenaFreeArray(TrialPairs.pairs);
    TrialPairs = {};
}

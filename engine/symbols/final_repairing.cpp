/*
 * Two link-graph callbacks re-pair heads and stems: one replaces a stem running between a pair of
 * heads with two halves and re-evaluates its heads, runs and flags against them; the other settles
 * heads claimed by a stem above and one below. Both read links into collected NoteheadLinkRecord
 * arrays and change the graph only by unlinking and linking.
 */
#include "engine/symbols/final_repairing.h"

#include <algorithm>

#include "engine/core/engine_fault.h"
#include "engine/core/stave_space_scale.h"
#include "engine/symbols/engine_staves.h"
#include "engine/symbols/link_evaluators.h"
#include "engine/symbols/segment_objects.h"
#include "engine/symbols/stave_scaling.h"

namespace {

// A zero firstValue means the evaluator found no link; otherwise its values and cost link the
// object to the segment half.
void LinkEvaluated(const LinkEvaluation& e, int32_t kind, int32_t index, int32_t part) {
    if (e.firstValue != 0)
        LinkObjects(e.firstValue, e.segmentValue, e.cost, kind, index, kObjectSegment, part);
}

int32_t Find(const NoteheadLinkRecord* heads, int32_t count, int32_t notehead) {
    for (int32_t i = 0; i < count; ++i)
        if (heads[i].index == notehead)
            return i;
    return -1;
}

void UnlinkHead(const NoteheadLinkRecord& head, int32_t kind, int32_t segment) {
    UnlinkNodes(head.node, FindLinkNode(kind, segment));
}

} // namespace

// Node numbers, not pointers, survive the nodes added for the two halves.
void SplitStraddledSegment(LinkNode* node, void*) {
    if (node->kind != kObjectSegment || HasStraddlingNoteheadPair(node) == 0)
        return;
    const int32_t number = NodeNumber(node);
    const int32_t segment = node->index;
    NoteheadLinkRecord heads[kMaxLinkedNoteheads];
    const int32_t n = CollectLinkedNoteheads(node, heads);
    // e ends as the mid row of the last straddling pair in loop order; finding no pair is an
    // engine fault.
    int32_t e = 0;
    bool found = false;
    for (int32_t i = 0; i < n; ++i)
        for (int32_t j = 0; j < n; ++j)
            if (NoteheadPairStraddles(segment, heads[i].index, heads[j].index) != 0) {
                e = (NoteheadRow(heads[i].index) + NoteheadRow(heads[j].index)) / 2;
                found = true;
            }
    EngineCheck(found);
    const int32_t d = FindNearestEngineStave(e, GetSegmentStart(segment).x);
    CheckEngineIndex(d, GetEngineStaveCount());
    // q, a quarter of the nearest stave's space, bounds the band around e where a head's link
    // rather than its row picks its half.
    const int32_t q = PercentOfStaveSpace(d, 25);
    int32_t upper = -1;
    int32_t lower = -1;
    SplitSegmentObject(segment, e, &upper, &lower);
    DeleteLinkNode(node, 0);
    AddLinkNode(kObjectSegment, upper);
    AddLinkNode(kObjectSegment, lower);
    for (int32_t i = 0; i < n; ++i) {
        const int32_t h = heads[i].index;
        const int32_t row = NoteheadRow(h);
        // With e 100 and q 3: row 97 goes up, row 103 down, and row 99 up only when its backValue
        // is 6.
        const bool toUpper = row <= e - q || (row < e + q && heads[i].backValue == 6);
        const int32_t part = toUpper ? upper : lower;
        LinkEvaluated(EvaluateNoteheadSegmentLink(h, part), kObjectNotehead, h, part);
    }
    // Runs and flags linked to the node numbered number are evaluated against both halves, lower
    // first; each half links only on a non-zero evaluation, so one, both or neither may link.
    for (int32_t i = 0; i < NodeAt(number)->linkCount; ++i) {
        const LinkNode* other = GetLinkTarget(NodeAt(number), i);
        const int32_t kind = other->kind;
        const int32_t index = other->index;
        if (kind == kObjectRun) {
            LinkEvaluated(EvaluateRunSegmentLink(index, lower), kind, index, lower);
            LinkEvaluated(EvaluateRunSegmentLink(index, upper), kind, index, upper);
        } else if (IsFlagSymbolKind(kind) != 0) {
            LinkEvaluated(EvaluateFlagSegmentLink(index, lower), kind, index, lower);
            LinkEvaluated(EvaluateFlagSegmentLink(index, upper), kind, index, upper);
        }
    }
}

void ShareNoteheadsBetweenSegments(LinkNode* node, void*) {
    if (node->kind != kObjectNotehead)
        return;
    const int32_t h = node->index;
    // u and d are the cheapest segments linked to the head with values 6 and 4; without both there
    // is nothing to share.
    const int32_t u = FindCheapestLinkedOfKind(kObjectSegment, 6, kObjectNotehead, h);
    const int32_t d = FindCheapestLinkedOfKind(kObjectSegment, 4, kObjectNotehead, h);
    if (u < 0 || d < 0)
        return;
    NoteheadLinkRecord headsD[kMaxLinkedNoteheads];
    NoteheadLinkRecord headsU[kMaxLinkedNoteheads];
    const int32_t nD = CollectLinkedNoteheads(FindLinkNode(kObjectSegment, d), headsD);
    const int32_t nU = CollectLinkedNoteheads(FindLinkNode(kObjectSegment, u), headsU);
    // Nothing to settle when neither stem has more than one head or either has none.
    if ((nD <= 1 && nU <= 1) || nD == 0 || nU == 0)
        return;
    const int32_t top = std::min(NoteheadRow(headsU[0].index), NoteheadRow(headsD[0].index));
    const int32_t bottom =
        std::max(NoteheadRow(headsU[nU - 1].index), NoteheadRow(headsD[nD - 1].index));
    // Both stems must reach 1.5 page spaces past the heads: with a page space of 20, t is 30, so u
    // starting at row 100 over a top head at row 125 ends the pairing.
    const int32_t t = PercentOfPageSpace(150);
    if (top - GetSegmentStart(u).y < t || GetSegmentEnd(d).y - bottom < t)
        return;
    bool consistent = true;
    // Consistent means every head of either stem has its cheapest 6-link to u or none and its
    // cheapest 4-link to d or none; the first mismatch ends both loops.
    for (const auto& [heads, count] : {std::pair{headsU, nU}, std::pair{headsD, nD}})
        for (int32_t i = 0; i < count && consistent; ++i) {
            const int32_t above =
                FindCheapestLinkedOfKind(kObjectSegment, 6, kObjectNotehead, heads[i].index);
            const int32_t below =
                FindCheapestLinkedOfKind(kObjectSegment, 4, kObjectNotehead, heads[i].index);
            consistent = (above < 0 || above == u) && (below < 0 || below == d);
        }
    if (consistent) {
        // Then u is shortened to its lowest head and d to its highest.
        RedistributeSharedNoteheads(headsD, nD, headsU, nU, kObjectSegment, d, kObjectSegment, u);
        RelinkEndNotehead(1, kObjectSegment, u);
        RelinkEndNotehead(0, kObjectSegment, d);
    } else {
        KeepCheaperLinks(headsU, nU, headsD, nD, kObjectSegment, d, kObjectSegment, u);
    }
}

// The top head stays with the stem above, the bottom one with the stem below; the others go to
// the stem they are linked to more cheaply.
void RedistributeSharedNoteheads(const NoteheadLinkRecord* headsD, int32_t countD,
                                 const NoteheadLinkRecord* headsU, int32_t countU, int32_t kindD,
                                 int32_t d, int32_t kindU, int32_t u) {
    // A head that is both u's first and d's last stays with u, the first test winning; equal costs
    // keep it with u too.
    for (int32_t iu = 0; iu < countU; ++iu) {
        const int32_t jd = Find(headsD, countD, headsU[iu].index);
        if (jd < 0)
            continue;
        if (iu == 0)
            UnlinkHead(headsU[iu], kindD, d);
        else if (jd == countD - 1)
            UnlinkHead(headsU[iu], kindU, u);
        else if (headsD[jd].cost < headsU[iu].cost)
            UnlinkHead(headsU[iu], kindU, u);
        else
            UnlinkHead(headsU[iu], kindD, d);
    }
}

void KeepCheaperLinks(const NoteheadLinkRecord* headsA, int32_t countA,
                      const NoteheadLinkRecord* headsB, int32_t countB, int32_t kindB, int32_t b,
                      int32_t kindA, int32_t a) {
    // Equal costs keep the head with a; heads only one list holds are left alone.
    for (int32_t i = 0; i < countA; ++i) {
        const int32_t k = Find(headsB, countB, headsA[i].index);
        if (k < 0)
            continue;
        if (headsB[k].cost < headsA[i].cost)
            UnlinkHead(headsA[i], kindA, a);
        else
            UnlinkHead(headsA[i], kindB, b);
    }
}

void RelinkEndNotehead(int32_t lowest, int32_t kind, int32_t segment) {
    NoteheadLinkRecord heads[kMaxLinkedNoteheads];
    LinkNode* node = FindLinkNode(kind, segment);
    const int32_t n = CollectLinkedNoteheads(node, heads);
    if (n == 0)
        return;
    // The end head is relinked at its old cost, the lowest with 6 and 10 and the end row, the
    // highest with 4 and 9 and the start row.
    const NoteheadLinkRecord& end = lowest != 0 ? heads[n - 1] : heads[0];
    UnlinkNodes(end.node, node);
    if (lowest != 0)
        LinkObjects(6, 10, end.cost, kObjectNotehead, end.index, kind, segment);
    else
        LinkObjects(4, 9, end.cost, kObjectNotehead, end.index, kind, segment);
    const int32_t row = NoteheadRow(end.index);
    if (lowest != 0)
        SetSegmentEndRow(segment, row);
    else
        SetSegmentStartRow(segment, row);
}

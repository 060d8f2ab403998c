/*
 * Deletes objects of the link graph that lack the links supporting them, and sets SupportChanged
 * whenever it deletes one. CheckObjectSupport is the per-node entry: userData points to an int32
 * removeObjects flag that is passed to every deletion, and the node's kind picks the rule.
 * Segments need an end head or a straddling head pair, and noteheads are checked against their
 * cheapest segment links. Runs may follow chains of neighbouring runs through FollowRunChain. The
 * helpers order a stem's heads by row and read link values as they stand.
 */
#include "engine/symbols/support_rules.h"

#include <algorithm>
#include <cstdlib>

#include "engine/core/engine_fault.h"
#include "engine/core/engine_state.h"
#include "engine/core/fixed_point.h"
#include "engine/core/stave_space_scale.h"
#include "engine/symbols/notehead_objects.h"
#include "engine/symbols/run_objects.h"
#include "engine/symbols/segment_objects.h"
#include "engine/symbols/stave_search_state.h"
#include "engine/symbols/symbol_list.h"

// Each deletion here sets it to 1, and nothing in this file clears it, so a caller watching for
// changes must reset it itself.
int32_t SupportChanged = 0;

namespace {

// FollowRunChain keeps at most 10 runs per level; later run links of the segment are not looked
// at.
constexpr int32_t kMaxChainCandidates = 10;
constexpr int32_t kChainDepth = 4;

void DeleteUnsupported(LinkNode* node, int32_t removeObjects) {
    DeleteLinkNode(node, removeObjects);
    SupportChanged = 1;
}

int32_t MiddleColumn(int32_t segment) {
    return (GetSegmentStart(segment).x + GetSegmentEnd(segment).x) / 2;
}

// A stem that holds nothing at one of its ends: no head pair, a stroke without gaps, an end free.
bool IsWeakSegment(const LinkNode* segment) {
    return HasStraddlingNoteheadPair(segment) == 0 && IsSegmentSolid(segment->index) != 0 &&
           SegmentHasFreeEnd(segment) != 0;
}

bool HasEndNotehead(const NoteheadLinkRecord* heads, int32_t count) {
    for (int32_t i = 0; i < count; ++i)
        if (heads[i].value == 9 || heads[i].value == 10)
            return true;
    return false;
}

// The row of a run's centre line at a column, rounded half away from zero.
int32_t RunRowAt(int32_t run, int32_t column) {
    // Example: ends (10, 100) and (30, 105) at column 12 give 5 x 2 / 20 = 0.5, rounded to 1, so
    // row 101; at column 8, -0.5 rounds to -1, so row 99.
    const EnginePoint a = GetRunObjectFirstEnd(run);
    const EnginePoint b = GetRunObjectSecondEnd(run);
    return a.y + int32_t(DivideRoundHalfAway(int64_t(b.y - a.y) * (column - a.x), b.x - a.x));
}

// Another head of the stem on the far side of it: linked with `wanted` and one pitch position
// away, or at the same position when the stem carries a straddling pair.
bool HasPartnerHead(const NoteheadLinkRecord* heads, int32_t count, int32_t wanted,
                    int32_t position, bool straddle) {
    for (int32_t i = 0; i < count; ++i) {
        if (heads[i].backValue != wanted)
            continue;
        const int32_t other = NoteheadPitchPosition(heads[i].index);
        if (std::abs(other - position) == 1 || (other == position && straddle))
            return true;
    }
    return false;
}

bool HasLinkOfKind(const LinkNode* node, int32_t kind, int32_t value) {
    return CheapestLinkOfKind(node, kind, value) != nullptr;
}

} // namespace

int32_t NoteheadRow(int32_t notehead) {
    return GetNoteheadRow(notehead);
}

int32_t NoteheadPitchPosition(int32_t notehead) {
    int32_t block[3];
    GetNoteheadRowBlock(notehead, block);
    return block[2];
}

int32_t CollectLinkedNoteheads(const LinkNode* node, NoteheadLinkRecord* out) {
    int32_t n = 0;
    // Only positive-cost links to noteheads are kept, up to kMaxLinkedNoteheads, so out must hold
    // that many; further heads are dropped.
    for (int32_t i = 0; i < node->linkCount && n < kMaxLinkedNoteheads; ++i) {
        const LinkEntry& entry = node->links[i];
        LinkNode* other = NodeAt(entry.other);
        if (entry.cost <= 0 || other->kind != kObjectNotehead)
            continue;
        out[n++] = {other->kind, other->index, other, entry.value, GetBackLinkValue(node, i),
                    entry.cost};
    }
    // A stable insertion sort: stems carry few heads.
    for (int32_t i = 1; i < n; ++i) {
        const NoteheadLinkRecord record = out[i];
        const int32_t row = NoteheadRow(record.index);
        int32_t j = i;
        for (; j > 0 && NoteheadRow(out[j - 1].index) > row; --j)
            out[j] = out[j - 1];
        out[j] = record;
    }
    return n;
}

int32_t NoteheadPairStraddles(int32_t segment, int32_t head1, int32_t head2) {
    const int32_t middle = MiddleColumn(segment);
    const int32_t c1 = (GetNoteheadLeft(head1) + GetNoteheadRight(head1)) / 2;
    const int32_t c2 = (GetNoteheadLeft(head2) + GetNoteheadRight(head2)) / 2;
    const int32_t p1 = NoteheadPitchPosition(head1);
    const int32_t p2 = NoteheadPitchPosition(head2);
    // Order matters: head1 must lie left of the stem's middle and head2 right of it, with head2's
    // position equal to head1's or one more. Example: middle 200, head1 at centre 190 and position
    // 3, head2 at 210 and position 4 gives 1; swapped, the result is 0.
    return c1 < middle && c2 > middle && (p2 == p1 || p2 == p1 + 1) ? 1 : 0;
}

int32_t HasStraddlingNoteheadPair(const LinkNode* segment) {
    // Most stems have a head at an end: that answers without collecting the heads.
    for (int32_t i = 0; i < segment->linkCount; ++i) {
        const LinkEntry& entry = segment->links[i];
        if (entry.cost > 0 && (entry.value == 9 || entry.value == 10) &&
            NodeAt(entry.other)->kind == kObjectNotehead)
            return 0;
    }
    NoteheadLinkRecord heads[kMaxLinkedNoteheads];
    const int32_t n = CollectLinkedNoteheads(segment, heads);
    if (HasEndNotehead(heads, n))
        return 0;
    // Every ordered pair is tried, because NoteheadPairStraddles tests only one order.
    for (int32_t i = 0; i < n; ++i)
        for (int32_t j = 0; j < n; ++j)
            if (i != j && NoteheadPairStraddles(segment->index, heads[i].index, heads[j].index))
                return 1;
    return 0;
}

int32_t IsSegmentAboveNotehead(int32_t row, const LinkNode* segment) {
    // For link values 10 and 9 separately, the nearest head by GetNoteheadDistance is kept; on a
    // tie the first one seen wins.
    int32_t best10 = -1, best9 = -1, d10 = 0, d9 = 0;
    for (int32_t i = 0; i < segment->linkCount; ++i) {
        const LinkEntry& entry = segment->links[i];
        const LinkNode* other = NodeAt(entry.other);
        if (other->kind != kObjectNotehead || (entry.value != 9 && entry.value != 10))
            continue;
        const int32_t d = GetNoteheadDistance(other->index);
        int32_t& best = entry.value == 10 ? best10 : best9;
        int32_t& bestDistance = entry.value == 10 ? d10 : d9;
        if (best < 0 || d < bestDistance) {
            best = other->index;
            bestDistance = d;
        }
    }
    // A value-10 head means above unless a value-9 head is as near or nearer; a value-9 head alone
    // means not above.
    if (best10 >= 0)
        return best9 < 0 || d10 < d9 ? 1 : 0;
    if (best9 >= 0)
        return 0;
    // With neither value, the stem's middle row is compared with row, and a smaller middle row
    // counts as above.
    const int32_t middle =
        (GetSegmentStart(segment->index).y + GetSegmentEnd(segment->index).y) / 2;
    return middle < row ? 1 : 0;
}

int32_t HasSegmentsAboveAndBelow(const LinkNode* notehead) {
    const int32_t row = NoteheadRow(notehead->index);
    bool above = false, below = false;
    // Every segment link counts, whatever its cost; the result is 1 only when both sides are
    // found.
    for (int32_t i = 0; i < notehead->linkCount; ++i) {
        const LinkNode* other = NodeAt(notehead->links[i].other);
        if (other->kind != kObjectSegment)
            continue;
        if (IsSegmentAboveNotehead(row, other) != 0)
            above = true;
        else
            below = true;
    }
    return above && below ? 1 : 0;
}

int32_t SegmentHasFreeEnd(const LinkNode* node) {
    bool first = false, second = false;
    for (int32_t i = 0; i < node->linkCount; ++i) {
        const int32_t value = node->links[i].value;
        first = first || value == 1 || value == 9;
        second = second || value == 3 || value == 10;
    }
    // Links of any kind and cost count. The result is 0 only when some link has value 1 or 9 and
    // some link has value 3 or 10; a node with no links gives 1.
    return first && second ? 0 : 1;
}

int32_t HasLongRunLink(const LinkNode* node) {
    for (int32_t i = 0; i < node->linkCount; ++i) {
        const LinkNode* other = NodeAt(node->links[i].other);
        if (node->links[i].cost > 0 && other->kind == kObjectRun &&
            GetRunObjectFlag(other->index) == 0)
            return 1;
    }
    return 0;
}

void CheckNoteheadSupport(LinkNode* node, int32_t removeObjects) {
    const int32_t h = node->index;
    const int32_t type = GetNoteheadType(h);
    if (type != 0 && type != 1 && type != 4)
        return;
    // The cheapest value-4 and value-6 segment links are the stems that get checked; a head with
    // neither link is deleted.
    const LinkNode* below = CheapestLinkOfKind(node, kObjectSegment, 4);
    const LinkNode* above = CheapestLinkOfKind(node, kObjectSegment, 6);
    if (below == nullptr && above == nullptr) {
        DeleteUnsupported(node, removeObjects);
        return;
    }
    const int32_t row = NoteheadRow(h);
    const int32_t position = NoteheadPitchPosition(h);
    const bool shape4 = type == 4;
    NoteheadLinkRecord heads[kMaxLinkedNoteheads];
    // A stem linked below the head that in fact stands above it (or the reverse) holds the head
    // only as the far one of a pair of heads on either side of it.
    if (below != nullptr) {
        const LinkNode* stem = below;
        const bool straddle = HasStraddlingNoteheadPair(stem) != 0;
        const int32_t n = CollectLinkedNoteheads(stem, heads);
        // A value-4 stem reported above the head keeps it only if the stem has a partner head with
        // back value 6; a type-4 head is deleted in that case whatever its partners.
        if (IsSegmentAboveNotehead(row, stem) != 0 &&
            (n == 0 || !HasPartnerHead(heads, n, 6, position, straddle) || shape4)) {
            DeleteUnsupported(node, removeObjects);
            return;
        }
    }
    if (above == nullptr)
        return;
    const LinkNode* stem = above;
    // A value-6 stem above the head keeps it outright. One below needs a partner head with back
    // value 4, and in that case a type-4 head is always deleted.
    if (IsSegmentAboveNotehead(row, stem) != 0)
        return;
    const bool straddle = HasStraddlingNoteheadPair(stem) != 0;
    const int32_t n = CollectLinkedNoteheads(stem, heads);
    if (n == 0 || !HasPartnerHead(heads, n, 4, position, straddle) || shape4)
        DeleteUnsupported(node, removeObjects);
}

int32_t FollowRunChain(const LinkNode* run, const LinkNode* segment, int32_t value, int32_t back,
                       int32_t depth) {
    // Recursion passes on only runs with a nonzero flag, because a zero flag returns earlier, so
    // this check holds at every level.
    EngineCheck(run != nullptr && segment != nullptr && run->kind == kObjectRun &&
                GetRunObjectFlag(run->index) != 0 && (value == 4 || value == 6));
    if (depth <= 0)
        return 0;
    const EnginePoint e =
        value == 4 ? GetRunObjectFirstEnd(run->index) : GetRunObjectSecondEnd(run->index);
    const int32_t mx = MiddleColumn(segment->index);
    const int32_t near = PercentOfPageSpace(80);
    const int32_t least = PercentOfPageSpace(50);
    const int32_t most = PercentOfPageSpace(150);
    const LinkNode* candidates[kMaxChainCandidates];
    int32_t count = 0;
    for (int32_t i = 0; i < segment->linkCount && count < kMaxChainCandidates; ++i) {
        const LinkEntry& entry = segment->links[i];
        const LinkNode* other = NodeAt(entry.other);
        if (entry.cost <= 0 || other->kind != kObjectRun || other == run)
            continue;
        const int32_t yr = RunRowAt(other->index, mx);
        // Back 1 keeps runs whose row at the stem's middle is at most e's row, and back 3 those at
        // least e's row; other back values keep both sides.
        if ((back == 1 && e.y < yr) || (back == 3 && e.y > yr))
            continue;
        const int32_t gap = std::abs(e.y - yr);
        // The run's end must lie within PercentOfPageSpace(80) columns of the stem's middle, with
        // a vertical gap from PercentOfPageSpace(50) to PercentOfPageSpace(150).
        if (std::abs(e.x - mx) < near && gap >= least && gap <= most)
            candidates[count++] = other;
    }
    // A neighbour whose flag is 0 ends the chain with success; only when no neighbour has one is
    // each followed one level deeper.
    for (int32_t i = 0; i < count; ++i)
        if (GetRunObjectFlag(candidates[i]->index) == 0)
            return 1;
    for (int32_t i = 0; i < count; ++i)
        if (FollowRunChain(candidates[i], segment, value, back, depth - 1) != 0)
            return 1;
    return 0;
}

void CheckRunSupport(LinkNode* node, int32_t removeObjects) {
    const int32_t r = node->index;
    const bool shortClass = GetRunObjectFlag(r) != 0;
    bool drop = false, cheap = false, has6 = false, has4 = false, found = false;
    for (int32_t i = 0; i < node->linkCount; ++i) {
        const LinkEntry& entry = node->links[i];
        const LinkNode* segment = NodeAt(entry.other);
        if (entry.cost <= 0 || segment->kind != kObjectSegment)
            continue;
        if (IsWeakSegment(segment))
            drop = true;
        cheap = entry.cost < 256;
        const int32_t v = entry.value;
        const int32_t back = GetBackLinkValue(node, i);
        has6 = has6 || v == 6;
        has4 = has4 || v == 4;
        // The chain is followed only for runs with a nonzero flag, and only until one link finds
        // it.
        if (shortClass && (v == 4 || v == 6) && !found)
            found = FollowRunChain(node, segment, v, back, kChainDepth) != 0;
    }
    const int32_t length = GetRunObjectSecondEnd(r).x - GetRunObjectFirstEnd(r).x;
    // Example: with PageStaveSpace 20480 and PageLineThickness 2048, a long run must also be
    // thicker than 4096 + 2048 = 6144.
    const bool isLong = length > PercentOfPageSpace(250) && cheap &&
                        GetRunObjectDistance(r) < 256 &&
                        GetRunObjectThickness(r) > PageStaveSpace / 5 + PageLineThickness;
    // The run is deleted when no link has value 4 or 6; when its flag is 0, it lacks one of the
    // two values and is not long; or when its flag is nonzero and no chain was found.
    if ((!has6 && !has4) || (!shortClass && !(has6 && has4) && !isLong) || (shortClass && !found))
        drop = true;
    if (drop)
        DeleteUnsupported(node, removeObjects);
}

void CheckObjectSupport(LinkNode* node, void* userData) {
    // userData must point to an int32_t; it is read once and passed to every deletion.
    const int32_t removeObjects = *static_cast<const int32_t*>(userData);
    const int32_t kind = node->kind;
    NoteheadLinkRecord heads[kMaxLinkedNoteheads];
    switch (kind) {
    case kObjectSegment: {
        const int32_t n = CollectLinkedNoteheads(node, heads);
        // A segment stays when a linked head has value 9 or 10, or when two linked heads straddle
        // it.
        if (!HasEndNotehead(heads, n) && HasStraddlingNoteheadPair(node) == 0)
            DeleteUnsupported(node, removeObjects);
        return;
    }
    case kObjectNotehead:
        CheckNoteheadSupport(node, removeObjects);
        return;
    case kObjectRun:
        CheckRunSupport(node, removeObjects);
        return;
    case kObjectShortLine: {
        // A short line stays with one positive-cost link to a notehead, or to another short line
        // with value 7.
        for (int32_t i = 0; i < node->linkCount; ++i) {
            const LinkEntry& entry = node->links[i];
            const int32_t other = NodeAt(entry.other)->kind;
            if (entry.cost > 0 &&
                (other == kObjectNotehead || (other == kObjectShortLine && entry.value == 7)))
                return;
        }
        DeleteUnsupported(node, removeObjects);
        return;
    }
    default:
        break;
    }
    // Kind 140 needs both a barline link and a link to a kind-140 object.
    if (kind == 140) {
        if (!HasLinkOfKind(node, kObjectBarline, kAnyLinkValue) ||
            !HasLinkOfKind(node, 140, kAnyLinkValue))
            DeleteUnsupported(node, removeObjects);
    } else if (kind == 150) {
        // Kind 150 stays while FindCheapestHeadOrClefLink finds a link; a negative kind means none
        // was found.
        if (FindCheapestHeadOrClefLink(kind, node->index).kind < 0)
            DeleteUnsupported(node, removeObjects);
    } else if (IsCode100Kind(kind) != 0) {
        if (!HasLinkOfKind(node, kObjectNotehead, kAnyLinkValue) &&
            !HasLinkOfKind(node, kObjectSegment, kAnyLinkValue))
            DeleteUnsupported(node, removeObjects);
    } else if (IsFlagSymbolKind(kind) != 0) {
        // Flag symbol kinds are deleted at the first positive-cost link to a weak segment; any
        // other kind is left as it is.
        for (int32_t i = 0; i < node->linkCount; ++i) {
            const LinkNode* other = NodeAt(node->links[i].other);
            if (node->links[i].cost > 0 && other->kind == kObjectSegment && IsWeakSegment(other)) {
                DeleteUnsupported(node, removeObjects);
                return;
            }
        }
    }
}

// The queries of the link store: an object's cheapest and listed links, the link helpers of the
// stem, beam and flag stages, the centre and stave position of objects of every kind, and the
// predicates on symbol codes that the passes use as link filters.

#include <algorithm>

#include "engine/core/engine_fault.h"
#include "engine/core/object_shapes.h"
#include "engine/symbols/band_objects.h"
#include "engine/symbols/barline_candidates.h"
#include "engine/symbols/engine_staves.h"
#include "engine/symbols/link_store.h"
#include "engine/symbols/notehead_objects.h"
#include "engine/symbols/run_objects.h"
#include "engine/symbols/segment_objects.h"
#include "engine/symbols/short_lines.h"
#include "engine/symbols/symbol_list.h"
#include "engine/symbols/text_line_lists.h"

namespace {

// Linked symbols counted per flag code; more of one code are not seen.
constexpr int32_t kMaxFlagsPerCode = 5;
// The number of flag codes examined from the first of a series, and the cap on the count returned.
constexpr int32_t kMaxFlags = 4;

// Both ends included.
bool InRange(int32_t kind, int32_t first, int32_t last) {
    return kind >= first && kind <= last;
}

// Integer halves, truncated toward zero: rows 3 and 6 give 4. EnginePoint holds y before x.
EnginePoint Mean(EnginePoint a, EnginePoint b) {
    return {(a.y + b.y) / 2, (a.x + b.x) / 2};
}

EnginePoint BoxCentre(const EngineBox& box) {
    return {(box.top + box.bottom) / 2, (box.left + box.right) / 2};
}

// Adapts the flag test to LinkPredicate; object index and link value are ignored.
int32_t IsFlagLink(int32_t kind, int32_t, int32_t) {
    return IsFlagSymbolKind(kind);
}

int32_t IsHeadOrClefLink(int32_t kind, int32_t, int32_t) {
    return IsNoteheadOrClefKind(kind);
}

} // namespace

// Entries of zero or negative cost are skipped. Only a strictly cheaper entry replaces the best,
// so the earlier of equal costs wins, and the predicate is asked only for entries cheaper than the
// best so far. Returns {-1, -1} when nothing matches; an object with no node faults in
// FindLinkNode.
LinkedObject FindCheapestLink(LinkPredicate predicate, int32_t kind, int32_t index) {
    const LinkNode* node = FindLinkNode(kind, index);
    LinkedObject best = {-1, -1};
    int32_t bestCost = 0;
    for (int32_t i = 0; i < node->linkCount; ++i) {
        const LinkEntry& entry = node->links[i];
        if (entry.cost <= 0 || (best.kind >= 0 && entry.cost >= bestCost))
            continue;
        const LinkNode* other = NodeAt(entry.other);
        if (predicate(other->kind, other->index, entry.value) != 0) {
            best = {other->kind, other->index};
            bestCost = entry.cost;
        }
    }
    return best;
}

// Same choice as FindCheapestLink, filtered by the partner's kind and, unless value is
// kAnyLinkValue, by the link value; nullptr when none matches.
LinkNode* CheapestLinkOfKind(const LinkNode* node, int32_t kind, int32_t value) {
    LinkNode* best = nullptr;
    int32_t bestCost = 0;
    for (int32_t i = 0; i < node->linkCount; ++i) {
        const LinkEntry& entry = node->links[i];
        if (entry.cost <= 0 || (value != kAnyLinkValue && entry.value != value) ||
            (best != nullptr && entry.cost >= bestCost))
            continue;
        LinkNode* other = NodeAt(entry.other);
        if (other->kind == kind) {
            best = other;
            bestCost = entry.cost;
        }
    }
    return best;
}

int32_t FindCheapestLinkedOfKind(int32_t kind, int32_t value, int32_t objectKind,
                                 int32_t objectIndex) {
    const LinkNode* best = CheapestLinkOfKind(FindLinkNode(objectKind, objectIndex), kind, value);
    return best != nullptr ? best->index : -1;
}

// Partners in link order, skipping entries of zero or negative cost; once max are found the rest
// are dropped, so out must hold max entries.
int32_t GetLinkedOfKind(int32_t kind, int32_t* out, int32_t max, int32_t objectKind,
                        int32_t objectIndex) {
    const LinkNode* node = FindLinkNode(objectKind, objectIndex);
    int32_t n = 0;
    for (int32_t i = 0; i < node->linkCount && n < max; ++i) {
        const LinkEntry& entry = node->links[i];
        if (entry.cost <= 0)
            continue;
        const LinkNode* other = NodeAt(entry.other);
        if (other->kind == kind)
            out[n++] = other->index;
    }
    return n;
}

// The callers' arrays must hold 10, 10 and 40 indices for these three helpers.
int32_t GetLinkedNoteheadsOfSegment(int32_t segment, int32_t* out) {
    return GetLinkedOfKind(kObjectNotehead, out, 10, kObjectSegment, segment);
}

int32_t GetLinkedRunsOfSegment(int32_t segment, int32_t* out) {
    return GetLinkedOfKind(kObjectRun, out, 10, kObjectSegment, segment);
}

int32_t GetLinkedSegmentsOfRun(int32_t run, int32_t* out) {
    return GetLinkedOfKind(kObjectSegment, out, 40, kObjectRun, run);
}

// The link value sought is 6 when upper is non-zero, else 4; -1 when the head has no such link.
int32_t FindSegmentOfNotehead(int32_t notehead, int32_t upper) {
    return FindCheapestLinkedOfKind(kObjectSegment, upper != 0 ? 6 : 4, kObjectNotehead, notehead);
}

// The series of the cheapest flag decides; each of its codes counts its flags, five symbols at
// most per code.
int32_t CountSegmentFlags(int32_t segment) {
    const LinkedObject cheapest = FindCheapestLink(IsFlagLink, kObjectSegment, segment);
    if (cheapest.kind < 0)
        return 0;
    // Codes first to first+3 count 1 to 4 flags per symbol: one symbol of first+1 gives 2, one of
    // first and one of first+2 give 4. Flags of the other series are not counted.
    const int32_t first = IsFlagSeriesAKind(cheapest.kind) != 0 ? 61 : 71;
    int32_t found[kMaxFlagsPerCode];
    int32_t flags = 0;
    for (int32_t k = 0; k < kMaxFlags; ++k)
        flags +=
            (k + 1) * GetLinkedOfKind(first + k, found, kMaxFlagsPerCode, kObjectSegment, segment);
    // Up to five symbols of one code can push the sum past kMaxFlags, so it is capped.
    return std::min(flags, kMaxFlags);
}

// Cheapest link to a notehead or to a symbol of codes 40 to 47.
LinkedObject FindCheapestHeadOrClefLink(int32_t kind, int32_t index) {
    return FindCheapestLink(IsHeadOrClefLink, kind, index);
}

// Noteheads and short lines take their row and mid column, text and lyric words their box centre;
// any other kind must be a symbol code and takes its symbol box centre, else an engine fault.
EnginePoint GetObjectCentre(int32_t kind, int32_t index) {
    switch (kind) {
    case kObjectSegment:
        return Mean(GetSegmentStart(index), GetSegmentEnd(index));
    case kObjectNotehead:
        return {GetNoteheadRow(index), (GetNoteheadLeft(index) + GetNoteheadRight(index)) / 2};
    case kObjectRun:
        return Mean(GetRunObjectFirstEnd(index), GetRunObjectSecondEnd(index));
    case kObjectBand:
        return Mean(GetBandFirstPoint(index), GetBandSecondPoint(index));
    case kObjectBarline:
        return Mean(GetBarlineTop(index), GetBarlineBottom(index));
    case kObjectShortLine:
        return {GetShortLineRow(index),
                (GetShortLineFirstColumn(index) + GetShortLineEndColumn(index)) / 2};
    case kObjectTextWord:
    case kObjectLyricWord: {
        EngineBox box = {};
        if (kind == kObjectTextWord)
            GetTextWordBox(index, &box);
        else
            GetLyricWordBox(index, &box);
        return BoxCentre(box);
    }
    default:
        EngineCheck(IsSymbolCode(kind) != 0);
        return BoxCentre(GetSymbolBox(index));
    }
}

// The row is the symbol's anchor, not its box centre; the column is the box middle. With no staves
// it returns stave -1 without locating anything.
SymbolStavePosition GetSymbolStavePosition(int32_t index) {
    const EngineBox box = GetSymbolBox(index);
    const int32_t row = GetSymbolAnchorY(index);
    const int32_t column = (box.left + box.right) / 2;
    if (GetEngineStaveCount() == 0)
        return {-1, 10, 0};
    const int32_t stave = FindNearestEngineStave(row, column);
    const StavePlace place = LocateOnEngineStave(row, column, stave);
    return {place.stave, place.position, place.remainder};
}

// A C clef sits on the line nearest its centre; an odd position moves to the line on the side
// of the remainder.
SymbolStavePosition GetFixedSymbolPosition(int32_t index) {
    const int32_t code = GetSymbolType(index);
    EngineCheck(IsFixedPositionKind(code) != 0);
    const EnginePoint centre = BoxCentre(GetSymbolBox(index));
    const int32_t stave = FindNearestEngineStave(centre.y, centre.x);
    // Codes 80 and 81 take positions 2 and -2 on the nearest stave whatever their height.
    if (code == 80)
        return {stave, 2, 0};
    if (code == 81)
        return {stave, -2, 0};
    const StavePlace place = LocateOnEngineStave(centre.y, centre.x, stave);
    int32_t position = place.position;
    // Works for negative positions too, since -3 % 2 is -1. Example: position 3 with remainder 5
    // becomes 4, with remainder 0 becomes 2. The returned remainder is always 0.
    if (position % 2 != 0)
        position += place.remainder > 0 ? 1 : -1;
    return {stave, position, 0};
}

int32_t IsFlagSymbolKind(int32_t kind) {
    return InRange(kind, 61, 64) || InRange(kind, 71, 74) ? 1 : 0;
}

int32_t IsFlagSeriesAKind(int32_t kind) {
    return InRange(kind, 61, 64) ? 1 : 0;
}

int32_t IsFlagSeriesBKind(int32_t kind) {
    return InRange(kind, 71, 74) ? 1 : 0;
}

int32_t IsNoteheadOrClefKind(int32_t kind) {
    return kind == kObjectNotehead || InRange(kind, 40, 47) ? 1 : 0;
}

// Unlike IsNoteheadOrClefKind, stops at 46 and adds the 700, 710 and 720 series, seven codes each.
int32_t IsClefFamilyKind(int32_t kind) {
    return InRange(kind, 40, 46) || InRange(kind, 700, 706) || InRange(kind, 710, 716) ||
                   InRange(kind, 720, 726)
               ? 1
               : 0;
}

int32_t IsFixedPositionKind(int32_t kind) {
    return InRange(kind, 80, 82) ? 1 : 0;
}

int32_t IsCode90Kind(int32_t kind) {
    return InRange(kind, 90, 96) ? 1 : 0;
}

int32_t IsCode100Kind(int32_t kind) {
    return InRange(kind, 100, 110) || InRange(kind, 120, 122) ? 1 : 0;
}

int32_t IsCode140Kind(int32_t kind) {
    return kind == 140 ? 1 : 0;
}

int32_t IsCode490OrHighKind(int32_t kind) {
    return kind == 490 || kind == 491 || InRange(kind, 1001, 1999) ? 1 : 0;
}

int32_t IsCodeSeries500Kind(int32_t kind) {
    return InRange(kind, 500, 507) ? 1 : 0;
}

int32_t IsCodeSeries510Kind(int32_t kind) {
    return InRange(kind, 510, 517) ? 1 : 0;
}

int32_t IsCodeSeries500Or510Kind(int32_t kind) {
    // Both tests give 0 or 1, so the bitwise or does too.
    return IsCodeSeries500Kind(kind) | IsCodeSeries510Kind(kind);
}

int32_t FlagCountOfCode(int32_t code) {
    EngineCheck(IsFlagSymbolKind(code) != 0);
    // The flag count is the last digit: 63 gives 3, 72 gives 2.
    return code % 10;
}

int32_t HasUprightNoteheadOutline(int32_t notehead) {
    const int32_t type = GetNoteheadType(notehead);
    return type == 0 || type == 1 || type == 4 ? 1 : 0;
}

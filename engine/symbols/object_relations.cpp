/*
 * Geometry tests that decide whether two recognised objects belong together. Each test reads
 * boxes, stave positions or stroke ends and answers an ObjectRelation of two roles and a cost,
 * without changing any list. Most tests first filter a pair with hard windows measured in page or
 * stave spaces. They then turn the remaining offsets into a cost with ToleranceCost or a segment
 * cost helper, and keep the pair only while that cost stays within kWeakestRelation. Failed pairs
 * answer InitRelation, and the crossing tests answer CrossingRelation instead of a cost.
 */
#include "engine/symbols/object_relations.h"

#include <algorithm>
#include <cstdlib>

#include "engine/core/engine_fault.h"
#include "engine/core/fixed_point.h"
#include "engine/core/plane_geometry.h"
#include "engine/symbols/barline_candidates.h"
#include "engine/symbols/engine_staves.h"
#include "engine/symbols/link_store.h"
#include "engine/symbols/notehead_objects.h"
#include "engine/symbols/run_objects.h"
#include "engine/symbols/segment_objects.h"
#include "engine/symbols/short_lines.h"
#include "engine/symbols/stave_scaling.h"
#include "engine/symbols/symbol_list.h"

namespace {

bool Within(int32_t v, int32_t low, int32_t high) {
    return v >= low && v <= high;
}

int32_t CentreX(const EngineBox& box) {
    return (box.left + box.right) / 2;
}
int32_t CentreY(const EngineBox& box) {
    return (box.top + box.bottom) / 2;
}

ObjectRelation Attached(int32_t cost) {
    return {kRoleAttached, kRoleAttached, cost};
}

// Bounds-checks the index against Noteheads.count before returning a reference into the array, so
// every notehead test faults on a bad index instead of reading past it.
const NoteheadObject& Head(int32_t index) {
    CheckEngineIndex(index, Noteheads.count);
    return Noteheads.objects[index];
}

// Floors the percentage at 1, so no window or tolerance derived from it is ever zero, even on a
// tiny stave space.
int32_t StavePercent(int32_t stave, int32_t p) {
    return std::max(PercentOfStaveSpace(stave, p), 1);
}

// EnginePoint is built as {y, x}, so every brace initialiser in this file puts the row first.
EnginePoint Middle(EnginePoint a, EnginePoint b) {
    return {(a.y + b.y) / 2, (a.x + b.x) / 2};
}

// The first key-signature accidental's position after a clef; 99 when the clef takes none.
int32_t RequiredKeyPosition(int32_t clefCode, int32_t clefLine, bool sharps) {
    // Codes 80 and 81 answer fixed positions whatever the line. Any code other than 80, 81 or 82
    // answers 99, which no real position matches.
    if (clefCode == 80)
        return sharps ? -4 : 0;
    if (clefCode == 81)
        return sharps ? -2 : 2;
    if (clefCode != 82)
        return 99;
    // The row is chosen by the clef line, and the column is 0 when sharps is set, 1 otherwise. For
    // example, code 82 on line -2 reads row (-2 + 4) / 2 = 1, answering 2 with sharps and -1
    // without.
    static constexpr int32_t kCClef[5][2] = {{0, -3}, {2, -1}, {-3, 1}, {-1, 3}, {1, -2}};
    // Only even lines from -4 to 4 index the table; odd or out-of-range lines answer 99 instead of
    // reading outside it.
    if (clefLine < -4 || clefLine > 4 || (clefLine & 1) != 0)
        return 99;
    return kCClef[(clefLine + 4) / 2][sharps ? 0 : 1];
}

// The signed column of a point right of the line through two points (any length).
int32_t RightOfLine(EnginePoint point, EnginePoint lower, EnginePoint upper) {
    const PlanePoint p = {point.x, point.y};
    const PlaneSegment line = {lower.x, lower.y, upper.x, upper.y};
    return SignedLineDistance(&p, &line);
}

// The segment's end moved a stave space further out, away from its other end.
EnginePoint Extended(EnginePoint end, EnginePoint other, int32_t reach) {
    const PlanePoint a = {end.x, end.y};
    const PlanePoint b = {other.x, other.y};
    const int32_t length = PointDistance(&a, &b);
    // A zero-length segment has no direction, so the end is pushed straight up by reach rows
    // instead of dividing by zero.
    if (length == 0)
        return {end.y - reach, end.x};
    // Moves each coordinate by reach times its share of the end-to-end difference over the length,
    // widened to 64 bits before multiplying and rounded half away from zero. End at row 0, column
    // 0, other at row 30, column 40, length 50 and reach 10 give row -6, column -8.
    return {end.y + int32_t(DivideRoundHalfAway(int64_t{end.y - other.y} * reach, length)),
            end.x + int32_t(DivideRoundHalfAway(int64_t{end.x - other.x} * reach, length))};
}

// Callers in this file keep only results from 0 to 1024, counted from from towards to.
int32_t Projection(EnginePoint point, EnginePoint from, EnginePoint to) {
    const PlanePoint p = {point.x, point.y};
    const PlaneSegment line = {from.x, from.y, to.x, to.y};
    return ProjectOnSegment(&p, &line);
}

} // namespace

// Codes 500 to 507 are passed as the sharps case and other codes as the flats case. Answers 1 only
// when the table position equals the given one, so a clef that takes no key (99) never matches.
int32_t KeySignatureStartsAt(int32_t clefCode, int32_t keyCode, int32_t clefLine,
                             int32_t position) {
    return RequiredKeyPosition(clefCode, clefLine, Within(keyCode, 500, 507)) == position ? 1 : 0;
}

ObjectRelation TestKeySignatureAfterClef(int32_t keySignature, int32_t clef) {
    const SymbolStavePosition key = GetSymbolStavePosition(keySignature);
    const SymbolStavePosition line = GetFixedSymbolPosition(clef);
    // The key signature must have a stave (non-negative) and share it with the clef's fixed
    // position.
    if (key.stave < 0 || key.stave != line.stave)
        return InitRelation();
    const int32_t gap = GetSymbolBox(keySignature).left - GetSymbolBox(clef).right;
    // The key may overlap the clef by up to one page space or start up to six page spaces right of
    // it.
    if (!Within(gap, -PageSpacePercent(100), PageSpacePercent(600)))
        return InitRelation();
    if (KeySignatureStartsAt(GetSymbolType(clef), GetSymbolType(keySignature), line.position,
                             key.position) == 0)
        return InitRelation();
    // Every pair passing the three checks gets the same cost of 400; the distances only filter.
    return Attached(400);
}

ObjectRelation TestRepeatDotAtBarline(int32_t dot, int32_t barline) {
    const int32_t x = CentreX(GetSymbolBox(dot));
    const int32_t centre = (GetBarlineTop(barline).x + GetBarlineBottom(barline).x) / 2;
    // The barline's width is GetBarlineWidth divided by 1024, centred on the mean column of its
    // top and bottom ends to give a left and right edge.
    const int32_t width = GetBarlineWidth(barline) / 1024;
    const int32_t left = centre - width / 2;
    const int32_t right = left + width;
    const int32_t reach = PageSpacePercent(120);
    // The dot matches when its centre column is within 1.2 page spaces of either edge, on either
    // side.
    if (std::abs(x - left) <= reach || std::abs(x - right) <= reach)
        return Attached(200);
    return InitRelation();
}

ObjectRelation TestRepeatDotPair(int32_t first, int32_t second) {
    const EngineBox a = GetSymbolBox(first);
    const EngineBox b = GetSymbolBox(second);
    // Tolerances come from the stave nearest the pair's midpoint.
    const int32_t row = (CentreY(a) + CentreY(b)) / 2;
    const int32_t column = (CentreX(a) + CentreX(b)) / 2;
    const int32_t dy = std::abs(CentreY(a) - CentreY(b));
    const int32_t dx = std::abs(CentreX(a) - CentreX(b));
    // The dots must be 75% to 125% of a stave space apart vertically and within 20% horizontally,
    // so they stand one above the other.
    if (Within(dy, NearestStavePercent(row, column, 75), NearestStavePercent(row, column, 125)) &&
        dx <= NearestStavePercent(row, column, 20))
        return Attached(kWeakestRelation);
    return InitRelation();
}

ObjectRelation TestDotAfterSymbol(int32_t dot, int32_t symbol) {
    const EngineBox d = GetSymbolBox(dot);
    const EngineBox s = GetSymbolBox(symbol);
    // A dot whose right edge is left of the symbol's right edge is never after it.
    if (d.right < s.right)
        return InitRelation();
    // The vertical offset is taken between the two centres, the horizontal one as the gap from the
    // symbol's right edge to the dot's left edge.
    const int32_t cost = ToleranceCost(CentreY(d) - CentreY(s), PageSpacePercent(75),
                                       d.left - s.right, PageSpacePercent(100));
    return cost <= kWeakestRelation ? Attached(cost) : InitRelation();
}

ObjectRelation TestMarkAtStemEnd(int32_t mark, int32_t segment) {
    const int32_t code = GetSymbolType(mark);
    // Codes 111 to 119 never attach to a stem end.
    if (Within(code, 111, 119))
        return InitRelation();
    const EngineBox box = GetSymbolBox(mark);
    const EnginePoint first = GetSegmentStart(segment);
    const EnginePoint second = GetSegmentEnd(segment);
    const EnginePoint middle = Middle(first, second);
    const int32_t toleranceY = NearestStavePercent(middle.y, middle.x, 150);
    // Codes 101, 104 and 105 are expected on the stem's column with a 30% tolerance. Other codes
    // are expected 75% of a stave space to the side, with 40%.
    const bool onStem = code == 101 || code == 104 || code == 105;
    const int32_t toleranceX = NearestStavePercent(middle.y, middle.x, onStem ? 30 : 40);
    const int32_t aside = onStem ? 0 : NearestStavePercent(middle.y, middle.x, 75);
    const int32_t x = CentreX(box);
    // Cost a compares the mark's bottom with the first end, expected left of it by aside. Cost b
    // compares its top with the second end, expected right by aside.
    const int32_t a =
        ToleranceCost(box.bottom - first.y, toleranceY, x - (first.x - aside), toleranceX);
    const int32_t b =
        ToleranceCost(box.top - second.y, toleranceY, x - (second.x + aside), toleranceX);
    ObjectRelation relation = InitRelation();
    // When both ends qualify, b overwrites a, so the second end's cost is answered; both cases
    // give the same roles.
    if (a < kWeakestRelation)
        relation = {kRoleNearSecondEnd, kRoleNearFirstEnd, a};
    if (b < kWeakestRelation)
        relation = {kRoleNearSecondEnd, kRoleNearFirstEnd, b};
    return relation;
}

ObjectRelation TestMarkAtNotehead(int32_t mark, int32_t notehead) {
    const int32_t code = GetSymbolType(mark);
    const EngineBox box = GetSymbolBox(mark);
    const NoteheadObject& head = Head(notehead);
    const int32_t y = CentreY(box);
    const int32_t x = CentreX(box);
    // These codes are accepted only with their centre row not greater than the head's row, the
    // next list only with it not smaller. Other codes may lie on either side.
    const bool aboveOnly = code == 102 || code == 104 || code == 107 || code == 109 ||
                           code == 110 || Within(code, 120, 122);
    const bool belowOnly = code == 103 || code == 105 || code == 108;
    if ((aboveOnly && y > head.row) || (belowOnly && y < head.row))
        return InitRelation();
    const int32_t stave = head.stave;
    const int32_t space = StavePercent(stave, 100);
    const int32_t dx = x - (head.left + head.right) / 2;
    const int32_t toleranceX = StavePercent(stave, 40);
    // dv is the distance from the mark's centre to the nearer of the two rows one stave space
    // either side of the head, so a mark centred one space away costs nothing vertically.
    const int32_t dv = std::min(std::abs(y - (head.row - space)), std::abs(y - (head.row + space)));
    int32_t cost = 0;
    // Codes 101 and 106 are judged by that distance alone; other codes may also sit against the
    // stave's top or bottom line.
    if (code == 101 || code == 106) {
        cost = ToleranceCost(dv, space, dx, toleranceX);
    } else {
        // Codes 107 and 108 get a two-space vertical tolerance, the rest one space.
        const int32_t far = StavePercent(stave, code == 107 || code == 108 ? 200 : 100);
        const int32_t lines = StavePercent(stave, 150);
        const int32_t top = GetEngineStaveTopY(stave, x);
        const int32_t bottom = GetEngineStaveBottomY(stave, x);
        // The cheapest of three placements wins: near the head, the box bottom against the stave's
        // top line, or the box top against its bottom line. Both line cases allow 1.5 spaces
        // vertically, measured at the mark's column.
        cost = std::min({ToleranceCost(dv, far, dx, toleranceX),
                         ToleranceCost(std::abs(top - box.bottom), lines, dx, toleranceX),
                         ToleranceCost(std::abs(bottom - box.top), lines, dx, toleranceX)});
    }
    return cost <= kWeakestRelation ? Attached(cost) : InitRelation();
}

ObjectRelation TestAccidentalBeforeNotehead(int32_t accidental, int32_t notehead) {
    const NoteheadObject& head = Head(notehead);
    const int32_t gap = head.left - GetSymbolBox(accidental).right;
    // The accidental's right edge may overlap the head by a quarter page space or stand up to four
    // page spaces left of it.
    if (!Within(gap, -PageSpacePercent(25), PageSpacePercent(400)))
        return InitRelation();
    // Uses the accidental's anchor row rather than its box centre, rejecting more than 0.3 page
    // spaces from the head's row.
    const int32_t height = std::abs(head.row - GetSymbolAnchorY(accidental));
    if (height > PageSpacePercent(30))
        return InitRelation();
    // The horizontal cost is measured from an ideal gap of half a page space.
    const int32_t cost = ToleranceCost(height, PageSpacePercent(40), gap - PageSpacePercent(50),
                                       PageSpacePercent(150));
    // Capping the cost one below kWeakestRelation attaches every accidental that passes both
    // windows.
    return Attached(std::min(cost, kWeakestRelation - 1));
}

ObjectRelation TestDotAfterNotehead(int32_t dot, int32_t notehead) {
    const NoteheadObject& head = Head(notehead);
    const EngineBox box = GetSymbolBox(dot);
    const int32_t x = CentreX(box);
    // The dot's centre must be at or right of the head's right edge.
    if (x < head.right)
        return InitRelation();
    // The horizontal cost measures the dot's centre against 0.7 page spaces right of the head,
    // with a two-space tolerance. The vertical cost compares the head row with the dot's centre,
    // with 0.8.
    const int32_t cost =
        ToleranceCost(head.row - CentreY(box), PageSpacePercent(80),
                      PageSpacePercent(70) - (x - head.right), PageSpacePercent(200));
    return cost <= kWeakestRelation ? Attached(cost) : InitRelation();
}

ObjectRelation TestNoteheadOnLedger(int32_t shortLine, int32_t notehead) {
    int32_t row = 0, stave = 0, position = 0;
    GetShortLineInfo(shortLine, &row, &stave, &position);
    const NoteheadObject& head = Head(notehead);
    // The head must lie within the ledger line's columns, allowing 3 columns of slack at each end.
    if (head.left < GetShortLineFirstColumn(shortLine) - 3 ||
        head.right > GetShortLineEndColumn(shortLine) + 3)
        return InitRelation();
    // For a stave space of 20, quarter is 5 and three is 5 + 10 = 15.
    const int32_t quarter = StavePercent(stave, 25);
    const int32_t three = quarter + StavePercent(stave, 50);
    bool on = true;
    // A negative position accepts head rows from three below to quarter above the ledger row,
    // exclusive; positive positions mirror this, and position 0 accepts any row. Row 100 with
    // space 20 and a negative position accepts head rows 86 to 104.
    if (position < 0)
        on = head.row > row - three && head.row < row + quarter;
    else if (position > 0)
        on = head.row > row - quarter && head.row < row + three;
    return on ? Attached(kWeakestRelation) : InitRelation();
}

ObjectRelation TestLedgerPair(int32_t first, int32_t second) {
    int32_t rowA = 0, staveA = 0, a = 0, rowB = 0, staveB = 0, b = 0;
    GetShortLineInfo(first, &rowA, &staveA, &a);
    GetShortLineInfo(second, &rowB, &staveB, &b);
    // Both lines must share a stave, not lie on opposite sides (position 0 pairs with either), and
    // be exactly two positions apart.
    if (staveA != staveB || (a < 0 && b > 0) || (a > 0 && b < 0) || std::abs(a - b) != 2)
        return InitRelation();
    const int32_t space = StavePercent(staveA, 100);
    // Each line's end column must reach at least one stave space past the other's first column, so
    // the spans overlap by about a space.
    if (GetShortLineEndColumn(first) - GetShortLineFirstColumn(second) < space ||
        GetShortLineEndColumn(second) - GetShortLineFirstColumn(first) < space)
        return InitRelation();
    // The line with position nearer zero is the inner one; the roles follow the argument order.
    if (std::abs(a) < std::abs(b))
        return {kRoleInnerLedger, kRoleOuterLedger, kWeakestRelation};
    return {kRoleOuterLedger, kRoleInnerLedger, kWeakestRelation};
}

ObjectRelation TestRunAtSegment(int32_t run, EnginePoint first, EnginePoint second) {
    const EnginePoint start = GetRunObjectFirstEnd(run);
    const EnginePoint end = GetRunObjectSecondEnd(run);
    const EnginePoint middle = Middle(first, second);
    const int32_t stave = FindNearestEngineStave(middle.y, middle.x);
    CheckEngineIndex(stave, GetEngineStaveCount());
    const int32_t low = -PageSpacePercent(30);
    const int32_t high = PageSpacePercent(50);
    // before is how far the segment's column at the run's first-end row lies right of that end.
    // -0.3 to 0.5 page spaces counts as the run starting at the stem.
    const int32_t before = ClampToSegment(start.y, first, second).x - start.x;
    if (Within(before, low, high)) {
        const int32_t cost = RunEndToSegmentCost(kRaiseColumn, start, first, second);
        if (cost < kWeakestRelation)
            return {kRoleAtFirstEnd, SegmentEndRole(first.y, second.y, start.y, stave), cost};
    }
    // after mirrors before at the second end, and is positive when the stem lies left of that end.
    const int32_t after = end.x - ClampToSegment(end.y, first, second).x;
    if (Within(after, low, high)) {
        const int32_t cost = RunEndToSegmentCost(kLowerColumn, end, first, second);
        if (cost < kWeakestRelation)
            return {kRoleAtSecondEnd, SegmentEndRole(first.y, second.y, end.y, stave), cost};
        // Once the second end is inside its window, a failed cost gives no relation rather than
        // trying the crossing case.
        return InitRelation();
    }
    const int32_t cross = PageSpacePercent(75);
    // A crossing needs the stem at least 0.75 page spaces inside both ends. Equal end columns are
    // refused, which also keeps the division below from being by zero.
    if (before < cross || after < cross || end.x == start.x)
        return InitRelation();
    // Takes the segment's column at the run's mean row, then interpolates the run's row at that
    // column. A run from row 100, column 0 to row 120, column 100, crossed at column 50, gives row
    // 110.
    const int32_t x = ClampToSegment((start.y + end.y) / 2, first, second).x;
    const int32_t y =
        start.y +
        int32_t(DivideRoundHalfAway(int64_t{end.y - start.y} * (x - start.x), end.x - start.x));
    const int32_t cost = RunEndToSegmentCost(kKeepColumn, {y, x}, first, second);
    if (cost < kWeakestRelation)
        return {kRoleAttached, SegmentEndRole(first.y, second.y, y, stave), cost};
    return InitRelation();
}

ObjectRelation TestRunAtSegmentIndex(int32_t run, int32_t segment) {
    return TestRunAtSegment(run, GetSegmentStart(segment), GetSegmentEnd(segment));
}

ObjectRelation TestNoteheadAtSegment(int32_t notehead, EnginePoint first, EnginePoint second) {
    const NoteheadObject& head = Head(notehead);
    // Only head types 0, 1 and 4 can hang on a stem.
    if (head.type != 0 && head.type != 1 && head.type != 4)
        return InitRelation();
    const int32_t centre = (head.left + head.right) / 2;
    // All tolerances use the stave nearest the head's centre.
    auto percent = [&](int32_t p) { return NearestStavePercent(head.row, centre, p); };
    const int32_t near = percent(150);
    // A segment with both ends within 1.5 stave spaces of the head's row is refused.
    if (std::abs(head.row - first.y) <= near && std::abs(head.row - second.y) <= near)
        return InitRelation();
    const int32_t reach = percent(100);
    // The inside tolerance is 35% of a stave space, or a third of the head's width when smaller.
    const int32_t inner = std::min(percent(35), (head.right - head.left) / 3);
    const int32_t outer = percent(18);
    const int32_t past = percent(90);
    // Distances count columns right of the stroke at both ends: a head hangs right of a stem
    // that leaves it downwards and left of one that rises from it.
    const EnginePoint top = Extended(first, second, reach);
    // The head's left edge is tested against the line from the second end through the first end,
    // pushed one stave space outwards. t must fall between them, and d, its signed column offset,
    // from -18% to the inside tolerance.
    const EnginePoint left = {head.row, head.left};
    const int32_t t = Projection(left, second, top);
    const int32_t d = RightOfLine(left, second, top);
    if (Within(t, 0, 1024) && Within(d, -outer, inner)) {
        const int32_t cost = InkedEndToSegmentCost(kRaiseColumn, left, first, second);
        if (cost <= kWeakestRelation) {
            // A head more than 90% of a stave space past the first end's row is answered as
            // kRoleAttached, a nearer one as kRoleStemHeadAtFirstEnd.
            const int32_t role =
                head.row - first.y > past ? kRoleAttached : kRoleStemHeadAtFirstEnd;
            return {kRoleAtFirstEnd, role, cost};
        }
    }
    // The second-end test mirrors the first, using the head's right edge, the second end pushed
    // outwards and the tolerance signs swapped.
    const EnginePoint bottom = Extended(second, first, reach);
    const EnginePoint right = {head.row, head.right};
    const int32_t u = Projection(right, first, bottom);
    const int32_t e = RightOfLine(right, bottom, first);
    if (Within(u, 0, 1024) && Within(e, -inner, outer)) {
        const int32_t cost = InkedEndToSegmentCost(kLowerColumn, right, first, second);
        if (cost <= kWeakestRelation) {
            // The same split at the second end, measured from the head row to the second end's
            // row.
            const int32_t role =
                second.y - head.row > past ? kRoleAttached : kRoleStemHeadAtSecondEnd;
            return {kRoleAtSecondEnd, role, cost};
        }
    }
    return InitRelation();
}

ObjectRelation TestNoteheadAtSegmentIndex(int32_t notehead, int32_t segment) {
    return TestNoteheadAtSegment(notehead, GetSegmentStart(segment), GetSegmentEnd(segment));
}

ObjectRelation TestFlagAtSegment(int32_t flag, int32_t segment) {
    const int32_t code = GetSymbolType(flag);
    const EngineBox box = GetSymbolBox(flag);
    // Codes 61 to 64 are measured from the box top, others from the bottom, always at the left
    // column.
    const int32_t y = Within(code, 61, 64) ? box.top : box.bottom;
    // A cost at or above kWeakestRelation is refused before the stave lookup.
    const int32_t cost = PointToSegmentCost(segment, y, box.left);
    if (cost >= kWeakestRelation)
        return InitRelation();
    const EnginePoint first = GetSegmentStart(segment);
    const EnginePoint second = GetSegmentEnd(segment);
    const EnginePoint middle = Middle(first, second);
    const int32_t stave = FindNearestEngineStave(middle.y, middle.x);
    CheckEngineIndex(stave, GetEngineStaveCount());
    // The second role comes from SegmentEndRole, given both end rows, the flag's measured row and
    // the nearest stave.
    return {kRoleAttached, SegmentEndRole(first.y, second.y, y, stave), cost};
}

ObjectRelation TestBarlineCrossing(int32_t barline, int32_t y, int32_t x0, int32_t x1) {
    const EnginePoint top = GetBarlineTop(barline);
    const EnginePoint bottom = GetBarlineBottom(barline);
    // The row must lie between the top and bottom rows inclusive, so a barline whose top row
    // exceeds its bottom row never crosses.
    if (!Within(y, top.y, bottom.y))
        return InitRelation();
    // Crosses when the barline's column at that row is within x0 to x1 inclusive.
    return Within(ClampToSegment(y, top, bottom).x, x0, x1) ? CrossingRelation() : InitRelation();
}

ObjectRelation TestSegmentCrossing(int32_t segment, int32_t y, int32_t x0, int32_t x1) {
    const EnginePoint first = GetSegmentStart(segment);
    const EnginePoint second = GetSegmentEnd(segment);
    // Same rule for the segment: if its first end's row exceeds its second's, no crossing is
    // found.
    if (!Within(y, first.y, second.y))
        return InitRelation();
    return Within(ClampToSegment(y, first, second).x, x0, x1) ? CrossingRelation() : InitRelation();
}

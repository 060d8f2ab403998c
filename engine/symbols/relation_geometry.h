#pragma once
// The answer of a geometry test between two recognised objects and the small measures the tests
// share: tolerance fits, the ink-weighted cost of joining a point to a stroke, and points
// clamped onto a segment. Points are (y, x) page pixels; costs are lower-is-better, 1024 the
// weakest relation. The tests themselves are in engine/symbols/object_relations.h.
//
// Reads: PageStaveSpace, PageBits, EngineStaves.

#include <cstdint>

#include "engine/core/engine_records.h"

// How each object takes part in a relation (0 = not at all) and how good the fit is.
struct ObjectRelation {
    int32_t firstRole;
    int32_t secondRole;
    int32_t cost;
};

// Roles: contact near a segment's first end, its second end, a run end or notehead at either
// end, the inner and outer of two ledger lines, a stem's role at a head on either end, and
// contact with no particular end.
enum RelationRole : int32_t {
    kRoleNearFirstEnd = 1,
    kRoleNearSecondEnd = 3,
    kRoleAtFirstEnd = 4,
    kRoleAtSecondEnd = 6,
    kRoleInnerLedger = 7,
    kRoleOuterLedger = 8,
    kRoleStemHeadAtFirstEnd = 9,
    kRoleStemHeadAtSecondEnd = 10,
    kRoleAttached = 11,
};

inline constexpr int32_t kWeakestRelation = 1024;

inline ObjectRelation InitRelation() {
    return {0, 0, kWeakestRelation};
}
inline ObjectRelation CrossingRelation() {
    return {-1, -1, -1};
}

// p percent of the page's stave space, and of the stave nearest a point, in whole pixels, at
// least 1.
int32_t PageSpacePercent(int32_t p);
int32_t NearestStavePercent(int32_t row, int32_t column, int32_t p);

// 10..1024 for offsets within both tolerances (125 x the tolerances' geometric mean in stave
// spaces for a perfect fit), 1025 outside them or with a closeness under 0.01. Tolerances must be
// positive.
int32_t ToleranceCost(int32_t dy, int32_t toleranceY, int32_t dx, int32_t toleranceX);
// How well a point joins a line point: 0 touching, 2.0 more than two stave spaces away (x
// weighted), growing with the distance and the white gaps along the way.
double ConnectionShapeCost(int32_t weight, EnginePoint point, EnginePoint linePoint);
// 924 x answer + 100: 100 for a touching, inked connection, 1024 for an answer of 1.
int32_t ConnectionCost(double answer);

// The point of the segment (first end above the second) at a row, held to the ends.
EnginePoint ClampToSegment(int32_t y, EnginePoint first, EnginePoint second);
// The same after moving a white end along its column to ink, within 40 % of a space past the
// probe row.
EnginePoint ClampToInkedSegment(int32_t y, EnginePoint first, EnginePoint second);
// 1 within a stave space of the first end, 3 within one of the second, 11 in between.
int32_t SegmentEndRole(int32_t firstY, int32_t secondY, int32_t probeY, int32_t stave);
// The point's column minus the line's column at the point's row; the first end's column for a
// line with both ends on one row.
int32_t OffsetFromLine(EnginePoint point, EnginePoint a, EnginePoint b);
// Non-zero when x lies in the line's column span and the line's row there lies in low..high.
int32_t PointInLineBand(int32_t x, int32_t low, int32_t high, EnginePoint a, EnginePoint b);

// What the point's column does before it is joined to the segment's point at its row: raised to
// it (only a point right of the stroke pays), lowered to it, or kept.
enum ColumnClamp : int32_t { kRaiseColumn, kLowerColumn, kKeepColumn };
int32_t PointToSegmentCost(int32_t segment, int32_t y, int32_t x);
// A run end joined to a stroke; never across the gap between two staves of one system.
int32_t RunEndToSegmentCost(ColumnClamp clamp, EnginePoint point, EnginePoint first,
                            EnginePoint second);
// A notehead's point joined to a stroke whose ends may stop short of the ink.
int32_t InkedEndToSegmentCost(ColumnClamp clamp, EnginePoint point, EnginePoint first,
                              EnginePoint second);

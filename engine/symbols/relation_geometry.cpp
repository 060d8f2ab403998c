/*
 * Measures shared by the relation tests: tolerance fits, points held on a stroke, and the cost of
 * joining a point to a stroke. A join is priced in two steps. ConnectionShapeCost turns the
 * weighted distance and the white gaps crossed into a real answer, and ConnectionCost maps that
 * answer onto the integer scale. The three point-to-stroke costs differ in how they find the
 * stroke's point, how they hold the point's column, and how much a sideways offset weighs (2, 4 or
 * 8).
 */
#include "engine/symbols/relation_geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/core/engine_fault.h"
#include "engine/core/engine_state.h"
#include "engine/core/fixed_point.h"
#include "engine/core/pixel_queries.h"
#include "engine/core/stave_space_scale.h"
#include "engine/symbols/engine_staves.h"
#include "engine/symbols/segment_objects.h"
#include "engine/symbols/stave_scaling.h"

namespace {

// Rounded half away from zero from a 64-bit product. A line with both ends on one row answers a's
// column rather than divide by zero. Example: a (0, 10), b (10, 20) and row 5 give 10 + 10 x 5 /
// 10 = 15.
int32_t ColumnAt(int32_t y, EnginePoint a, EnginePoint b) {
    if (b.y == a.y)
        return a.x;
    return a.x + int32_t(DivideRoundHalfAway(int64_t{b.x - a.x} * (y - a.y), b.y - a.y));
}

// Example with the line at column 50: raising takes a point at column 40 to 50, leaving no
// sideways offset, but leaves a point at 60 where it is.
EnginePoint ClampColumn(ColumnClamp clamp, EnginePoint point, EnginePoint onLine) {
    if (clamp == kRaiseColumn)
        point.x = std::max(point.x, onLine.x);
    else if (clamp == kLowerColumn)
        point.x = std::min(point.x, onLine.x);
    return point;
}

// Whether the row lies in the white between two staves of one system at the column.
bool InSystemGap(EnginePoint point) {
    // Only staves next to each other in index order and in one system are paired, and the row must
    // lie strictly between them at the point's column.
    const int32_t count = GetEngineStaveCount();
    for (int32_t s = 0; s + 1 < count; ++s) {
        if (GetEngineStaveSystem(s) != GetEngineStaveSystem(s + 1))
            continue;
        if (point.y > GetEngineStaveBottomY(s, point.x) &&
            point.y < GetEngineStaveTopY(s + 1, point.x))
            return true;
    }
    return false;
}

} // namespace

int32_t PageSpacePercent(int32_t p) {
    return std::max(PercentOfPageSpace(p), 1);
}

int32_t NearestStavePercent(int32_t row, int32_t column, int32_t p) {
    const int32_t stave = FindNearestEngineStave(row, column);
    CheckEngineIndex(stave, GetEngineStaveCount());
    return std::max(PercentOfStaveSpace(stave, p), 1);
}

// The perfect-fit cost is divided by closeness, which is 1 for a perfect fit. Example with a
// 20-pixel space (PageStaveSpace 20480): tolerances 10 and 10 with dy 5 and dx 0 give closeness
// 0.5 and cost 10 x 125 / 20 / 0.5 = 125.
int32_t ToleranceCost(int32_t dy, int32_t toleranceY, int32_t dx, int32_t toleranceX) {
    EngineCheck(toleranceY > 0 && toleranceX > 0);
    const double ay = std::abs(double(dy));
    const double ax = std::abs(double(dx));
    if (ay > toleranceY || ax > toleranceX)
        return kWeakestRelation + 1;
    const double closeness = (1 - ay / toleranceY) * (1 - ax / toleranceX);
    if (closeness < 0.01)
        return kWeakestRelation + 1;
    const double space = std::max(PageStaveSpace / 1024.0, 1.0);
    const double cost = std::sqrt(double(toleranceY) * toleranceX) * 125 / space / closeness;
    // The 1e9 cap keeps the rounded value within int32 when closeness is tiny.
    return std::clamp(RoundHalfAway(std::min(cost, 1e9)), 10, kWeakestRelation);
}

// Each white gap crossed adds 1.3 x d over the larger axis offset, and q is raised to the power
// 1.5. Example with a 20-pixel space, dy 10, dx 0 and no gaps: d is 10, q = 5 / 20 = 0.25, and the
// answer is 0.125.
double ConnectionShapeCost(int32_t weight, EnginePoint point, EnginePoint linePoint) {
    const double dy = std::abs(double(point.y) - linePoint.y);
    const double dx = std::abs(double(point.x) - linePoint.x);
    const double d = std::sqrt(dy * dy + weight * dx * (weight * dx));
    const double space = PageSpacePercent(100);
    if (d / 2 > space)
        return 2.0;
    // Returning here also keeps the gap term from dividing by a zero max(dy, dx).
    if (d == 0)
        return 0.0;
    const int32_t gaps = LineGapCount(point.y, point.x, linePoint.y, linePoint.x);
    const double q = (1.3 * gaps * d / std::max(dy, dx) + d / 2) / space;
    return q * std::sqrt(q);
}

// Example: an answer of 0.125 gives 116 + 100 = 216, and the 2.0 of a distant point gives 1948.
int32_t ConnectionCost(double answer) {
    return RoundHalfAway(924 * answer) + 100;
}

EnginePoint ClampToSegment(int32_t y, EnginePoint first, EnginePoint second) {
    if (y <= first.y)
        return first;
    if (y >= second.y)
        return second;
    return {y, ColumnAt(y, first, second)};
}

// An end moves only when it sits on white and the search along its column meets black: the first
// end moves downwards, the second upwards.
EnginePoint ClampToInkedSegment(int32_t y, EnginePoint first, EnginePoint second) {
    const int32_t reach = PageSpacePercent(40);
    if (IsOnPage(first.y, first.x) && PagePixel(first.y, first.x) == 0) {
        const int32_t row = FindBlackBelow(first.y, first.x, y + reach);
        if (IsOnPage(row, first.x) && PagePixel(row, first.x) != 0)
            first.y = row;
    }
    if (IsOnPage(second.y, second.x) && PagePixel(second.y, second.x) == 0) {
        const int32_t row = FindBlackAbove(second.y, second.x, y - reach);
        if (IsOnPage(row, second.x) && PagePixel(row, second.x) != 0)
            second.y = row;
    }
    return ClampToSegment(y, first, second);
}

// The first end wins when the probe lies within a space of both ends, as on a short segment.
int32_t SegmentEndRole(int32_t firstY, int32_t secondY, int32_t probeY, int32_t stave) {
    const int32_t space = std::max(PercentOfStaveSpace(stave, 100), 1);
    if (std::abs(probeY - firstY) <= space)
        return kRoleNearFirstEnd;
    if (std::abs(probeY - secondY) > space)
        return kRoleAttached;
    return kRoleNearSecondEnd;
}

int32_t OffsetFromLine(EnginePoint point, EnginePoint a, EnginePoint b) {
    return point.x - ColumnAt(point.y, a, b);
}

int32_t PointInLineBand(int32_t x, int32_t low, int32_t high, EnginePoint a, EnginePoint b) {
    if (x < std::min(a.x, b.x) || x > std::max(a.x, b.x))
        return 0;
    const int32_t y =
        b.x == a.x ? a.y
                   : a.y + int32_t(DivideRoundHalfAway(int64_t{b.y - a.y} * (x - a.x), b.x - a.x));
    return y >= low && y <= high ? 1 : 0;
}

int32_t PointToSegmentCost(int32_t segment, int32_t y, int32_t x) {
    const EnginePoint onLine = ClampToSegment(y, GetSegmentStart(segment), GetSegmentEnd(segment));
    const EnginePoint point = ClampColumn(kRaiseColumn, {y, x}, onLine);
    return ConnectionCost(ConnectionShapeCost(2, point, onLine));
}

// A join that is not nearly touching (answer over 0.1) and ends in the gap between two staves of
// one system is priced as a distant one, 1948.
int32_t RunEndToSegmentCost(ColumnClamp clamp, EnginePoint point, EnginePoint first,
                            EnginePoint second) {
    const EnginePoint onLine = ClampToSegment(point.y, first, second);
    const EnginePoint joined = ClampColumn(clamp, point, onLine);
    double answer = ConnectionShapeCost(4, joined, onLine);
    if (answer > 0.1 && InSystemGap(joined))
        answer = 2.0;
    return ConnectionCost(answer);
}

int32_t InkedEndToSegmentCost(ColumnClamp clamp, EnginePoint point, EnginePoint first,
                              EnginePoint second) {
    const EnginePoint onLine = ClampToInkedSegment(point.y, first, second);
    return ConnectionCost(ConnectionShapeCost(8, ClampColumn(clamp, point, onLine), onLine));
}

/*
 * Integer geometry on page points. Lengths go through the fixed-point VectorLength, while the line
 * distance and the projection work in doubles and round back with lround, so large coordinates do
 * not overflow their differences. UnionBox and MidPoint are plain arithmetic on boxes and
 * coordinates.
 */
#include "engine/core/plane_geometry.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine_fault.h"
#include "engine/core/fixed_point.h"

int32_t PointDistance(const PlanePoint* a, const PlanePoint* b) {
    CheckEnginePointer(a);
    CheckEnginePointer(b);
    return VectorLength(b->x - a->x, b->y - a->y);
}

int32_t SignedLineDistance(const PlanePoint* point, const PlaneSegment* segment) {
    CheckEnginePointer(point);
    CheckEnginePointer(segment);
    // The direction runs from the second end to the first, and this order fixes which side of the
    // line counts as positive.
    double dx = static_cast<double>(segment->x1) - segment->x2;
    double dy = static_cast<double>(segment->y1) - segment->y2;
    double length = std::sqrt(dx * dx + dy * dy);
    if (length == 0.0) {
        double px = static_cast<double>(point->x) - segment->x1;
        double py = static_cast<double>(point->y) - segment->y1;
        return static_cast<int32_t>(std::lround(std::sqrt(px * px + py * py)));
    }
    double cross = (static_cast<double>(segment->y1) - point->y) * dx -
                   (static_cast<double>(segment->x1) - point->x) * dy;
    // Dividing the cross product by the length gives the perpendicular distance. Example: segment
    // (0,0)-(10,0) and point (3,4) give dx -10, dy 0 and cross (0 - 4)(-10) = 40, so the result is
    // 4.
    return static_cast<int32_t>(std::lround(cross / length));
}

int32_t ProjectOnSegment(const PlanePoint* point, const PlaneSegment* segment) {
    CheckEnginePointer(point);
    CheckEnginePointer(segment);
    double dx = static_cast<double>(segment->x2) - segment->x1;
    double dy = static_cast<double>(segment->y2) - segment->y1;
    double squared = dx * dx + dy * dy;
    if (squared == 0.0)
        return INT32_MAX;
    double along = (static_cast<double>(point->x) - segment->x1) * dx +
                   (static_cast<double>(point->y) - segment->y1) * dy;
    // Example: segment (0,0)-(10,0) and point (5,3) give along 50 and squared 100, so the result
    // is 512. Points beyond the ends give values outside 0 to 1024.
    return static_cast<int32_t>(std::lround(along * 1024.0 / squared));
}

void UnionBox(EngineBox* out, const EngineBox* a, const EngineBox* b) {
    out->left = std::min(a->left, b->left);
    out->top = std::min(a->top, b->top);
    out->right = std::max(a->right, b->right);
    out->bottom = std::max(a->bottom, b->bottom);
}

PlanePoint MidPoint(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    return {static_cast<int32_t>((int64_t{x1} + x2) / 2),
            static_cast<int32_t>((int64_t{y1} + y2) / 2)};
}

#pragma once
// Plane geometry of page points: distances, projections and boxes.

#include <cstdint>

#include "engine/core/engine_records.h"

struct PlanePoint {
    int32_t x;
    int32_t y;
};

struct PlaneSegment {
    int32_t x1;
    int32_t y1;
    int32_t x2;
    int32_t y2;
};

// IntSqrt of the squared distance; a null point is an engine fault.
int32_t PointDistance(const PlanePoint* a, const PlanePoint* b);
// The signed distance of the point from the line through the segment, rounded half away from
// zero; for a segment of length 0 the distance to its first end. Null arguments are faults.
int32_t SignedLineDistance(const PlanePoint* point, const PlaneSegment* segment);
// Where the point projects along the segment, x1024 (0 at the first end, 1024 at the second),
// rounded half away from zero; INT32_MAX for a segment of length 0. Null arguments are faults.
int32_t ProjectOnSegment(const PlanePoint* point, const PlaneSegment* segment);
// The smallest box holding both boxes.
void UnionBox(EngineBox* out, const EngineBox* a, const EngineBox* b);
// ((x1 + x2) / 2, (y1 + y2) / 2), truncating.
PlanePoint MidPoint(int32_t x1, int32_t y1, int32_t x2, int32_t y2);

#pragma once
// The arithmetic of the drawing primitives, apart from any device: point counts and lookup
// tables for circles and stroke outlines, the slur outline, and the coordinate range of the
// ANSI-path GDI. Coordinates are pixels with y growing upwards unless noted.

#include <cstdint>

// Circle point counts run 4, 8, ..., 48; one table row per count.
constexpr int32_t kCircleRows = 12;
constexpr int32_t kCircleMaxPoints = 48;

// The number of points that outline a circle of radius pixels: 4 below radius 2, else radius
// times 1 (quality 0), 8 (quality 2) or 4 (other qualities), within 4..48.
int32_t CirclePointCount(int32_t radius, int32_t quality);

// Unit-circle points for the counts 4, 8, ..., 48: row n / 4 - 1 holds, for i = 1..n, the
// cosine and sine of i * 2pi / n. Built on first use.
struct CirclePointTables {
    float cosines[kCircleRows][kCircleMaxPoints];
    float sines[kCircleRows][kCircleMaxPoints];
};
const CirclePointTables& Plot_CirclePoints();

// Directions across a stroke for slopes t = i / 512 (i = 0..512): for the angle a of the vector
// (t, 1) ("steep") and of (1, t) ("shallow"), the cosine and sine of pi/2 - a and pi/2 + a.
// The handwriting area outlines its ink strokes with them. Built on first use.
constexpr int32_t kSlopeSteps = 512;
struct TrigOutlineTables {
    float steepCosMinus[kSlopeSteps + 1];
    float steepSinMinus[kSlopeSteps + 1];
    float steepCosPlus[kSlopeSteps + 1];
    float steepSinPlus[kSlopeSteps + 1];
    float shallowCosMinus[kSlopeSteps + 1];
    float shallowSinMinus[kSlopeSteps + 1];
    float shallowCosPlus[kSlopeSteps + 1];
    float shallowSinPlus[kSlopeSteps + 1];
};
const TrigOutlineTables& Plot_TrigOutline();

struct IntPoint {
    int32_t x;
    int32_t y;
};

// The closed outline of a slur from (x0, y0) over (xm, ym) to (x1, y1): start point, then the
// six points of two cubic Bezier curves (out along the lower edge, back along the upper edge
// raised by the thickness). thickness is quantised to whole multiples of unitScale (at least 1).
struct SlurOutline {
    IntPoint start;
    IntPoint curves[6];
};
SlurOutline ComputeSlurOutline(int32_t x0, int32_t y0, int32_t xm, int32_t ym, int32_t x1,
                               int32_t y1, int32_t thickness, int32_t unitScale);

// The ANSI-path GDI accepts coordinates within -16383..+16383 only.
constexpr int32_t kGdiCoordinateLimit = 16383;
bool PointInGdiRange(int32_t x, int32_t y);
// Clips a rectangle given by corner and size (sizes may be negative) to the GDI range on both
// axes; the result has non-negative sizes. False when nothing of it is left.
bool ClipRectToGdiLimits(int32_t& x, int32_t& y, int32_t& w, int32_t& h);

// A rectangle given by corner and signed size, as the corner with the smallest coordinates and
// non-negative sizes.
void NormaliseRect(int32_t& x, int32_t& y, int32_t& w, int32_t& h);

#pragma once
// Cuts a simple polygon (edges that do not cross, corners in either order) into triangles by
// ear clipping, so filled outlines can be drawn as triangles.

#include <cstdint>
#include <span>
#include <vector>

// A point of the drawing primitives: y grows upwards.
struct FloatPoint {
    float x;
    float y;
};

// Appends the polygon's triangles to triangles, three corners each, every triangle
// counter-clockwise. False for fewer than 3 corners or when no ear is found within the try limit
// (the polygon is not simple or is degenerate); the triangles appended so far stay.
bool TriangulatePolygon(std::span<const FloatPoint> corners, std::vector<FloatPoint>& triangles);
// Half the sum over all edges of x(previous) * y(this) - x(this) * y(previous): positive for
// counter-clockwise order.
float PolygonSignedArea(std::span<const FloatPoint> corners);
// True when the corner at position v of the index list (of count positions) is an ear with its
// neighbours at u and w: convex by at least 1e-10, and no other listed corner inside or on the
// triangle.
bool IsPolygonEar(std::span<const FloatPoint> corners, const int32_t* indices, int32_t u, int32_t v,
                  int32_t w, int32_t count);

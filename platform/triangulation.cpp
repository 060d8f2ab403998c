#include "platform/triangulation.h"

namespace {

// The least doubled area a corner must turn by to count as convex; anything smaller is a
// straight or reflex corner, whose triangle would be empty or outside.
constexpr float kMinConvexity = 1e-10f;

// Twice the signed area of triangle a b c: positive when c lies left of a -> b.
float Cross(const FloatPoint& a, const FloatPoint& b, const FloatPoint& c) {
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

} // namespace

float PolygonSignedArea(std::span<const FloatPoint> corners) {
    size_t n = corners.size();
    if (n == 0)
        return 0.0f;
    float sum = 0.0f;
    for (size_t previous = n - 1, i = 0; i < n; previous = i++)
        sum += corners[previous].x * corners[i].y - corners[i].x * corners[previous].y;
    return sum * 0.5f;
}

bool IsPolygonEar(std::span<const FloatPoint> corners, const int32_t* indices, int32_t u, int32_t v,
                  int32_t w, int32_t count) {
    const FloatPoint& a = corners[indices[u]];
    const FloatPoint& b = corners[indices[v]];
    const FloatPoint& c = corners[indices[w]];
    if (Cross(a, b, c) < kMinConvexity)
        return false;
    for (int32_t p = 0; p < count; ++p) {
        if (p == u || p == v || p == w)
            continue;
        const FloatPoint& point = corners[indices[p]];
        // Inside or on an edge: a corner touching the triangle would be cut off by it.
        if (Cross(b, c, point) >= 0.0f && Cross(c, a, point) >= 0.0f && Cross(a, b, point) >= 0.0f)
            return false;
    }
    return true;
}

bool TriangulatePolygon(std::span<const FloatPoint> corners, std::vector<FloatPoint>& triangles) {
    int32_t n = static_cast<int32_t>(corners.size());
    if (n < 3)
        return false;
    // The list runs counter-clockwise whatever the corners' order.
    std::vector<int32_t> indices(static_cast<size_t>(n));
    bool counterClockwise = PolygonSignedArea(corners) > 0.0f;
    for (int32_t i = 0; i < n; ++i)
        indices[static_cast<size_t>(i)] = counterClockwise ? i : n - 1 - i;

    int32_t m = n;
    // A simple polygon always has an ear; going twice round without one means it is not simple.
    int32_t tries = 2 * m;
    int32_t v = m - 1;
    while (m > 2) {
        if (tries <= 0)
            return false;
        --tries;
        int32_t u = v < m ? v : 0;
        v = u + 1 < m ? u + 1 : 0;
        int32_t w = v + 1 < m ? v + 1 : 0;
        if (!IsPolygonEar(corners, indices.data(), u, v, w, m))
            continue;
        triangles.push_back(corners[indices[u]]);
        triangles.push_back(corners[indices[v]]);
        triangles.push_back(corners[indices[w]]);
        indices.erase(indices.begin() + v);
        --m;
        tries = 2 * m;
    }
    return true;
}

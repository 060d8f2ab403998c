/*
 * Checks the cutting of polygons, given as lists of corners, into triangles. TriangulatePolygon
 * appends three points per triangle to its output and returns whether it cut the whole polygon.
 * PolygonSignedArea gives the area with a sign set by corner order, and IsPolygonEar tests one
 * candidate triangle. The helpers here measure results independently, using a cross-product area,
 * an even-odd inside test on each triangle's centroid and an exact match of triangle points
 * against the input corners.
 */
#include "platform/triangulation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace {

using Polygon = std::vector<FloatPoint>;

// Half the cross product of b - a and c - a, which is positive when a, b, c turn counter-clockwise
// with y up. For (0,0), (4,0), (0,3) it gives 0.5 × (4 × 3 - 0 × 0) = 6.
float TriangleArea(const FloatPoint& a, const FloatPoint& b, const FloatPoint& c) {
    return 0.5f * ((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x));
}

// Even-odd rule; the points tested are triangle centroids, never on an edge.
bool InsidePolygon(const Polygon& polygon, FloatPoint p) {
    bool inside = false;
    // j trails i by one, starting at the last corner, so each edge, the closing one included, is
    // tested once. The first condition passes only when the edge spans the point's height, so b.y
    // - a.y is never zero in the division.
    for (size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
        const FloatPoint& a = polygon[i];
        const FloatPoint& b = polygon[j];
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
            inside = !inside;
    }
    return inside;
}

bool IsCorner(const Polygon& polygon, FloatPoint p) {
    for (const FloatPoint& corner : polygon) {
        // The comparison is exact because the triangulation must reuse input corners, never
        // compute new points.
        if (corner.x == p.x && corner.y == p.y)
            return true;
    }
    return false;
}

// n corners on a circle of radius r.
float RegularPolygonArea(int n, float r) {
    // n triangles meet at the centre, each of area 0.5 r² sin(2π/n). For n = 48 and r = 5 that is
    // 600 × sin 7.5°, about 78.3.
    return static_cast<float>(0.5 * n * r * r * std::sin(2 * std::numbers::pi / n));
}

Polygon Reversed(Polygon polygon) {
    // Takes a copy, so the caller's polygon stays as it was.
    return Polygon(polygon.rbegin(), polygon.rend());
}

Polygon Circle(int corners, float radius) {
    Polygon polygon;
    for (int i = 0; i < corners; ++i) {
        // Corners run counter-clockwise from angle 0 when y points up.
        double angle = 2 * std::numbers::pi * i / corners;
        polygon.push_back({static_cast<float>(radius * std::cos(angle)),
                           static_cast<float>(radius * std::sin(angle))});
    }
    return polygon;
}

struct PolygonCase {
    std::string name;
    Polygon corners;
    float area; // of the outline, whatever its order
};

std::vector<PolygonCase> SimplePolygons() {
    // The arrow is a 4 by 2 shaft of area 8 plus a head of base 4 and depth 3, area 6, giving 14
    // in all.
    Polygon arrow = {{0, 1}, {4, 1}, {4, 0}, {7, 2}, {4, 4}, {4, 3}, {0, 3}};
    // The comb is a 10 by 6 block less two notches, each 2 wide and 4 deep, so 60 - 16.
    Polygon comb = {{0, 0}, {10, 0}, {10, 6}, {8, 6}, {8, 2}, {6, 2},
                    {6, 6}, {4, 6},  {4, 2},  {2, 2}, {2, 6}, {0, 6}};
    // A flattened notehead outline: y down in the file, so clockwise here.
    Polygon notehead = Reversed(Circle(48, 5.0f));
    // The collinear notch case cuts a triangle of base 2 and height 2, area 2, from a 6 by 4
    // block.
    return {
        {"triangle", {{0, 0}, {4, 0}, {0, 3}}, 6.0f},
        {"square clockwise", {{0, 0}, {0, 2}, {2, 2}, {2, 0}}, 4.0f},
        {"concave arrow", arrow, 14.0f},
        {"concave arrow clockwise", Reversed(arrow), 14.0f},
        {"comb with deep notches", comb, 60.0f - 2 * 8},
        {"collinear corners on the edges",
         {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}, {1, 2}, {0, 2}},
         4.0f},
        {"collinear corners in a concave notch",
         {{0, 0}, {6, 0}, {6, 4}, {4, 4}, {3, 2}, {2, 4}, {1, 4}, {0, 4}},
         24.0f - 2.0f},
        {"flattened curve", notehead, RegularPolygonArea(48, 5.0f)},
    };
}

TEST(Triangulation, CutsSimplePolygonsIntoTrianglesInsideThem) {
    for (const PolygonCase& c : SimplePolygons()) {
        SCOPED_TRACE(c.name);
        std::vector<FloatPoint> triangles;
        ASSERT_TRUE(TriangulatePolygon(c.corners, triangles));
        // Every case must give n - 2 triangles, collinear corners included, so no corner is
        // dropped.
        ASSERT_EQ(triangles.size(), 3 * (c.corners.size() - 2));
        float sum = 0.0f;
        for (size_t t = 0; t < triangles.size(); t += 3) {
            const FloatPoint& a = triangles[t];
            const FloatPoint& b = triangles[t + 1];
            const FloatPoint& d = triangles[t + 2];
            float area = TriangleArea(a, b, d);
            // Each triangle must have positive area by TriangleArea, whichever order the input
            // corners ran in.
            EXPECT_GT(area, 0.0f) << "triangle " << t / 3 << " is counter-clockwise";
            EXPECT_TRUE(IsCorner(c.corners, a) && IsCorner(c.corners, b) && IsCorner(c.corners, d));
            FloatPoint centroid{(a.x + b.x + d.x) / 3, (a.y + b.y + d.y) / 3};
            EXPECT_TRUE(InsidePolygon(c.corners, centroid)) << "triangle " << t / 3;
            sum += area;
        }
        // The triangles tile the polygon: inside it, and together exactly its area.
        EXPECT_NEAR(sum, c.area, 1e-3f * c.area);
        // The magnitude of the signed area must agree too, for either corner order.
        EXPECT_NEAR(std::fabs(PolygonSignedArea(c.corners)), c.area, 1e-3f * c.area);
    }
}

TEST(Triangulation, SignedAreaFollowsTheOrder) {
    Polygon square = {{0, 0}, {2, 0}, {2, 2}, {0, 2}};
    EXPECT_FLOAT_EQ(PolygonSignedArea(square), 4.0f);
    // Counter-clockwise order gives a positive area; the reversed list gives the same magnitude
    // negated.
    EXPECT_FLOAT_EQ(PolygonSignedArea(Reversed(square)), -4.0f);
}

TEST(Triangulation, RefusesWhatIsNotASimplePolygon) {
    struct Case {
        const char* name;
        Polygon corners;
        size_t cornersKept; // of the triangles cut before the try limit ran out
    };
    const Case cases[] = {
        {"two corners", {{0, 0}, {1, 1}}, 0},
        {"three collinear corners", {{0, 0}, {1, 1}, {2, 2}}, 0},
        {"bow tie", {{0, 0}, {2, 2}, {2, 0}, {0, 2}}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The preset point must survive, and the bow tie leaves one triangle, three points, behind
        // it.
        std::vector<FloatPoint> triangles = {{9, 9}};
        EXPECT_FALSE(TriangulatePolygon(c.corners, triangles));
        EXPECT_EQ(triangles.size(), 1 + c.cornersKept) << "appended, never cleared";
    }
}

TEST(Triangulation, EarTestBlocksCornersInsideOrOnTheTriangle) {
    struct Case {
        const char* name;
        FloatPoint other;
        bool ear;
    };
    const Case cases[] = {
        {"corner outside", {3, 3}, true},
        {"corner inside", {1, 1}, false},
        {"corner on the far edge", {2, 2}, false},
        {"corner on a side edge", {2, 0}, false},
    };
    const int32_t indices[4] = {0, 1, 2, 3};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The candidate triangle is corners 2, 0 and 1, that is (0,4), (0,0) and (4,0), with far
        // edge x + y = 4. The fourth corner is tested against it: (3,3) has x + y = 6 and lies
        // outside, (1,1) lies inside, (2,2) is on the far edge and (2,0) is on the edge along y =
        // 0.
        Polygon corners = {{0, 0}, {4, 0}, {0, 4}, c.other};
        EXPECT_EQ(IsPolygonEar(corners, indices, 2, 0, 1, 4), c.ear);
    }
    // A reflex corner is never an ear, whatever lies around it.
    Polygon reflex = {{0, 0}, {0, 4}, {4, 0}};
    // Corners (0,0), (0,4), (4,0) turn clockwise with y up, giving a cross-product area of -8, so
    // this triangle is refused.
    EXPECT_FALSE(IsPolygonEar(reflex, indices, 0, 1, 2, 3));
}

} // namespace

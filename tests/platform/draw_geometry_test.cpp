#include "platform/draw_geometry.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(DrawGeometry, CirclePointCount) {
    struct Case {
        int32_t radius;
        int32_t quality;
        int32_t count;
    };
    const Case cases[] = {{1, 2, 4},   {0, 0, 4},   {3, 0, 4}, {3, 2, 24},  {10, 2, 48},
                          {10, 1, 40}, {10, 0, 10}, {6, 0, 6}, {100, 7, 48}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.radius << "," << c.quality);
        EXPECT_EQ(CirclePointCount(c.radius, c.quality), c.count);
    }
}

TEST(DrawGeometry, CircleTablesGoRoundOnce) {
    const CirclePointTables& t = Plot_CirclePoints();
    // Row 0 (4 points): a quarter turn each, ending where it started.
    EXPECT_NEAR(t.cosines[0][0], 0.0f, 1e-6);
    EXPECT_NEAR(t.sines[0][0], 1.0f, 1e-6);
    EXPECT_NEAR(t.cosines[0][3], 1.0f, 1e-6);
    // Row 11 (48 points): the 12th point is a quarter turn.
    EXPECT_NEAR(t.sines[11][11], 1.0f, 1e-6);
    EXPECT_NEAR(t.cosines[11][47], 1.0f, 1e-6);
}

TEST(DrawGeometry, TrigOutlineIsPerpendicularToTheSlope) {
    const TrigOutlineTables& t = Plot_TrigOutline();
    // Slope 0 of the shallow vector (1, 0): the perpendicular pi/2 - 0 is straight up.
    EXPECT_NEAR(t.shallowCosMinus[0], 0.0f, 1e-6);
    EXPECT_NEAR(t.shallowSinMinus[0], 1.0f, 1e-6);
    EXPECT_NEAR(t.shallowSinPlus[0], 1.0f, 1e-6);
    // The steep vector (t, 1) at t = 0 points up; pi/2 - pi/2 = 0 and pi/2 + pi/2 = pi.
    EXPECT_NEAR(t.steepCosMinus[0], 1.0f, 1e-6);
    EXPECT_NEAR(t.steepCosPlus[0], -1.0f, 1e-6);
    // At t = 1 both vectors are diagonal.
    const float diagonal = std::cos(std::acos(0.0f) - std::atan2(1.0f, 1.0f));
    EXPECT_NEAR(t.steepCosMinus[kSlopeSteps], diagonal, 1e-6);
    EXPECT_NEAR(t.shallowCosMinus[kSlopeSteps], diagonal, 1e-6);
}

TEST(DrawGeometry, SlurOutline) {
    // Controls at the middles, pulled a third further from the chord's middle height.
    SlurOutline s = ComputeSlurOutline(0, 0, 100, 30, 200, 0, 3, 1);
    EXPECT_EQ(s.start.x, 0);
    EXPECT_EQ(s.curves[0].x, 50);
    EXPECT_EQ(s.curves[0].y, 40);
    EXPECT_EQ(s.curves[1].x, 150);
    EXPECT_EQ(s.curves[2].x, 200);
    EXPECT_EQ(s.curves[3].y, 43);
    EXPECT_EQ(s.curves[5].x, 0);

    // Ends closer than the middle: controls stay strictly inside the ends.
    s = ComputeSlurOutline(10, 0, 10, -9, 11, 0, 2, 1);
    EXPECT_EQ(s.curves[0].x, 11);
    EXPECT_EQ(s.curves[1].x, 10);
    // A downward slur: (-9 - 0) / 3 truncates toward zero to -3.
    EXPECT_EQ(s.curves[0].y, -12);
    // Negative thickness quantised to the unit scale, keeping its sign.
    s = ComputeSlurOutline(0, 0, 100, 30, 200, 0, -7, 3);
    EXPECT_EQ(s.curves[3].y, 40 - 6);
    // Thickness 0: both curves coincide.
    s = ComputeSlurOutline(0, 0, 100, 30, 200, 0, 0, 1);
    EXPECT_EQ(s.curves[3].y, s.curves[1].y);
    EXPECT_EQ(s.curves[4].y, s.curves[0].y);
}

TEST(DrawGeometry, GdiRange) {
    EXPECT_TRUE(PointInGdiRange(16383, -16383));
    EXPECT_FALSE(PointInGdiRange(20000, 0));
    EXPECT_FALSE(PointInGdiRange(0, -16384));

    struct Case {
        int32_t x, y, w, h;
        bool kept;
        int32_t cx, cy, cw, ch;
    };
    const Case cases[] = {
        {0, 0, 10, 10, true, 0, 0, 10, 10},
        {16380, 0, 100, 10, true, 16380, 0, 3, 10},
        {10, 10, -20, -30, true, -10, -20, 20, 30}, // negative sizes normalised
        {-20000, -5, 5000, 10, true, -16383, -5, 1383, 10},
        {17000, 0, 100, 10, false, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        int32_t x = c.x, y = c.y, w = c.w, h = c.h;
        ASSERT_EQ(ClipRectToGdiLimits(x, y, w, h), c.kept);
        if (!c.kept)
            continue;
        EXPECT_EQ(x, c.cx);
        EXPECT_EQ(y, c.cy);
        EXPECT_EQ(w, c.cw);
        EXPECT_EQ(h, c.ch);
    }
}

} // namespace

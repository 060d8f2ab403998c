#include "platform/placement.h"

#include <gtest/gtest.h>

namespace {

const PlaceRect kWorkArea = {0, 0, 1280, 994};

TEST(Placement, DialogOverFrame) {
    PlacePoint p = DialogOverFramePosition({100, 50, 900, 650}, 300, 200);
    EXPECT_EQ(p.x, 100 + (800 - 306) / 2);
    EXPECT_EQ(p.y, 50 + (600 - 206) / 3);
    // A dialog wider than the frame: the division rounds toward zero.
    p = DialogOverFramePosition({0, 0, 100, 100}, 301, 300);
    EXPECT_EQ(p.x, -103);
    EXPECT_EQ(p.y, -68);
}

TEST(Placement, DialogAtCursorStaysInWorkArea) {
    struct Case {
        PlacePoint cursor;
        int32_t w, h;
        PlacePoint expected;
    };
    const int32_t caption = 15;
    const Case cases[] = {
        {{0, 0}, 200, 100, {2, 2}}, // top-left corner: 2 pixels from both edges
        {{640, 500}, 200, 100, {540, 500 - (15 + 50)}},
        {{1280, 994}, 200, 100, {1280 - 200 - 8, 994 - 100 - 15 - 16}},
        // Larger than the work area: the right and bottom margins win.
        {{640, 500}, 2000, 1200, {1280 - 2000 - 8, 994 - 1200 - 15 - 16}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.cursor.x << "," << c.cursor.y);
        PlacePoint p = DialogAtCursorPosition(c.cursor, c.w, c.h, caption, kWorkArea);
        EXPECT_EQ(p.x, c.expected.x);
        EXPECT_EQ(p.y, c.expected.y);
    }
}

TEST(Placement, ToolWindowPlaceByAnchor) {
    const PlaceRect area = {100, 100, 900, 700};
    struct Case {
        uint8_t anchor;
        int32_t dx, dy;
        PlacePoint expected;
    };
    // 200 x 300 outer size, margin 6.
    const Case cases[] = {
        {kAnchorTopLeft, 5, 7, {105, 107}},
        {kAnchorTopRight, -2, 2, {900 - 6 - 200 - 2, 102}},
        {kAnchorBottomLeft, 2, -2, {102, 700 - 6 - 300 - 2}},
        {kAnchorBottomRight, -2, -2, {692, 392}},
        // Pushed past the work area's left and top edges: clamped.
        {kAnchorTopLeft, -500, -500, {0, 0}},
        // Past the right: clamped 6 pixels in plus the width.
        {kAnchorTopRight, 1000, 0, {1280 - 6 - 200, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.anchor));
        PlacePoint p;
        ASSERT_TRUE(ToolWindowPlacePosition(kWorkArea, area, c.anchor, c.dx, c.dy, 200, 300, 6, p));
        EXPECT_EQ(p.x, c.expected.x);
        EXPECT_EQ(p.y, c.expected.y);
    }
    PlacePoint p;
    EXPECT_FALSE(ToolWindowPlacePosition(kWorkArea, area, 4, 0, 0, 200, 300, 6, p));
    ASSERT_TRUE(ToolWindowSizedPosition(area, kAnchorBottomRight, -2, -2, 200, 300, p));
    EXPECT_EQ(p.x, 698);
    EXPECT_EQ(p.y, 398);
}

TEST(Placement, StoredSizesAndOffsetsAtTheEndsOfTheRangeStayInRange) {
    // Tool window sizes and offsets come back from the settings and may hold any 32-bit value.
    const PlaceRect area = {100, 100, 900, 700};
    constexpr int32_t kMin = INT32_MIN;
    constexpr int32_t kMax = INT32_MAX;
    struct Case {
        uint8_t anchor;
        int32_t dx, dy, width, height;
        PlacePoint placed; // kept inside the work area, its right and bottom limits winning
        PlacePoint sized;  // unclamped, kept to the 32-bit range
    };
    const Case cases[] = {
        {kAnchorBottomRight, kMin, kMin, kMax, kMax, {1274 - kMax, 988 - kMax}, {kMin, kMin}},
        {kAnchorTopLeft, kMax, kMax, 200, 300, {1280 - 6 - 200, 994 - 6 - 300}, {kMax, kMax}},
        {kAnchorBottomLeft, kMax, kMin, kMin, kMin, {kMax, 694}, {kMax, 700}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << static_cast<int>(c.anchor) << " " << c.dx << " " << c.width);
        PlacePoint p;
        ASSERT_TRUE(ToolWindowPlacePosition(kWorkArea, area, c.anchor, c.dx, c.dy, c.width,
                                            c.height, 6, p));
        EXPECT_EQ(p.x, c.placed.x);
        EXPECT_EQ(p.y, c.placed.y);
        ASSERT_TRUE(ToolWindowSizedPosition(area, c.anchor, c.dx, c.dy, c.width, c.height, p));
        EXPECT_EQ(p.x, c.sized.x);
        EXPECT_EQ(p.y, c.sized.y);
    }
}

TEST(Placement, ToolWindowDragSnapsAndReanchors) {
    const PlaceRect area = {0, 0, 1000, 800};
    const PlacePoint origin = {0, 0};
    auto drag = [&](int32_t x, int32_t y) {
        return ComputeToolWindowDrag({x, y}, origin, {0, 0}, 200, 100, area);
    };
    // Centre exactly on the area's centre: a tie goes to the bottom-right corner.
    ToolWindowDragStep s = drag(400, 350);
    EXPECT_EQ(s.anchor, kAnchorBottomRight);
    EXPECT_EQ(s.xOffset, 600 - 1000);
    EXPECT_EQ(s.yOffset, 450 - 800);
    // 10 pixels left or right of the left edge: 2 pixels inside it.
    EXPECT_EQ(drag(-10, 300).position.x, 2);
    EXPECT_EQ(drag(10, 300).position.x, 2);
    EXPECT_EQ(drag(16, 300).position.x, 16);
    // Near the right edge (1000 - 200 = 800): 2 pixels inside.
    s = drag(810, 10);
    EXPECT_EQ(s.position.x, 798);
    EXPECT_EQ(s.position.y, 2);
    EXPECT_EQ(s.anchor, kAnchorTopRight);
    EXPECT_EQ(s.xOffset, -2);
    EXPECT_EQ(s.yOffset, 2);
}

TEST(Placement, ScrollRanges) {
    struct Case {
        int32_t w, h, cw, ch;
        ScrollRanges expected;
    };
    const Case cases[] = {
        {1000, 2000, 500, 500, {1016, 2016}}, // both bars
        {1000, 400, 500, 500, {1000, 416}},   // horizontal bar only; room below for it
        {400, 2000, 500, 500, {416, 2000}},   // vertical bar only
        {400, 300, 500, 500, {400, 300}},     // none
        {1000, 490, 500, 500, {1016, 506}},   // the horizontal bar takes the room needed
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        ScrollRanges r = ComputeScrollRanges(c.w, c.h, c.cw, c.ch);
        EXPECT_EQ(r.horizontal, c.expected.horizontal);
        EXPECT_EQ(r.vertical, c.expected.vertical);
    }
}

} // namespace

namespace {

TEST(Placement, ZoomStepsKeepTheCentreAndTheirLimits) {
    // 800 x 600 view at zoom 2 with the origin at (-100, 50): centre (300, 200) in page units.
    ScoreZoomStep s = ComputeScoreZoomStep(800, 600, 2.0, -100.0, 50.0, 2.0, 4.0 / 3.0);
    EXPECT_TRUE(s.zoomChanged);
    EXPECT_NEAR(s.zoom, 8.0 / 3.0, 1e-12);
    EXPECT_EQ(s.scrollX, static_cast<int32_t>(8.0 / 3.0 * 300 - 400));
    EXPECT_EQ(s.scrollY, static_cast<int32_t>(8.0 / 3.0 * 200 - 300));
    // At zoom 5 a factor of 2 would pass 8: the zoom stays, the view is still re-centred.
    s = ComputeScoreZoomStep(800, 600, 5.0, 0.0, 0.0, 5.0, 2.0);
    EXPECT_FALSE(s.zoomChanged);
    EXPECT_EQ(s.zoom, 5.0);
    EXPECT_EQ(s.scrollX, 0);
    EXPECT_FALSE(ComputeScoreZoomStep(800, 600, 0.12, 0, 0, 0.12, 0.75).zoomChanged);

    EXPECT_EQ(ComputePageZoomStep(100, 0.75), 75);
    EXPECT_EQ(ComputePageZoomStep(100, 4.0 / 3.0), 133);
    EXPECT_EQ(ComputePageZoomStep(700, 4.0 / 3.0), 700);
    EXPECT_EQ(ComputePageZoomStep(12, 0.75), 12);
}

} // namespace

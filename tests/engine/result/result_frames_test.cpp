/*
 * Tests the conversions from page pixels to result units. ToResultUnits handles lengths, the stave
 * helpers give points in a stave's frame, SystemRelativePoint gives points in a system's frame,
 * and the skew offsets feed PagePointToResult. Each test first builds the two-system page, because
 * every frame reads its staves.
 */
#include "engine/result/result_frames.h"

#include "engine/core/engine_fault.h"
#include "tests/engine/result/result_test_staves.h"

namespace {

using result_test::ResultPageTest;
using FramesTest = ResultPageTest;

TEST_F(FramesTest, LengthsRoundHalfAwayToEvenSixteenths) {
    MakeTwoSystems();
    const struct {
        int32_t pixels;
        int32_t units;
    } cases[] = {{20, 16}, {2, 2},     {1, 0}, {0, 0},   {-1, 0},
                 {-2, -2}, {-20, -16}, {5, 4}, {30, 24}, {131070, 104856}};
    // 20 pixels give 16 units and 30 give 24. Negative lengths mirror positive ones.
    for (const auto& c : cases)
        EXPECT_EQ(ToResultUnits(c.pixels), c.units) << c.pixels;
    // Lengths beyond ±131070 pixels throw, not wrap.
    EXPECT_THROW(ToResultUnits(131071), EngineFault);
    EXPECT_THROW(ToResultUnits(-131071), EngineFault);
}

TEST_F(FramesTest, StaveRowsCountFromTheNearerOuterLine) {
    // Stave 0: lines at rows 100, 120, 140, 160, 180.
    MakeTwoSystems();
    const struct {
        int32_t row;
        int32_t sixteenths;
    } cases[] = {
        {100, 0},  {180, 64}, {90, -8},  {145, 36}, {140, 32},
        {139, 31}, {120, 16}, {200, 80}, {60, -32},
    };
    // Row 145 is 45 pixels below line row 100, giving 36. Row 90 is 10 pixels above it, giving -8.
    for (const auto& c : cases)
        EXPECT_EQ(StaveRelativeY(0, c.row, 500), c.sixteenths) << c.row;
    // Only staves 0 to 3 exist.
    EXPECT_THROW(StaveRelativeY(4, 100, 500), EngineFault);
    EXPECT_THROW(StaveRelativeY(-1, 100, 500), EngineFault);
}

TEST_F(FramesTest, StaveColumnsNeverGoLeftOfTheStave) {
    MakeTwoSystems();
    EXPECT_EQ(StaveRelativeX(0, 120), 16);
    EXPECT_EQ(StaveRelativeX(0, 100), 0);
    // StaveRelativeX clamps columns left of the stave to 0, while StaveRowAndColumn keeps column
    // 80 as -16.
    EXPECT_EQ(StaveRelativeX(0, 50), 0);
    EXPECT_EQ(StaveRowAndColumn(0, 100, 80).column, -16);
    EXPECT_EQ(StavePoint(0, 180, 80).row, 64);
    EXPECT_EQ(StavePoint(0, 180, 80).column, 0);
}

TEST_F(FramesTest, SystemRowsAddTheStaveDistanceBelowTheSystemTop) {
    MakeTwoSystems();
    // Stave 1 lies 100 pixels (80 units) below stave 0, the system's top.
    EXPECT_EQ(SystemRelativePoint(0, 1, 200, 300).row, 80);
    EXPECT_EQ(SystemRelativePoint(0, 1, 200, 300).column, 160);
    EXPECT_EQ(SystemRelativePoint(0, 0, 200, 300).row, StaveRelativeY(0, 200, 300));
    // Stave 3 is the second stave of system 1, so it also adds 80 units.
    EXPECT_EQ(SystemRelativePoint(1, 3, 500, 100).row, 80);
}

TEST_F(FramesTest, SkewShiftsTheDeskewedFrameSoNothingIsNegative) {
    MakeTwoSystems();
    // No skew: the deskewed frame is the page frame in result units.
    EXPECT_EQ(ResultRowOffset(), 0);
    EXPECT_EQ(ResultColumnOffset(), 0);
    EXPECT_EQ(PagePointToResult(100, 200).row, 80);
    EXPECT_EQ(PagePointToResult(100, 200).column, 160);

    // Descending to the right by 1/64: the top-right corner rises to row 0.
    PageSkew = 16;
    // A positive skew moves only the rows, giving an offset of 16 * 1000 here and no column
    // offset.
    EXPECT_EQ(ResultRowOffset(), 16 * 1000);
    EXPECT_EQ(ResultColumnOffset(), 0);
    const ResultPoint topRight = PagePointToResult(0, 999);
    EXPECT_GE(topRight.row, 0);
    EXPECT_EQ(PagePointToResult(0, 0).row, ToResultUnits(16)); // floor((16000 + 512) / 1024)

    // Rising to the right: the columns shift instead.
    PageSkew = -16;
    EXPECT_EQ(ResultRowOffset(), 0);
    // A negative skew moves only the columns, by the same amount.
    EXPECT_EQ(ResultColumnOffset(), 16 * 1000);
    EXPECT_EQ(PagePointToResult(999, 0).column, 0);
    EXPECT_EQ(PagePointToResult(0, 0).column, ToResultUnits(16));
}

} // namespace

// Levelling: the angle search, rotation and pages on their side.
#include <gtest/gtest.h>

#include <cmath>

#include "pages/page_preparation.h"
#include "tests/pages/preparation_fixture.h"

namespace {

using synthetic::Area;

constexpr int32_t kDpi = 150;
constexpr int32_t kWidth = 1240; // A4 at 150 dpi
constexpr int32_t kHeight = 1754;
// The last pass of the search steps by 0.05 degree; the synthetic skew rounds to whole pixels.
constexpr double kAngleTolerance = 0.06;

Area StavePage() {
    Area mask = synthetic::NewArea(kWidth, kHeight, kSpriteMode1Bit);
    synthetic::DrawStavePage(mask.get(), kDpi);
    return mask;
}

// The page turned 90 degrees clockwise: its staves run down the page.
Area TurnedClockwise(SpriteArea* mask) {
    const PageRaster in = RasterOf(mask);
    Area out = synthetic::NewArea(in.height, in.width, kSpriteMode1Bit);
    const PageRaster to = RasterOf(out.get());
    for (int32_t y = 0; y < in.height; ++y)
        for (int32_t x = 0; x < in.width; ++x)
            if (in.Black(x, y))
                to.SetBlack(in.height - 1 - y, x);
    return out;
}

class PageAngleTest : public PreparationTest {
protected:
    void SetUp() override {
        PreparationTest::SetUp();
        CurrentPageResolution = kDpi;
    }
};

TEST_F(PageAngleTest, SkewedPagesAreFoundAndLevelled) {
    const Area mask = StavePage();
    for (double angle : {1.5, -2.0, 0.6}) {
        SCOPED_TRACE(angle);
        LoadedImageArea = Give(synthetic::SkewMask(mask.get(), angle));
        EXPECT_NEAR(FindPageAngle(2), angle, kAngleTolerance);

        ASSERT_TRUE(PreparePageImage(2, false));
        EXPECT_EQ(LoadedImageArea, nullptr);
        ASSERT_NE(PageImageArea, nullptr);
        // The prepared page is level: searching it again finds no angle worth turning.
        LoadedImageArea = Give(Copy(PageImageArea));
        EXPECT_LT(std::fabs(FindPageAngle(2)), 0.12);
        FreeLoadedImage();
    }
}

TEST_F(PageAngleTest, BlankPageIsLeftAsItIs) {
    LoadedImageArea = Give(synthetic::NewArea(kWidth, kHeight, kSpriteMode1Bit));
    EXPECT_EQ(FindPageAngle(2), 0.0);
    ASSERT_TRUE(PreparePageImage(2, false));
    EXPECT_EQ(CurrentPageImageInfo.width, kWidth);
    EXPECT_EQ(CurrentPageImageInfo.height, kHeight);
    EXPECT_EQ(synthetic::CountInk(PageImageArea), 0);
}

TEST_F(PageAngleTest, LevelPageIsNotTurned) {
    const Area mask = StavePage();
    LoadedImageArea = Give(Copy(mask.get()));
    ASSERT_TRUE(PreparePageImage(2, false));
    // Only the cleaning and the cleared border may differ.
    EXPECT_LT(Differing(PageImageArea, mask.get()), kWidth * 4 + kHeight * 4);
}

TEST_F(PageAngleTest, PageOnItsSideIsTurnedUpright) {
    const Area mask = StavePage();
    // Without levelling the page is turned anticlockwise by a quarter.
    ReadSettings({{u"Auto rotate", false}});
    LoadedImageArea = Give(TurnedClockwise(mask.get()));
    SpriteArea* probe = LoadedImageArea;
    EXPECT_TRUE(IsPageOnSide(&probe, 2));
    ASSERT_TRUE(PreparePageImage(2, false));
    EXPECT_LT(Differing(PageImageArea, mask.get()), kWidth * 4 + kHeight * 4);

    // With levelling it is turned by an angle near 90 degrees.
    ReadSettings({{u"Auto rotate", true}});
    LoadedImageArea = Give(TurnedClockwise(mask.get()));
    EXPECT_NEAR(std::fabs(FindPageAngle(2)), 90, kAngleTolerance);
    ASSERT_TRUE(PreparePageImage(2, false));
    SpriteArea* result = PageImageArea;
    EXPECT_FALSE(IsPageOnSide(&result, 2));
}

} // namespace

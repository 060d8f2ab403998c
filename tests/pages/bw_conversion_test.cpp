/*
 * Tests the turning of 8-bit grey pages into 1-bit black and white: the threshold grid's cell
 * counts and per-cell thresholds, the grey-range stretch, inversion of negative pages and turning
 * of sideways ones, and the single threshold for clean pages. Most tests draw a 1-bit mask, render
 * it as a grey scan with the synthetic helpers, run PrepareGreyPage and then
 * ThresholdToBlackAndWhite, and compare the ink with the mask. PrepareGreyPage may rewrite the
 * GreyImage; when it reports kGreyPageTurned the pixels are a new buffer the caller frees with
 * std::free, and each black-and-white result is handed to an Area.
 */
#include "pages/bw_conversion.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>

#include "platform/headless/recorded_ui.h"
#include "tests/pages/synthetic_pages.h"

namespace {

using synthetic::Area;

// Fills a GreyImage for the area at the given resolution, 300 dpi unless stated.
GreyImage Describe(SpriteArea* area, int32_t dpi = 300) {
    GreyImage image{};
    GetLoadedImageInfo(area, dpi, &image);
    return image;
}

// Counts pixels whose black state differs, walking a's size, so b must be at least as large.
int64_t PixelsDiffering(SpriteArea* a, SpriteArea* b) {
    const PageRaster pa = RasterOf(a);
    const PageRaster pb = RasterOf(b);
    int64_t count = 0;
    for (int32_t y = 0; y < pa.height; ++y)
        for (int32_t x = 0; x < pa.width; ++x)
            count += pa.Black(x, y) != pb.Black(x, y);
    return count;
}

// A flat 8-bit page; only width bytes of each row are written, not any row padding.
Area FlatGrey(int32_t width, int32_t height, uint8_t value) {
    Area area = synthetic::NewArea(width, height, kSpriteMode8Bit);
    const PageRaster page = RasterOf(area.get());
    for (int32_t y = 0; y < height; ++y)
        std::memset(page.Row(y), value, static_cast<size_t>(width));
    return area;
}

TEST(BlackAndWhite, GridCellCountsFollowThePageShape) {
    struct Case {
        int32_t width;
        int32_t height;
        int32_t nx;
        int32_t ny;
    };
    // 2000 x 3000: nx = trunc(128 x 2000 / 3000 + 0.5) = 85; ny falls by 8 from 128 until
    // 3000 / ny reaches 32. Small pages keep at least 32 cells either way, and a sliver of a
    // page at least one.
    const Case cases[] = {
        {2000, 3000, 85, 88}, {3000, 2000, 128, 61}, {100, 100, 32, 32}, {1, 500, 1, 32}};
    // For 3000 x 2000, nx keeps 128 and ny is 61, about 32.8 pixels per cell.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        Area area = FlatGrey(c.width, c.height, 255);
        auto grid = std::make_unique<ThresholdGrid>();
        ComputeThresholdGrid(Describe(area.get()), grid.get(), false);
        EXPECT_EQ(grid->nx, c.nx);
        EXPECT_EQ(grid->ny, c.ny);
    }
}

TEST(BlackAndWhite, StretchSpreadsANarrowGreyRangeOnly) {
    struct Case {
        uint8_t dark;
        uint8_t light;
        uint8_t darkAfter;
        uint8_t lightAfter;
    };
    // A 40 to 200 range spreads to 0 and 255; a full range and a single grey level come back
    // unchanged.
    const Case cases[] = {{40, 200, 0, 255}, {0, 255, 0, 255}, {150, 150, 150, 150}};
    for (const Case& c : cases) {
        Area area = FlatGrey(64, 64, c.light);
        const PageRaster page = RasterOf(area.get());
        // Column 10 of every other row gets the dark value; the rest stays light.
        for (int32_t y = 0; y < 64; y += 2)
            page.Row(y)[10] = c.dark;
        GreyImage image = Describe(area.get());
        auto grid = std::make_unique<ThresholdGrid>();
        PrepareGreyPage(&image, grid.get());
        // The area's own rows are checked: the stretch works in place.
        EXPECT_EQ(page.Row(0)[10], c.darkAfter);
        EXPECT_EQ(page.Row(0)[20], c.lightAfter);
    }
}

TEST(BlackAndWhite, UnevenlyLitScanThresholdsToCleanInk) {
    Area mask = synthetic::NewArea(1240, 1754, kSpriteMode1Bit); // A4 at 150 dpi
    synthetic::DrawStavePage(mask.get(), 150);
    Area grey = synthetic::RenderGreyScan(mask.get());
    GreyImage image = Describe(grey.get(), 150);
    auto grid = std::make_unique<ThresholdGrid>();
    // 0: neither inverted nor turned.
    EXPECT_EQ(PrepareGreyPage(&image, grid.get()), 0);
    SpriteArea* result = nullptr;
    ASSERT_TRUE(ThresholdToBlackAndWhite(image, &result, grid.get(), false));
    // Area owns the new black-and-white area from here.
    Area owned(result);
    const synthetic::InkComparison c = synthetic::CompareInk(mask.get(), result);
    // At least 97% of the mask's ink must come out black, and at most 0.2% of its paper.
    EXPECT_GT(c.inkFound, 0.97);
    EXPECT_LT(c.paperMarked, 0.002);
    // The 1-bit rows: ((width - 1) / 32) x 4 + 4 bytes.
    EXPECT_EQ(SpriteHeaderRowBytes(SpriteHeaderOf(result)), (1240 - 1) / 32 * 4 + 4);
}

TEST(BlackAndWhite, NegativePageIsInvertedAndSidewaysPageTurned) {
    Area mask = synthetic::NewArea(900, 1100, kSpriteMode1Bit);
    synthetic::DrawStavePage(mask.get(), 120);
    // Negative: light ink on dark paper.
    {
        Area grey = synthetic::RenderGreyScan(mask.get());
        const PageRaster page = RasterOf(grey.get());
        for (int32_t y = 0; y < page.height; ++y)
            for (int32_t x = 0; x < page.width; ++x)
                page.Row(y)[x] = static_cast<uint8_t>(255 - page.Row(y)[x]);
        GreyImage image = Describe(grey.get(), 120);
        auto grid = std::make_unique<ThresholdGrid>();
        // The inversion is reported, and the result is still compared with the upright, unflipped
        // mask.
        EXPECT_EQ(PrepareGreyPage(&image, grid.get()), kGreyPageInverted);
        SpriteArea* result = nullptr;
        ASSERT_TRUE(ThresholdToBlackAndWhite(image, &result, grid.get(), false));
        Area owned(result);
        EXPECT_GT(synthetic::CompareInk(mask.get(), result).inkFound, 0.95);
    }
    // Sideways: the staves run down the page; the page comes back turned clockwise.
    {
        // 1101 columns hold the mask's 1100 rows; new x is old y, new y is 899 minus old x.
        Area sideways = synthetic::NewArea(1101, 900, kSpriteMode1Bit);
        const PageRaster from = RasterOf(mask.get());
        const PageRaster to = RasterOf(sideways.get());
        for (int32_t y = 0; y < from.height; ++y)
            for (int32_t x = 0; x < from.width; ++x)
                if (from.Black(x, y))
                    to.SetBlack(y, from.width - 1 - x); // turned anticlockwise
        Area grey = synthetic::RenderGreyScan(sideways.get());
        GreyImage image = Describe(grey.get(), 120);
        auto grid = std::make_unique<ThresholdGrid>();
        const int32_t result = PrepareGreyPage(&image, grid.get());
        ASSERT_EQ(result, kGreyPageTurned);
        // A turned page's pixels come from PrepareGreyPage and are freed here with std::free.
        std::unique_ptr<uint8_t, decltype(&std::free)> turned(image.pixels, &std::free);
        EXPECT_EQ(image.width, 900);
        EXPECT_EQ(image.height, 1101);
        // 900 is already a multiple of 4, so no padding is added.
        EXPECT_EQ(image.rowBytes, 900);
        SpriteArea* bw = nullptr;
        ASSERT_TRUE(ThresholdToBlackAndWhite(image, &bw, grid.get(), false));
        Area owned(bw);
        // Compared with the upright mask: the clockwise turn undoes the anticlockwise one.
        EXPECT_GT(synthetic::CompareInk(mask.get(), bw).inkFound, 0.95);
    }
}

TEST(BlackAndWhite, TurnedImageOfOddHeightHasRoundedRows) {
    // Strokes down the page only: the page turns.
    Area mask = synthetic::NewArea(400, 301, kSpriteMode1Bit);
    const PageRaster strokes = RasterOf(mask.get());
    // Vertical strokes 2 pixels wide every 12 columns, full height.
    for (int32_t x = 20; x < 380; x += 12)
        synthetic::FillRect(strokes, x, 0, x + 2, 301);
    Area grey = synthetic::RenderGreyScan(mask.get());
    const PageRaster page = RasterOf(grey.get());
    // Read before PrepareGreyPage stretches the pixels in place.
    const uint8_t corner = page.Row(300)[5];
    GreyImage image = Describe(grey.get());
    auto grid = std::make_unique<ThresholdGrid>();
    ASSERT_TRUE(PrepareGreyPage(&image, grid.get()) & kGreyPageTurned);
    std::unique_ptr<uint8_t, decltype(&std::free)> turned(image.pixels, &std::free);
    EXPECT_EQ(image.width, 301);
    EXPECT_EQ(image.height, 400);
    // 301 bytes round up to 304, the next multiple of 4.
    EXPECT_EQ(image.rowBytes, 304);
    // New pixel (i, x) is old pixel (x, h - 1 - i) (stretched in place); padding stays 0.
    EXPECT_EQ(image.pixels[5 * 304 + 0], page.Row(300)[5]);
    EXPECT_NE(corner, page.Row(300)[5]); // the stretch did change it
    // Row 21, column 300 holds old x 21, y 0: the new row is old x and the new column is 300 minus
    // old y.
    EXPECT_EQ(image.pixels[21 * 304 + 300], page.Row(0)[21]);
    // Column 301 lies in the row padding.
    EXPECT_EQ(image.pixels[22 * 304 + 301], 0);
}

TEST(BlackAndWhite, CleanPdfPageTakesOneThresholdFromItsDarkestGrey) {
    struct Case {
        uint8_t darkest;
        uint8_t threshold;
    };
    // 255 - (255 - d) / 2, at least 192.
    const Case cases[] = {{0, 192}, {160, 208}};
    // For 0: 255 - 127 = 128, raised to 192; for 160: 255 - 95 / 2 = 255 - 47 = 208.
    for (const Case& c : cases) {
        Area grey = FlatGrey(200, 200, 255);
        const PageRaster page = RasterOf(grey.get());
        for (int32_t x = 20; x < 180; ++x)
            page.Row(100)[x] = c.darkest;
        auto grid = std::make_unique<ThresholdGrid>();
        // Set by hand before the call; the checks read the first and last of these 32 x 32 cells.
        grid->nx = grid->ny = 32;
        SpriteArea* result = nullptr;
        ASSERT_TRUE(ThresholdToBlackAndWhite(Describe(grey.get()), &result, grid.get(), true));
        Area owned(result);
        EXPECT_EQ(grid->cells[0], c.threshold);
        EXPECT_EQ(grid->cells[31 * kGridCells + 31], c.threshold);
        // The dark row 100 is black, and row 99, plain white, is not.
        EXPECT_TRUE(RasterOf(result).Black(50, 100));
        EXPECT_FALSE(RasterOf(result).Black(50, 99));
    }
}

TEST(BlackAndWhite, CellWithoutEdgesBorrowsItsNeighboursThreshold) {
    // Ink only in the left half: the empty right half keeps threshold 0 far from the ink, but
    // cells within three of an inked cell take their neighbours' mean.
    Area mask = synthetic::NewArea(1024, 1024, kSpriteMode1Bit);
    const PageRaster lines = RasterOf(mask.get());
    for (int32_t y = 4; y < 1020; y += 16)
        synthetic::FillRect(lines, 4, y, 512, y + 2);
    Area grey = synthetic::RenderGreyScan(mask.get());
    auto grid = std::make_unique<ThresholdGrid>();
    ComputeThresholdGrid(Describe(grey.get()), grid.get(), false);
    // 1024 / 64 = 16 pixels per cell; ink spans x 4 to 511, cells 0 to 31.
    ASSERT_EQ(grid->nx, 64); // cells 16 pixels wide: the ink ends with cell 31
    const int32_t row = 20;
    // Cells are indexed column x kGridCells + row: cells 32 to 34 borrow a threshold from inked
    // neighbours, and 35 on stay 0.
    EXPECT_GT(grid->cells[10 * kGridCells + row], 0);
    EXPECT_GT(grid->cells[34 * kGridCells + row], 0);
    EXPECT_EQ(grid->cells[35 * kGridCells + row], 0);
    EXPECT_EQ(grid->cells[60 * kGridCells + row], 0);
}

TEST(BlackAndWhite, AGridMeasuresAgainOncePixelsChange) {
    // A grid keeps its cells' edge thresholds for the next grid of the same pixels; changed
    // pixels in the same buffer must be measured afresh, as a fresh grid would.
    Area mask = synthetic::NewArea(800, 1000, kSpriteMode1Bit);
    synthetic::DrawStavePage(mask.get(), 100);
    Area grey = synthetic::RenderGreyScan(mask.get());
    const GreyImage image = Describe(grey.get(), 100);
    auto reused = std::make_unique<ThresholdGrid>();
    ComputeThresholdGrid(image, reused.get(), false);
    const PageRaster page = RasterOf(grey.get());
    // Halves every grey in the left 400 columns of the buffer the first grid measured.
    for (int32_t y = 0; y < 1000; ++y)
        for (int32_t x = 0; x < 400; ++x)
            page.Row(y)[x] = static_cast<uint8_t>(page.Row(y)[x] / 2);
    // With true the reused grid must come out exactly as a fresh grid of the changed pixels.
    ComputeThresholdGrid(image, reused.get(), true);
    auto fresh = std::make_unique<ThresholdGrid>();
    ComputeThresholdGrid(image, fresh.get(), true);
    EXPECT_EQ(std::memcmp(reused->cells, fresh->cells, sizeof fresh->cells), 0);
    // And unchanged pixels give the same grid either way.
    ComputeThresholdGrid(image, reused.get(), false);
    ComputeThresholdGrid(image, reused.get(), true);
    EXPECT_EQ(std::memcmp(reused->cells, fresh->cells, sizeof fresh->cells), 0);
}

TEST(BlackAndWhite, PageOfOnlyBlackAndWhiteKeepsItsInk) {
    // A black-and-white page saved with 256 grey levels has no grey edges to measure.
    Area mask = synthetic::NewArea(600, 800, kSpriteMode1Bit);
    synthetic::DrawStavePage(mask.get(), 100);
    Area grey = synthetic::NewArea(600, 800, kSpriteMode8Bit);
    const PageRaster from = RasterOf(mask.get());
    const PageRaster to = RasterOf(grey.get());
    for (int32_t y = 0; y < 800; ++y)
        for (int32_t x = 0; x < 600; ++x)
            to.Row(y)[x] = from.Black(x, y) ? 0 : 255;
    GreyImage image = Describe(grey.get(), 100);
    auto grid = std::make_unique<ThresholdGrid>();
    EXPECT_EQ(PrepareGreyPage(&image, grid.get()), 0);
    SpriteArea* result = nullptr;
    ASSERT_TRUE(ThresholdToBlackAndWhite(image, &result, grid.get(), false));
    Area owned(result);
    // Every pixel must match the mask: no ink lost or added.
    EXPECT_EQ(PixelsDiffering(mask.get(), result), 0);
}

} // namespace

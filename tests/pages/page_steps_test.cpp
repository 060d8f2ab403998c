// The preparation steps one by one, and the order PreparePageImage runs them in.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "pages/page_preparation.h"
#include "tests/pages/preparation_fixture.h"

namespace {

using synthetic::Area;

// A 1-bit page with a reproducible scatter of ink.
Area PatternPage(int32_t width, int32_t height, uint32_t seed) {
    // Every call with the same seed gives the same pixels, so a copy and a transformed image can
    // be compared.
    Area area = synthetic::NewArea(width, height, kSpriteMode1Bit);
    const PageRaster page = RasterOf(area.get());
    uint32_t state = seed;
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            // A linear congruential step; uint32_t arithmetic wraps modulo 2^32.
            state = state * 1664525u + 1013904223u;
            // The top four bits range over 0..15, so the values 0..4 make about 5 pixels in 16
            // black.
            if ((state >> 28) < 5)
                page.SetBlack(x, y);
        }
    return area;
}

// The values x*7 + y*3, cut to a byte, differ between neighbours, so a moved pixel shows. For
// example, (36, 0) holds 252.
Area GreyPattern(int32_t width, int32_t height) {
    Area area = synthetic::NewArea(width, height, kSpriteMode8Bit);
    const PageRaster page = RasterOf(area.get());
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            page.Row(y)[x] = static_cast<uint8_t>(x * 7 + y * 3);
    return area;
}

class PageStepsTest : public PreparationTest {};

// 1 and 257 lie outside the allowed range. Each refused call shows exactly one box and leaves
// LoadedImageArea in place with no page image made. FreeLoadedImage then clears it for the next
// value.
TEST_F(PageStepsTest, LevelsOutsideTheRangeAreRefused) {
    for (int32_t levels : {1, 257, 16}) {
        ResetRecordedUi();
        LoadedImageArea = Give(synthetic::NewArea(40, 40, kSpriteMode1Bit));
        // 16 levels with a 1-bit image is refused as well.
        EXPECT_FALSE(PreparePageImage(levels, false)) << levels;
        ASSERT_EQ(TheRecordedUi().boxes.size(), 1u);
        EXPECT_NE(LoadedImageArea, nullptr); // nothing changed
        EXPECT_EQ(PageImageArea, nullptr);
        FreeLoadedImage();
    }
}

TEST_F(PageStepsTest, HalfTurnTwiceGivesThePageBackForAnyWidth) {
    // Widths just below, at and above 8, and on either side of 32, give rows whose last byte is
    // only partly used.
    for (int32_t width : {1, 7, 8, 9, 31, 33, 100}) {
        SCOPED_TRACE(width);
        // Seeding with the width gives each width its own pattern.
        const Area original = PatternPage(width, 5, static_cast<uint32_t>(width));
        ReplacePageImage(Give(Copy(original.get())));
        ReplaceOriginalImage(Give(GreyPattern(width, 5)));
        // Snapshot taken before the turn, because the grey original is turned along with the page.
        const Area greyBefore = Copy(OriginalPageImage);
        RotatePage180();
        const PageRaster turned = RasterOf(PageImageArea);
        const PageRaster before = RasterOf(original.get());
        for (int32_t y = 0; y < 5; ++y)
            for (int32_t x = 0; x < width; ++x)
                ASSERT_EQ(turned.Black(x, y), before.Black(width - 1 - x, 4 - y));
        // The grey original turned too: its new top-left is the old bottom-right.
        EXPECT_EQ(RasterOf(OriginalPageImage).Row(0)[0],
                  RasterOf(greyBefore.get()).Row(4)[width - 1]);
        // Padding stays clear.
        uint8_t* lastRow = turned.Row(4);
        // Pixel x is bit x % 8 of byte x / 8, low bit first. Bits past the width in the last row
        // must still be 0 after the turn.
        for (int32_t x = width; x < turned.rowBytes * 8; ++x)
            ASSERT_FALSE((lastRow[x / 8] >> (x % 8)) & 1);
        // A second half turn must restore both images bit for bit.
        RotatePage180();
        EXPECT_EQ(Differing(PageImageArea, original.get()), 0);
        EXPECT_EQ(Differing(OriginalPageImage, greyBefore.get()), 0);
    }
}

// A 37 x 21 page turned a quarter becomes 21 x 37, and the grey original must follow the same
// mapping.
TEST_F(PageStepsTest, QuarterTurnsMovePixelsAndTheOriginalTogether) {
    const Area original = PatternPage(37, 21, 3);
    ReplacePageImage(Give(Copy(original.get())));
    ReplaceOriginalImage(Give(GreyPattern(37, 21)));
    const Area greyBefore = Copy(OriginalPageImage);
    TurnPageOnSide(false);
    ASSERT_EQ(CurrentPageImageInfo.width, 21);
    ASSERT_EQ(CurrentPageImageInfo.height, 37);
    const PageRaster turned = RasterOf(PageImageArea);
    const PageRaster before = RasterOf(original.get());
    // Anticlockwise: destination (x, y) is source (W - 1 - y, x).
    for (int32_t y = 0; y < 37; ++y)
        for (int32_t x = 0; x < 21; ++x)
            ASSERT_EQ(turned.Black(x, y), before.Black(36 - y, x));
    // For x = 0, y = 0 the mapping gives source (36, 0), so the turned grey image starts with the
    // old top-right pixel.
    EXPECT_EQ(RasterOf(OriginalPageImage).Row(0)[0], RasterOf(greyBefore.get()).Row(0)[36]);
    // Turning the other way must undo the first turn exactly.
    TurnPageOnSide(true);
    EXPECT_EQ(Differing(PageImageArea, original.get()), 0);
    EXPECT_EQ(Differing(OriginalPageImage, greyBefore.get()), 0);
}

// After a fully black 45 x 30 page is cleared, only x 2..42 and y 2..27 stay black, so two rows or
// columns are cleared on each side.
TEST_F(PageStepsTest, ClearImageBorderLeavesTheInsideAlone) {
    Area page = synthetic::NewArea(45, 30, kSpriteMode1Bit);
    synthetic::FillRect(RasterOf(page.get()), 0, 0, 45, 30);
    ClearImageBorder(page.get());
    const PageRaster p = RasterOf(page.get());
    for (int32_t y = 0; y < 30; ++y)
        for (int32_t x = 0; x < 45; ++x) {
            const bool inside = x >= 2 && x <= 42 && y >= 2 && y <= 27;
            ASSERT_EQ(p.Black(x, y), inside) << x << "," << y;
        }
}

// An all-black page with one white pixel counts as negative, because index 1 of the two-bin
// histogram outweighs index 0.
TEST_F(PageStepsTest, NegativeOneBitPageIsInvertedToItsLastPixel) {
    Area page = synthetic::NewArea(37, 40, kSpriteMode1Bit);
    synthetic::FillRect(RasterOf(page.get()), 0, 0, 37, 40);
    RasterOf(page.get()).SetWhite(12, 20); // on the sampling lattice
    LoadedImageArea = Give(std::move(page));
    double histogram[2];
    ComputeImageHistogram(histogram, 2);
    EXPECT_GT(histogram[1], histogram[0]);
    // Inversion also updates the histogram passed in; afterwards white outweighs black.
    InvertIfNegative(histogram, 2);
    const PageRaster p = RasterOf(LoadedImageArea);
    EXPECT_TRUE(p.Black(12, 20));
    // Only the former white pixel is ink now.
    EXPECT_EQ(synthetic::CountInk(LoadedImageArea), 1);
    EXPECT_EQ(p.Row(39)[4], 0); // pixels 32..36 inverted too, padding stays 0
    EXPECT_EQ(p.Row(39)[5], 0);
    EXPECT_GT(histogram[0], histogram[1]);
}

// At 100 dpi half an inch is 50 pixels. Ink fills x 200..599 and y 300..699, giving left 150, top
// 250, right 599 + 50 = 649 and bottom 699 + 50 = 749.
TEST_F(PageStepsTest, BoundaryIsThePrintedAreaWidenedByHalfAnInch) {
    CurrentPageResolution = 100;
    ReplacePageImage(Give(synthetic::NewArea(800, 1000, kSpriteMode1Bit)));
    PageBoundary boundary;
    // A blank page has no printed area, so no boundary is found.
    EXPECT_FALSE(FindPageBoundary(&boundary));
    synthetic::FillRect(RasterOf(PageImageArea), 200, 300, 600, 700);
    ReplaceOriginalImage(Give(GreyPattern(800, 1000)));
    ASSERT_TRUE(FindPageBoundary(&boundary));
    EXPECT_EQ(boundary.left, 150);
    EXPECT_EQ(boundary.top, 250);
    EXPECT_EQ(boundary.right, 649);
    EXPECT_EQ(boundary.bottom, 749);
    const uint8_t grey = RasterOf(OriginalPageImage).Row(250)[150];
    CropPageImage(boundary.left, boundary.top, boundary.right, boundary.bottom);
    // The crop keeps right - left = 649 - 150 = 499 columns and as many rows.
    EXPECT_EQ(CurrentPageImageInfo.width, 499);
    EXPECT_EQ(CurrentPageImageInfo.height, 499);
    EXPECT_EQ(synthetic::CountInk(PageImageArea), 400 * 400);
    // The ink's left edge, 200, moves to 200 - 150 = 50.
    EXPECT_TRUE(RasterOf(PageImageArea).Black(50, 50));
    EXPECT_FALSE(RasterOf(PageImageArea).Black(49, 50));
    EXPECT_EQ(RasterOf(OriginalPageImage).width, 499);
    // The grey original is cropped with the page, so its old pixel (150, 250) becomes (0, 0).
    EXPECT_EQ(RasterOf(OriginalPageImage).Row(0)[0], grey);
    // Rectangles narrower than 3 pixels change nothing.
    CropPageImage(10, 10, 12, 400);
    EXPECT_EQ(CurrentPageImageInfo.width, 499);
}

// A block of ink with pinholes on the rows and bytes the noise measure samples, an isolated
// pixel and a 2 x 2 speck on the paper.
Area NoisyPage() {
    Area area = synthetic::NewArea(400, 300, kSpriteMode1Bit);
    const PageRaster page = RasterOf(area.get());
    synthetic::FillRect(page, 16, 8, 240, 200);
    for (int32_t y = 15; y < 190; y += 7)
        for (int32_t x = 27; x < 230; x += 32)
            page.SetWhite(x, y);
    page.SetBlack(300, 250);
    synthetic::FillRect(page, 330, 240, 332, 242);
    return area;
}

// At (27, 15) the check is whether the pinhole is filled, at (300, 250) and (330, 240) whether the
// specks are removed. The block's inside at (100, 100) must stay black in every case.
TEST_F(PageStepsTest, CleaningDependsOnResolutionAndSettings) {
    struct Case {
        int32_t dpi;
        bool handwritten;
        bool pinholesFilled;
        bool specksRemoved;
    };
    const Case cases[] = {
        {90, false, false, false}, // nothing below 100 dpi
        {120, false, true, false}, // no speck removal below 150 dpi
        {300, false, true, true},  //
        {300, true, false, true},  // handwriting keeps its pinholes
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dpi << " dpi, handwritten " << c.handwritten);
        CurrentPageResolution = c.dpi;
        // The setting read here decides whether the page is treated as handwriting.
        ReadSettings({{u"Read handwritten music", c.handwritten}});
        ReplacePageImage(Give(NoisyPage()));
        CleanPageImage();
        const PageRaster page = RasterOf(PageImageArea);
        EXPECT_EQ(page.Black(27, 15), c.pinholesFilled);
        EXPECT_EQ(page.Black(300, 250), !c.specksRemoved);
        EXPECT_EQ(page.Black(330, 240), !c.specksRemoved);
        EXPECT_TRUE(page.Black(100, 100));
    }
}

// The same stave mask is rendered as a 256-level grey scan and, packed below, as a 16-level one.
// Each must come out as a 1-bit page that finds over 95% of the mask's ink.
TEST_F(PageStepsTest, GreyPagesArePreparedToOneBit) {
    CurrentPageResolution = 100;
    CurrentImagePath = u"C:\\scans\\Hymn 12.tif";
    Area mask = synthetic::NewArea(827, 1169, kSpriteMode1Bit);
    synthetic::DrawStavePage(mask.get(), 100);
    for (int32_t levels : {256, 16}) {
        SCOPED_TRACE(levels);
        ResetRecordedUi();
        Area grey = synthetic::RenderGreyScan(mask.get());
        if (levels == 16) {
            Area four = synthetic::NewArea(827, 1169, kSpriteMode4Bit);
            const PageRaster from = RasterOf(grey.get());
            const PageRaster to = RasterOf(four.get());
            for (int32_t y = 0; y < 1169; ++y)
                for (int32_t x = 0; x < 827; ++x)
                    to.Row(y)[x / 2] |=
                        static_cast<uint8_t>((from.Row(y)[x] >> 4) << (x % 2 ? 0 : 4));
            grey = std::move(four);
        }
        LoadedImageArea = Give(std::move(grey));
        // Success consumes LoadedImageArea and leaves a 1-bit page named "scanned".
        ASSERT_TRUE(PreparePageImage(levels, false));
        EXPECT_EQ(LoadedImageArea, nullptr);
        EXPECT_EQ(CurrentPageImageInfo.mode, kSpriteMode1Bit);
        EXPECT_EQ(CurrentPageImageInfo.width, 827);
        EXPECT_STREQ(PageSpriteName, "scanned");
        EXPECT_GT(synthetic::CompareInk(mask.get(), PageImageArea).inkFound, 0.95);
        // The conversion's progress window named the page's file.
        EXPECT_EQ(TheRecordedUi().progressImagePath, u"C:\\scans\\Hymn 12.tif");
        // The progress window is closed again once the conversion ends.
        EXPECT_FALSE(TheRecordedUi().progressVisible);
    }
}

// A file named <image>.stv beside the image makes preparation leave a skewed page's geometry
// alone. Without it the page is levelled.
TEST_F(PageStepsTest, StaveFileBesideTheImageKeepsItsGeometry) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("sg_stave_geometry_" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const std::string image = (folder / "page.tif").string();
    // Only the file's presence matters here, so one character is enough.
    std::ofstream(image + ".stv") << "x";
    CurrentPageResolution = 150;
    Area mask = synthetic::NewArea(1240, 1754, kSpriteMode1Bit);
    synthetic::DrawStavePage(mask.get(), 150);
    const Area skewed = synthetic::SkewMask(mask.get(), 1.5);
    for (bool withStaveFile : {true, false}) {
        // An empty path means no stave file can be found beside the image.
        CurrentImagePath = withStaveFile ? std::u16string(image.begin(), image.end()) : u"";
        LoadedImageArea = Give(Copy(skewed.get()));
        ASSERT_TRUE(PreparePageImage(2, false));
        const int64_t changed = Differing(PageImageArea, skewed.get());
        if (withStaveFile)
            EXPECT_LT(changed, 2 * (1240 + 1754) * 2); // only the cleared border
        else
            EXPECT_TRUE(changed < 0 || changed > 10000); // levelled
    }
    std::filesystem::remove_all(folder);
}

// An image whose name ends in ".pdf.tif" is deleted after preparation, and CurrentImagePath loses
// its last four characters (".tif").
TEST_F(PageStepsTest, RasterisedPdfPageLosesItsTemporaryFile) {
    const std::filesystem::path file = std::filesystem::temp_directory_path() /
                                       ("sg_prepare_" + std::to_string(getpid()) + ".pdf.tif");
    std::ofstream(file.string()) << "x";
    const std::string host = file.string();
    CurrentImagePath = std::u16string(host.begin(), host.end());
    CurrentPageResolution = 100;
    Area page = synthetic::NewArea(400, 400, kSpriteMode8Bit);
    // An all-white 8-bit page, 255 in every byte.
    std::memset(SpritePixels(page.get()), 255, 400 * 400);
    LoadedImageArea = Give(std::move(page));
    ASSERT_TRUE(PreparePageImage(256, false));
    EXPECT_FALSE(std::filesystem::exists(file));
    const std::string cut = host.substr(0, host.size() - 4);
    EXPECT_EQ(CurrentImagePath, std::u16string(cut.begin(), cut.end()));
}

// In preview the boundary goes to ScanPreviewCrop instead of cropping: the same 150 and 749 as the
// boundary test, while the width stays 800.
TEST_F(PageStepsTest, PreviewReportsTheCropInsteadOfCropping) {
    ScanPreviewMode = true;
    CurrentPageResolution = 100;
    Area page = synthetic::NewArea(800, 1000, kSpriteMode1Bit);
    LoadedImageArea = Give(Copy(page.get()));
    // A blank page has no printed area, so preparation reports failure.
    EXPECT_FALSE(PreparePageImage(2, true)); // a white page shows no printed area
    synthetic::FillRect(RasterOf(page.get()), 200, 300, 600, 700);
    LoadedImageArea = Give(std::move(page));
    ASSERT_TRUE(PreparePageImage(2, true));
    EXPECT_EQ(CurrentPageImageInfo.width, 800);
    EXPECT_EQ(ScanPreviewCrop[0], 150);
    EXPECT_EQ(ScanPreviewCrop[3], 749);
}

} // namespace

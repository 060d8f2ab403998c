/*
 * Checks ScanBitmapBlobs against a flood-fill labelling of 8-connected components, comparing
 * bounding boxes. The fixture loads the contour table file, whose size must be 2048, and sets the
 * resolution and progress state. Scan fills the BlobScan globals (scan rectangle, size limits,
 * step cap, output array, table), runs the scan and reads back the boxes it recorded. The tests
 * use drawn shapes, blobs crossing the rectangle, size limits, cancellation and an engraved page;
 * a separate test covers InkDensity and IsCrossMark.
 */
#include "recognition/reading/blob_scan.h"

#include "recognition/driver/recognition_progress_state.h"
#include "score/score_record.h"
#include "tests/engine/symbols/stave_test_pages.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace {

using stave_test::TestPage;

std::vector<uint8_t> ContourTableFile() {
    // A missing file gives an empty vector, which SetUp's size check then reports.
    std::ifstream in(std::string(SG_RESOURCE_DIR) + "/otable", std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

using Box = std::tuple<int32_t, int32_t, int32_t, int32_t>; // x0, x1, y0, y1

// The boxes of the page's 8-connected components, found by flood fill: the truth the scan is
// held to.
std::vector<Box> Components(const TestPage& page) {
    // One seen flag per pixel, so each pixel joins exactly one component.
    std::vector<uint8_t> seen(size_t(page.width) * page.height);
    std::vector<Box> boxes;
    std::vector<std::pair<int32_t, int32_t>> stack;
    for (int32_t y = 0; y < page.height; ++y)
        for (int32_t x = 0; x < page.width; ++x) {
            // Components are started from their first black pixel in row-major order.
            if (!page.Black(x, y) || seen[size_t(y) * page.width + x])
                continue;
            Box box{x, x, y, y};
            stack.push_back({x, y});
            // Pixels are marked when pushed, not when popped, so none is pushed twice.
            seen[size_t(y) * page.width + x] = 1;
            while (!stack.empty()) {
                auto [px, py] = stack.back();
                stack.pop_back();
                auto& [x0, x1, y0, y1] = box;
                x0 = std::min(x0, px);
                x1 = std::max(x1, px);
                y0 = std::min(y0, py);
                y1 = std::max(y1, py);
                for (int32_t dy = -1; dy <= 1; ++dy)
                    for (int32_t dx = -1; dx <= 1; ++dx) {
                        const int32_t nx = px + dx, ny = py + dy;
                        if (page.Black(nx, ny) && !seen[size_t(ny) * page.width + nx]) {
                            seen[size_t(ny) * page.width + nx] = 1;
                            stack.push_back({nx, ny});
                        }
                    }
            }
            boxes.push_back(box);
        }
    return boxes;
}

class BlobScanTest : public ::testing::Test {
protected:
    void SetUp() override {
        table_ = ContourTableFile();
        ASSERT_EQ(table_.size(), size_t(2048)) << "otable in " << SG_RESOURCE_DIR;
        RecognitionPageRecord.resolution = 300;
        RecognitionProgress.cancelled = 0;
        RecognitionProgress.running = 1; // no keyboard poll
    }
    void TearDown() override {
        RecognitionProgress.running = 0;
        RecognitionProgress.cancelled = 0;
    }
    std::vector<Box> Scan(const TestPage& page, int32_t top, int32_t bottom, int32_t left,
                          int32_t right, int32_t maxSize = 100) {
        // The output array is cleared to 8192 entries on each call, so boxes from an earlier scan
        // cannot show up in a later one.
        blobs_.assign(8192, BlobBox{});
        BlobScan.top = top;
        BlobScan.bottom = bottom;
        BlobScan.left = left;
        BlobScan.right = right;
        // Minimum sizes of zero admit even single pixels; one maximum applies to both width and
        // height.
        BlobScan.minWidth = BlobScan.minHeight = 0;
        BlobScan.maxWidth = BlobScan.maxHeight = maxSize;
        BlobScan.maxSteps = 100000;
        BlobScan.maxBlobs = int32_t(blobs_.size());
        BlobScan.blobCount = 0;
        BlobScan.blobs = blobs_.data();
        BlobScan.contourTable = table_.data();
        // The page's rows are handed over as raw bytes along with their width in words.
        ScanBitmapBlobs(page.wordsPerRow, reinterpret_cast<const uint8_t*>(page.Rows()),
                        page.height);
        std::vector<Box> found;
        for (int32_t i = 0; i < BlobScan.blobCount; ++i)
            found.push_back({blobs_[i].x0, blobs_[i].x1, blobs_[i].y0, blobs_[i].y1});
        return found;
    }
    std::vector<uint8_t> table_;
    std::vector<BlobBox> blobs_;
};

TEST_F(BlobScanTest, DrawnShapesGetTheirComponentsExactBoxes) {
    TestPage page = stave_test::BlankPage(96, 60);
    // A ring, an L, a diagonal stroke (8-connected only), a dot and a shape whose left arm is
    // met by a row below its top.
    for (int32_t a = 0; a < 360; ++a) {
        const double r = a * 3.14159265 / 180.0;
        page.Set(20 + int32_t(std::lround(6 * std::cos(r))),
                 15 + int32_t(std::lround(4 * std::sin(r))), true);
    }
    for (int32_t y = 30; y < 45; ++y)
        page.Set(10, y, true);
    for (int32_t x = 10; x < 22; ++x)
        page.Set(x, 44, true);
    for (int32_t i = 0; i < 12; ++i)
        page.Set(40 + i, 10 + i, true);
    page.Set(60, 41, true); // on a scanned row (every third from 2)
    page.Set(61, 41, true);
    for (int32_t y = 20; y < 40; ++y)
        page.Set(80, y, true);
    for (int32_t y = 31; y < 40; ++y)
        page.Set(70, y, true);
    for (int32_t x = 70; x <= 80; ++x)
        page.Set(x, 39, true);
    const std::vector<Box> truth = Components(page);
    // On the 96 × 60 page, the rectangle 2–57 by 2–93 contains every shape without touching it.
    const std::vector<Box> found = Scan(page, 2, 57, 2, 93);
    EXPECT_EQ(std::set<Box>(found.begin(), found.end()), std::set<Box>(truth.begin(), truth.end()));
    // The set comparison would hide duplicates, so the count must match as well.
    EXPECT_EQ(found.size(), truth.size()) << "each blob once";
}

TEST_F(BlobScanTest, ABlobTouchingTheRectangleIsNeverRecordedAndTheScanGoesPastIt) {
    TestPage page = stave_test::BlankPage(64, 40);
    for (int32_t y = 10; y < 20; ++y)
        for (int32_t x = 4; x < 9; ++x)
            page.Set(x, y, true); // reaches the left edge at x 5
    for (int32_t y = 12; y < 16; ++y)
        for (int32_t x = 30; x < 34; ++x)
            page.Set(x, y, true);
    const std::vector<Box> found = Scan(page, 2, 37, 5, 60);
    // Only the inner block is recorded, and the scan still reaches it after passing the edge
    // block.
    EXPECT_EQ(found, (std::vector<Box>{{30, 33, 12, 15}}));
    // Outside the size limits nothing is recorded.
    EXPECT_TRUE(Scan(page, 2, 37, 0, 60, 2).empty());
}

TEST_F(BlobScanTest, ACancelStopsTheScanAfterItsRow) {
    TestPage page = stave_test::BlankPage(64, 40);
    page.Set(30, 20, true);
    // The cancel flag is set before scanning, so the point at row 20 is never recorded and the
    // scan reports itself done.
    RecognitionProgress.cancelled = 1;
    EXPECT_TRUE(Scan(page, 2, 37, 2, 60).empty());
    EXPECT_EQ(BlobScan.done, 1);
}

TEST_F(BlobScanTest, EveryBlobOfAnEngravedPageHasItsComponentsBox) {
    TestPage page;
    // Pages that were not built skip the test instead of failing it.
    if (!stave_test::LoadPbmPage(std::string(SG_STAVE_PAGES) + "/grand_staff-300.pbm", page))
        GTEST_SKIP() << "the engraved pages are not built (lilypond, gs)";
    const std::vector<Box> truth = Components(page);
    const std::set<Box> components(truth.begin(), truth.end());
    const std::vector<Box> found = Scan(page, 2, page.height - 3, 2, page.width - 2);
    ASSERT_FALSE(found.empty());
    for (const Box& box : found)
        EXPECT_TRUE(components.count(box)) << std::get<0>(box) << "-" << std::get<1>(box) << ","
                                           << std::get<2>(box) << "-" << std::get<3>(box);
    // Every component within the limits that a scanned row meets is found, from whatever row
    // the scan enters it.
    int32_t eligible = 0;
    for (const Box& box : truth) {
        const auto [x0, x1, y0, y1] = box;
        // (y1 - 2) / 3 × 3 + 2 is the last scanned row at or above y1; the component is met when
        // that row is not above y0. For y0 10 and y1 12 this gives 11, so it is met; for y0 12 and
        // y1 13 it also gives 11, so it is not.
        const bool met = (y1 - 2) / 3 * 3 + 2 >= y0;
        // The same limit of 100 as Scan's default maximum size.
        if (x1 - x0 <= 100 && y1 - y0 <= 100 && met)
            ++eligible;
    }
    // At least 95 percent of eligible components must be found: with 200 eligible, 190 are needed.
    EXPECT_GE(int32_t(found.size()) * 100, eligible * 95) << found.size() << " of " << eligible;
}

TEST(InkTests, DensityAndCrosses) {
    TestPage page = stave_test::BlankPage(64, 32);
    // Two crossing diagonals across x and y 8–23 draw an X.
    for (int32_t i = 0; i < 16; ++i) {
        page.Set(8 + i, 8 + i, true);
        page.Set(23 - i, 8 + i, true);
    }
    for (int32_t y = 8; y < 24; ++y)
        for (int32_t x = 40; x < 56; ++x)
            page.Set(x, y, true);
    const uint8_t* bits = reinterpret_cast<const uint8_t*>(page.Rows());
    // Row words are four bytes each.
    const int32_t rowBytes = page.wordsPerRow * 4;
    // Assuming x, y, width, height, the filled 16 × 16 square gives 1. A zero-height area gives 0.
    // Columns 36–43 overlap the square only at 40–43, half of the eight, giving 0.5.
    EXPECT_FLOAT_EQ(InkDensity(bits, rowBytes, 40, 8, 16, 16), 1.0f);
    EXPECT_FLOAT_EQ(InkDensity(bits, rowBytes, 40, 8, 16, 0), 0.0f);
    EXPECT_FLOAT_EQ(InkDensity(bits, rowBytes, 36, 8, 8, 16), 0.5f);
    // The X between 8 and 24 is a cross mark; the filled square in the same-sized box is not.
    EXPECT_TRUE(IsCrossMark(bits, rowBytes, 8, 24, 8, 24));
    EXPECT_FALSE(IsCrossMark(bits, rowBytes, 40, 56, 8, 24)) << "a filled square";
}

} // namespace

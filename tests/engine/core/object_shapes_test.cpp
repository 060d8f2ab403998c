#include <gtest/gtest.h>

#include <vector>

#include "engine/core/bit_ranges.h"
#include "engine/core/blob_bitmaps.h"
#include "engine/core/engine_fault.h"
#include "engine/core/object_shapes.h"
#include "engine/core/pixel_queries.h"
#include "engine_test_page.h"

namespace {

class ObjectShapesTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        InstallPicture(std::vector<std::string>(40, std::string(40, '#')));
    }
    // The pixels a shape erases from an all-black page, as a picture.
    std::vector<std::string> Erased(const ObjectShape& shape) {
        EraseShape(&shape);
        std::vector<std::string> picture = PagePicture();
        for (std::string& row : picture)
            for (char& c : row)
                c = c == '#' ? '.' : '#';
        return picture;
    }
};

ShapeTriangle Triangle(int32_t r0, int32_t c0, int32_t r1, int32_t c1, int32_t r2, int32_t c2) {
    return {{{r0, c0}, {r1, c1}, {r2, c2}}};
}

TEST_F(ObjectShapesTest, TrianglesCoverRowsFromTopToBeforeBottom) {
    ShapeTriangle flat = Triangle(5, 2, 5, 20, 5, 30);
    ShapeOperation box{};
    box.mode = kShapeBox;
    box.top = INT32_MAX;
    box.endRow = INT32_MIN;
    box.left = INT32_MAX;
    box.endColumn = INT32_MIN;
    ApplyShapeOperation(&box, 0, nullptr, 1, &flat);
    EXPECT_GE(box.top, box.endRow); // nothing covered

    ShapeTriangle tall = Triangle(10, 5, 20, 5, 20, 15);
    ApplyShapeOperation(&box, 0, nullptr, 1, &tall);
    EXPECT_EQ(box.top, 10);
    EXPECT_EQ(box.endRow, 20);
}

TEST_F(ObjectShapesTest, PixelCentresOnEitherEdgeAreCovered) {
    // A right triangle whose left edge is the vertical line through pixel centres at column
    // 5.5 - 0.5 = 5 ... its crossing at every row centre is exactly column 5.
    ShapeTriangle t = Triangle(0, 5, 10, 5, 10, 15);
    ObjectShape shape{0, nullptr, 1, &t};
    std::vector<std::string> erased = Erased(shape);
    // On row r the edges cross the centre line at 5 (left) and 5 + (r + 0.5): the pixels
    // 5 .. 5 + r are covered.
    for (int32_t r = 0; r < 10; ++r) {
        for (int32_t c = 0; c < 40; ++c) {
            bool covered = c >= 5 && c <= 5 + r;
            ASSERT_EQ(erased[r][c] == '#', covered) << r << "," << c;
        }
    }
    EXPECT_EQ(erased[10].find('#'), std::string::npos);
}

TEST_F(ObjectShapesTest, SpansNeverReachTheLastPageColumn) {
    ShapeTriangle t = Triangle(0, 30, 10, 60, 10, 30);
    ObjectShape shape{0, nullptr, 1, &t};
    std::vector<std::string> erased = Erased(shape);
    for (int32_t r = 0; r < 10; ++r)
        EXPECT_EQ(erased[r][39], '.') << r;
}

TEST_F(ObjectShapesTest, AOnePixelSegmentOutlineCoversItsWidenedStroke) {
    // The segment outline of a stroke of thickness 1024 at column 20, rows 10..20: half width
    // h = 1, widened by h + 1 and lengthened by a row at each end.
    int32_t x = 20, y0 = 10, y1 = 20, h = 1;
    ShapeTriangle pair[2] = {
        Triangle(y0 - 1, x - h - 1, y0 - 1, x + h + 1, y1 + 1, x - h - 1),
        Triangle(y1 + 1, x + h + 1, y0 - 1, x + h + 1, y1 + 1, x - h - 1),
    };
    ObjectShape shape{0, nullptr, 2, pair};
    std::vector<std::string> erased = Erased(shape);
    for (int32_t r = 0; r < 40; ++r) {
        for (int32_t c = 0; c < 40; ++c) {
            bool covered = r >= y0 - 1 && r <= y1 && c >= x - 2 && c <= x + 1;
            ASSERT_EQ(erased[r][c] == '#', covered) << r << "," << c;
        }
    }
}

TEST_F(ObjectShapesTest, RunsAreClippedToThePage) {
    ShapeRun runs[] = {{3, -5, 4}, {45, 0, 10}, {39, 38, 50}};
    ShapeOperation measure{};
    measure.mode = kShapeMeasure;
    ApplyShapeOperation(&measure, 3, runs, 0, nullptr);
    EXPECT_EQ(measure.area, 4 + 2);
    EXPECT_EQ(measure.overlap, 0);
}

TEST_F(ObjectShapesTest, MeasuringCountsMaskOverlap) {
    ShapeRun runs[] = {{5, 0, 10}, {6, 0, 10}};
    ObjectShape shape{2, runs, 0, nullptr};
    std::vector<uint8_t> mask(4 * 4, 0);
    mask[1 * 4 + 1] = 1; // row 3, column 6
    mask[2 * 4 + 0] = 7; // row 4, column 5
    mask[3 * 4 + 3] = 1; // row 5, column 8: not under the shape
    EngineBox rectangle{5, 2, 9, 6};
    int32_t area = 0, overlap = 0;
    MeasureShapeOverlap(mask.data(), &rectangle, &shape, &area, &overlap);
    EXPECT_EQ(area, 20);
    EXPECT_EQ(overlap, 2);
    EngineBox missed{30, 30, 34, 34};
    MeasureShapeOverlap(mask.data(), &missed, &shape, &area, &overlap);
    EXPECT_EQ(area, 20);
    EXPECT_EQ(overlap, 0);
}

TEST_F(ObjectShapesTest, ExtractCutsThePixelsOutTrimmed) {
    ResetEngine();
    ArenaCreate();
    std::vector<std::string> picture(30, std::string(30, '.'));
    for (int32_t r = 8; r < 14; ++r)
        for (int32_t c = 10; c < 13; ++c)
            picture[r][c] = '#';
    picture[20][20] = '#';
    InstallPicture(picture);
    ShapeTriangle t[2] = {Triangle(5, 5, 5, 25, 25, 5), Triangle(25, 25, 5, 25, 25, 5)};
    ObjectShape shape{0, nullptr, 2, t};
    Blob blob = ExtractShapePixels(1, 1, &shape);
    EXPECT_EQ(blob.top, 8);
    EXPECT_EQ(blob.left, 10);
    EXPECT_EQ(blob.height, 13);
    EXPECT_EQ(blob.width, 11);
    ASSERT_NE(blob.pixels, nullptr);
    EXPECT_EQ(GetBlobPixel(0, &blob, 0), 1);
    EXPECT_EQ(GetBlobPixel(12, &blob, 10), 1);
    EXPECT_EQ(GetBlobPixel(12, &blob, 9), 0);
    EXPECT_EQ(CountBlackInRect(0, 0, 30, 30), 0); // erased from the page
    FreeBlobPixels(&blob);

    // Too small a result keeps its box but no bitmap; its pixels are still erased.
    InstallPicture(picture);
    Blob small = ExtractShapePixels(20, 1, &shape);
    EXPECT_EQ(small.pixels, nullptr);
    EXPECT_EQ(small.width, 11);
    EXPECT_EQ(CountBlackInRect(0, 0, 30, 30), 0);
    // An empty box has no bitmap and a zero box.
    ShapeTriangle none = Triangle(3, 3, 3, 9, 3, 12);
    ObjectShape empty{0, nullptr, 1, &none};
    Blob nothing = ExtractShapePixels(1, 1, &empty);
    EXPECT_EQ(nothing.height, 0);
    EXPECT_EQ(nothing.pixels, nullptr);
}

TEST_F(ObjectShapesTest, UnknownModesKindsAndMissingArraysAreFaults) {
    ShapeOperation op{};
    op.mode = 4;
    EXPECT_THROW(ApplyShapeOperation(&op, 0, nullptr, 0, nullptr), EngineFault);
    op.mode = kShapeErase;
    EXPECT_THROW(ApplyShapeOperation(&op, 1, nullptr, 0, nullptr), EngineFault);
    EXPECT_THROW(ApplyShapeOperation(&op, 0, nullptr, 2, nullptr), EngineFault);
    int32_t w = 0, h = 0;
    EXPECT_THROW(ShapeSizeLimits(3, &w, &h), EngineFault);
    EXPECT_THROW(GetObjectPixels(4, 0), EngineFault);
    // The object lists are empty until their modules fill them: every index is outside.
    EXPECT_THROW(GetObjectPixels(kObjectSegment, 0), EngineFault);
    EXPECT_THROW(GetObjectPixels(kObjectNotehead, 0), EngineFault);
    PageStaveSpace = 20480;
    ShapeSizeLimits(kObjectNotehead, &w, &h);
    EXPECT_EQ(w, 8);
    EXPECT_EQ(h, 5);
    ShapeSizeLimits(kObjectBarline, &w, &h);
    EXPECT_EQ(w, 1);
    EXPECT_EQ(h, 40);
    EXPECT_EQ(FloorDivide(-7, 2), -4);
    EXPECT_EQ(FloorDivide(7, 2), 3);
}

} // namespace

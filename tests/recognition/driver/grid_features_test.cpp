// The grid samplers and the run lists of a grid, checked against grids worked out by hand.

#include "recognition/driver/grid_features.h"
#include "recognition/driver/grid_offset_table.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

namespace {

// A 1-bit bitmap in the sprite layout: rows of 32-bit words, pixel x in bit x & 7 of byte x >> 3.
struct Bitmap {
    int32_t width;
    int32_t height;
    int32_t wordsMinusOne;
    std::vector<uint8_t> bytes;

    Bitmap(int32_t w, int32_t h)
        : width(w), height(h), wordsMinusOne((w + 31) / 32 - 1),
          bytes(static_cast<size_t>((wordsMinusOne + 1) * 4 * h), 0) {}
    void Set(int32_t x, int32_t y) { bytes[y * (wordsMinusOne + 1) * 4 + x / 8] |= 1 << (x % 8); }
    void Fill(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
        for (int32_t y = y0; y < y1; ++y)
            for (int32_t x = x0; x < x1; ++x)
                Set(x, y);
    }
};

class GridFeaturesTest : public ::testing::Test {
protected:
    void SetUp() override {
        table_.resize(kGridOffsetTableBytes);
        FillGridOffsetTable(table_.data());
        GridOffsetTable = table_.data();
    }
    void TearDown() override { GridOffsetTable = nullptr; }
    std::vector<uint8_t> table_;
};

uint32_t RowWord(const uint8_t* out, int32_t row) {
    uint32_t word;
    std::memcpy(&word, out + 4 * row, 4);
    return word;
}

TEST_F(GridFeaturesTest, CountsOfBlankHalfAndLargeGlyphs) {
    uint8_t counts[kGridCells];
    Bitmap blank(64, 64);
    EXPECT_FALSE(SampleGridCounts(blank.bytes.data(), blank.wordsMinusOne, 0, 0, 64, 64, counts));
    for (uint8_t c : counts)
        EXPECT_EQ(c, 0);

    // The left half inked: the points of cell columns 0-3 fall at x = 0..30, all ink, and 16
    // points cap at 15.
    Bitmap half(96, 70);
    half.Fill(20, 3, 52, 67);
    ASSERT_TRUE(SampleGridCounts(half.bytes.data(), half.wordsMinusOne, 20, 3, 64, 64, counts));
    for (int32_t i = 0; i < kGridCells; ++i)
        EXPECT_EQ(counts[i], i % 8 < 4 ? 15 : 0) << i;

    // 300 pixels have no table row: point 62 across lies at floor(62 * 300 / 64) = 290, the
    // only one at or right of x = 290, so each cell of column 7 sees 4 ink points.
    Bitmap wide(320, 300);
    wide.Fill(290, 0, 300, 300);
    EXPECT_FALSE(SampleGridCounts(wide.bytes.data(), wide.wordsMinusOne, 0, 0, 300, 300, counts));
    for (int32_t i = 0; i < kGridCells; ++i)
        EXPECT_EQ(counts[i], i % 8 == 7 ? 4 : 0) << i;
}

TEST_F(GridFeaturesTest, AdjustGridInkMovesMiddleCountsTowardsTheTarget) {
    struct Case {
        const char* name;
        uint8_t first, second; // the first 32 cells, the other 32
        int32_t target;
        uint8_t firstAfter, secondAfter;
    };
    const Case cases[] = {
        // 448 / 960: 46 %, within 5 of 50.
        {"within 5", 7, 7, 50, 7, 7},
        // Only empty and full cells: nothing to move.
        {"only 0 and 15", 15, 0, 80, 15, 0},
        // 33 % -> 40 -> 46 -> 53 -> 60: four steps up, every 5 becomes 9.
        {"up to the target", 5, 5, 60, 9, 9},
        // 56 % -> 53 -> 50; the third step moves nothing and brings it no closer.
        {"down until no closer", 15, 2, 40, 15, 0},
        // 26 % -> 33 -> 40: 40 is within 5 of 45 and stops there.
        {"up within 5", 4, 4, 45, 6, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        uint8_t counts[kGridCells];
        std::memset(counts, c.first, 32);
        std::memset(counts + 32, c.second, 32);
        AdjustGridInk(counts, c.target);
        EXPECT_EQ(counts[0], c.firstAfter);
        EXPECT_EQ(counts[63], c.secondAfter);
    }
}

struct ShapeRun {
    int kind, centre, length;
    bool operator==(const ShapeRun&) const = default;
};

// The runs of list index of a PackedShape.
std::vector<ShapeRun> ListRuns(const uint8_t* shape, int32_t index) {
    const uint8_t* list = shape + kPackedShapeHeadBytes;
    for (int32_t i = 0; i < index; ++i)
        list += list[0];
    std::vector<ShapeRun> runs;
    for (int32_t r = 0; r < (list[0] - 4) / 4; ++r) {
        const uint8_t* run = list + 4 + 4 * r;
        EXPECT_EQ(run[3], index % 8 * 8);
        runs.push_back({run[0], run[1], run[2]});
    }
    return runs;
}

TEST_F(GridFeaturesTest, RowsBecomeRunsThatSingleCellsDoNotSplit) {
    struct Case {
        std::array<uint8_t, 8> row;
        std::vector<ShapeRun> runs;
    };
    const Case cases[] = {
        {{9, 0, 9, 9, 9, 9, 9, 9}, {{1, 32, 64}}},
        {{0, 9, 9, 0, 0, 0, 0, 0}, {{1, 12, 24}, {0, 44, 40}}},
        {{0, 0, 9, 9, 9, 0, 0, 0}, {{0, 8, 16}, {1, 28, 24}, {0, 52, 24}}},
        {{7, 8, 7, 8, 7, 8, 7, 8}, {{0, 32, 64}}},
    };
    for (const Case& c : cases) {
        uint8_t counts[kGridCells] = {};
        std::memcpy(counts, c.row.data(), 8);
        uint8_t shape[kPackedShapeMaxBytes];
        ASSERT_TRUE(GridToSegmentLists(counts, -1, shape));
        EXPECT_EQ(ListRuns(shape, 0), c.runs);
        // Every column list of a grid with one inked row is one blank run (cell 0 alone).
        EXPECT_EQ(ListRuns(shape, 8 + 5), (std::vector<ShapeRun>{{0, 32, 64}}));
    }
}

TEST_F(GridFeaturesTest, PackedShapeHeadAndInkTarget) {
    uint8_t counts[kGridCells];
    std::memset(counts, 5, sizeof counts); // 320 / 960: 33 %
    uint8_t shape[kPackedShapeMaxBytes];
    GridToSegmentLists(counts, -1, shape);
    // 16 lists of one blank run each.
    EXPECT_EQ(shape[0] | shape[1] << 8, 8 + 16 * 8);
    EXPECT_EQ(shape[4], 8);
    EXPECT_EQ(shape[5], 8);
    EXPECT_EQ(shape[6], 33);
    // Adjusted to 60 %, every cell becomes 9: ink.
    GridToSegmentLists(counts, 60, shape);
    EXPECT_EQ(shape[6], 60);
    EXPECT_EQ(counts[17], 9);
    EXPECT_EQ(ListRuns(shape, 3), (std::vector<ShapeRun>{{1, 32, 64}}));
}

TEST_F(GridFeaturesTest, FastAndGeneralSamplersReadTheirPoints) {
    // A 32 x 64 glyph at (40, 5) of a wider bitmap, inked in its column 5 only.
    Bitmap page(96, 80);
    page.Fill(45, 5, 46, 69);
    uint8_t sample[2 + 16 * 4];
    // 16 rows: points 4c + n across (x = 5 is cell 1), 4 row points per cell.
    ExtractGridFeatures(page.bytes.data(), 40, 5, 32, 64, page.wordsMinusOne, 16, 0, 0, sample);
    for (int32_t r = 0; r < 16; ++r)
        EXPECT_EQ(RowWord(sample + 2, r), 0x40u) << r;
    EXPECT_EQ(GridSamplingContext.width, 32);
    EXPECT_EQ(GridSamplingContext.height, 64);
    // 8 rows through the 32-entry row table: the same column.
    std::memset(sample, 0, sizeof sample);
    ExtractGridFeatures(page.bytes.data(), 40, 5, 32, 64, page.wordsMinusOne, 8, 0, 0, sample);
    for (int32_t r = 0; r < 8; ++r)
        EXPECT_EQ(RowWord(sample + 2, r), 0x40u) << r;
    // 4 rows, each of 16 table entries stepped by 4: 4 row points by 4 column points
    // (8c + 2n of the 64-entry row, x = 4c + n): nibble 8r + 1 holds 4.
    std::memset(sample, 0, sizeof sample);
    ExtractGridFeatures(page.bytes.data(), 40, 5, 32, 64, page.wordsMinusOne, 4, 16, 4, sample);
    for (int32_t r = 0; r < 4; ++r) {
        EXPECT_EQ(sample[2 + 4 * r], 0x40) << r;
        EXPECT_EQ(sample[2 + 4 * r + 1], 0) << r;
    }
    // The glyph's right edge column is the last column point of cell 7 only: 4 ink points.
    Bitmap edge(32, 64);
    edge.Fill(31, 0, 32, 64);
    GridSamplingContext = {GridOffsetTable, 32, 64, edge.wordsMinusOne};
    SampleGridCells16(edge.bytes.data(), 0, 0, sample + 2);
    EXPECT_EQ(RowWord(sample + 2, 9), 0x40000000u);
}

} // namespace

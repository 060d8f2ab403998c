/*
 * Checks how ReadStaveFile turns a stave file into a StaveFileLayout for one page. The helper
 * builds a file as a little-endian count followed by six 32-bit values per stave, and the count
 * may disagree with the entries given. The fixture points page_ at a blank 1000 by 1400 1-bit
 * image at 300 dpi, which a test can draw into between reads. The tests cover the row fields and
 * the grouping of staves into systems. They also cover clamping of counts, line counts and
 * positions to the image, and refusal of short or missing files with layout_ left as it was.
 */
#include "pages/stave_file.h"

#include <gtest/gtest.h>

#include "platform/headless/recorded_ui.h"
#include "tests/pages/synthetic_pages.h"
#include "tests/platform/image_test_support.h"

namespace {

struct Entry {
    int32_t lines;
    int32_t joined;
    int32_t left;
    int32_t top;
    int32_t width;
    int32_t height;
};

std::vector<uint8_t> StaveFile(int32_t count, const std::vector<Entry>& entries) {
    std::vector<uint8_t> bytes;
    auto put = [&bytes](int32_t v) {
        for (int32_t i = 0; i < 4; ++i)
            bytes.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
    };
    put(count);
    for (const Entry& e : entries) {
        put(e.lines);
        put(e.joined);
        put(e.left);
        put(e.top);
        put(e.width);
        put(e.height);
    }
    return bytes;
}

class StaveFileTest : public ::testing::Test {
protected:
    // page_ shares the pixels of image_, so ink drawn into image_ later is seen by the next Read.
    void SetUp() override {
        ResetRecordedUi();
        image_ = synthetic::NewArea(1000, 1400, kSpriteMode1Bit);
        const PageRaster raster = RasterOf(image_.get());
        page_.pixels = raster.pixels;
        page_.width = raster.width;
        page_.height = raster.height;
        page_.rowBytes = raster.rowBytes;
        page_.dpi = 300;
    }
    bool Read(const std::vector<uint8_t>& bytes) {
        // Every read writes the same file name, replacing the previous one.
        folder_.Write("page.tif.stv", bytes);
        return ReadStaveFile(folder_.Path("page.tif.stv").c_str(), page_, &layout_);
    }

    ScratchFolder folder_;
    synthetic::Area image_;
    StaveFilePage page_;
    StaveFileLayout layout_;
};

TEST_F(StaveFileTest, EntriesBecomeLayoutRows) {
    ASSERT_TRUE(Read(StaveFile(
        3, {{5, 0, 100, 100, 801, 40}, {6, 1, 100, 200, 800, 50}, {1, 0, 100, 400, 800, 0}})));
    ASSERT_EQ(layout_.staveCount, 3);
    // From the entry {5 lines, not joined, left 100, top 100, width 801, height 40}, fields 0 to 3
    // are left 100, top 100, right 100 + 801 = 901 and bottom 100 + 40 = 140. Field 5 is the group
    // (1) and field 6 the line count (5).
    const int16_t first[kStaveRowFields] = {100, 100, 901, 140, 0, 1, 5,  1,  500, 100,
                                            100, 0,   0,   0,   0, 0, -1, -1, 0,   0};
    for (int32_t f = 0; f < kStaveRowFields; ++f)
        EXPECT_EQ(layout_.rows[0][f], first[f]) << "field " << f;
    EXPECT_EQ(layout_.rows[1][5], 1);  // joined: the same group
    EXPECT_EQ(layout_.rows[1][11], 1); // six lines
    EXPECT_EQ(layout_.rows[2][11], 2); // one line
    EXPECT_EQ(layout_.rows[2][5], 2);  // no ink between: a new group
    // Straight, evenly spaced lines: a 5-line stave 40 high has lines at 0, 10, 20, 30, 40.
    const int16_t offsets[5] = {0, 10, 20, 30, 40};
    for (int32_t l = 0; l < 5; ++l)
        EXPECT_EQ(layout_.lineOffsets[0][l], offsets[l]);
    EXPECT_EQ(layout_.lineOffsets[2][0], 0);
    static int16_t samples[kStaveFileLines][kStaveLineSamples];
    FillStaveLineSamples(layout_, 0, samples);
    EXPECT_EQ(samples[3][0], 30);
    EXPECT_EQ(samples[3][1023], 30);
}

TEST_F(StaveFileTest, InkAtTheLeftEndJoinsStavesIntoOneSystem) {
    const std::vector<Entry> staves = {{5, 0, 100, 100, 800, 40}, {5, 0, 100, 300, 800, 40}};
    ASSERT_TRUE(Read(StaveFile(2, staves)));
    // With no ink on the page, two staves that are not joined take groups 1 and 2.
    EXPECT_EQ(layout_.rows[0][5], 1);
    EXPECT_EQ(layout_.rows[1][5], 2);
    // A system barline at the staves' left ends.
    synthetic::FillRect(RasterOf(image_.get()), 100, 100, 103, 341);
    ASSERT_TRUE(Read(StaveFile(2, staves)));
    EXPECT_EQ(layout_.rows[1][5], 1);
    // A first stave marked joined takes group 0.
    ASSERT_TRUE(Read(StaveFile(1, {{5, 1, 100, 100, 800, 40}})));
    EXPECT_EQ(layout_.rows[0][5], 0);
}

TEST_F(StaveFileTest, CountsAreKeptToTheLayout) {
    // 70 staves are cut to 64; a zero or negative count gives an empty layout.
    std::vector<Entry> many(70, Entry{5, 0, 10, 10, 100, 40});
    ASSERT_TRUE(Read(StaveFile(70, many)));
    EXPECT_EQ(layout_.staveCount, 64);
    ASSERT_TRUE(Read(StaveFile(0, {})));
    EXPECT_EQ(layout_.staveCount, 0);
    ASSERT_TRUE(Read(StaveFile(-3, {})));
    EXPECT_EQ(layout_.staveCount, 0);
}

TEST_F(StaveFileTest, ValuesAreCheckedAgainstTheImage) {
    ASSERT_TRUE(Read(StaveFile(3, {{0, 0, -50, -20, 100, 40},
                                   {99, 0, 900, 1350, 5000, 400},
                                   {-4, 0, 0x7FFFFFFF, 500, -10, -10}})));
    // Line counts 1..6.
    EXPECT_EQ(layout_.rows[0][6], 1);
    // Line counts outside 1 to 6 are clamped: 0 and -4 give 1, and 99 gives 6.
    EXPECT_EQ(layout_.rows[1][6], 6);
    EXPECT_EQ(layout_.rows[2][6], 1);
    // Positions within the image.
    EXPECT_EQ(layout_.rows[0][0], 0);
    EXPECT_EQ(layout_.rows[0][1], 0);
    // Edges are clamped to the last pixel: 900 + 5000 gives right 999, and 1350 + 400 gives bottom
    // 1399.
    EXPECT_EQ(layout_.rows[1][2], 999);
    EXPECT_EQ(layout_.rows[1][3], 1399);
    // A left of 0x7FFFFFFF is clamped to 999. The negative width and height leave right at 999 and
    // bottom at the top, 500.
    EXPECT_EQ(layout_.rows[2][0], 999);
    EXPECT_EQ(layout_.rows[2][2], 999);
    EXPECT_EQ(layout_.rows[2][3], 500);
    // Line offsets stay within the clamped height, 1399 - 1350 = 49.
    for (int32_t l = 0; l < 6; ++l)
        EXPECT_LE(layout_.lineOffsets[1][l], 49);
}

TEST_F(StaveFileTest, CutShortOrMissingFilesAreRefused) {
    ASSERT_TRUE(Read(StaveFile(1, {{5, 0, 100, 100, 800, 40}})));
    const StaveFileLayout before = layout_;
    std::vector<uint8_t> cut = StaveFile(2, {{5, 0, 100, 100, 800, 40}, {5, 0, 100, 300, 800, 40}});
    // Dropping three bytes leaves the second entry incomplete.
    cut.resize(cut.size() - 3);
    ResetRecordedUi();
    EXPECT_FALSE(Read(cut));
    EXPECT_EQ(TheRecordedUi().boxes.size(), 1u);
    // Two bytes cannot even hold the count.
    EXPECT_FALSE(Read({1, 0}));
    // Neither failed read may change layout_, byte for byte.
    EXPECT_EQ(std::memcmp(&before, &layout_, sizeof before), 0);

    ResetRecordedUi();
    EXPECT_FALSE(ReadStaveFile(folder_.Path("none.stv").c_str(), page_, &layout_));
    ASSERT_EQ(TheRecordedUi().boxes.size(), 1u);
    const std::u16string text = TheRecordedUi().boxes[0].text;
    // The message for a missing file names its path.
    EXPECT_NE(text.find(folder_.Path("none.stv")), std::u16string::npos);
}

} // namespace

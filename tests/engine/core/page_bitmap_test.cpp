/*
 * Checks the page bitmap: installing a picture builds a one-bit sprite area whose header and row
 * words PageBits points into, applies column widening and collects vertical segments. Other tests
 * cover saving and restoring the page, byte maps copied from it and the column and row run finders
 * and counters that read it, including their limits and faults.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "engine/core/engine_fault.h"
#include "engine/core/page_bitmap.h"
#include "engine/core/pixel_queries.h"
#include "engine_test_page.h"

namespace {

using PageBitmapTest = EngineTest;

TEST_F(PageBitmapTest, TheSpriteHeaderDescribesThePage) {
    InstallPicture({"#..", "...", "..#"}, 40);
    const OneBitSpriteHeader* h = reinterpret_cast<const OneBitSpriteHeader*>(PageSprite);
    // Three rows of two 32-bit words each, since 40 columns need a second word.
    int32_t imageBytes = 3 * 2 * 4;
    EXPECT_EQ(h->areaSize, imageBytes + 76);
    EXPECT_EQ(h->spriteCount, 1);
    EXPECT_EQ(h->firstOffset, 16);
    EXPECT_EQ(h->freeOffset, imageBytes + 76);
    // The sprite begins 16 bytes into the area, so it spans the area's 76 header bytes less those
    // 16, plus the image.
    EXPECT_EQ(h->spriteSize, imageBytes + 60);
    EXPECT_STREQ(h->name, "onebpp");
    // Width and height are stored as one less: 2 words give 1 and 3 rows give 2, and 40 bits end
    // at bit 7 of the second word.
    EXPECT_EQ(h->widthWords1, 1);
    EXPECT_EQ(h->heightRows1, 2);
    EXPECT_EQ(h->lastBitUsed, 7);
    EXPECT_EQ(h->imageOffset, 60);
    EXPECT_EQ(h->maskOffset, 60);
    EXPECT_EQ(h->mode, 18);
    EXPECT_EQ(h->palette[0], 0xFFFFFF00u);
    EXPECT_EQ(h->palette[2], 0u);
    // The image starts after the 16-byte area header and the 60-byte sprite header.
    EXPECT_EQ(PageBits.rows, reinterpret_cast<uint32_t*>(PageSprite + 76));
    EXPECT_EQ(PageBits.width, 40);
    EXPECT_EQ(PageBits.wordsPerRow, 2);
    EXPECT_EQ(PageBits.height, 3);
    EXPECT_EQ(PagePixel(0, 0), 1);
    EXPECT_EQ(PagePixel(2, 2), 1);
}

TEST_F(PageBitmapTest, BitsPastTheWidthAreWhiteWhateverTheCallerSent) {
    std::vector<uint32_t> rows = {0xFFFFFFFFu, 0xFFFFFFFFu};
    // A null return means success; column c sits in bit c % 32 of word c / 32, so only the low 8
    // bits of the second word hold columns 32 to 39.
    ASSERT_EQ(SetPageBitmap(rows.data(), 40, 1, 0), nullptr);
    EXPECT_EQ(PageBits.rows[1], 0xFFu);
}

TEST_F(PageBitmapTest, WideningFollowsTheColumnRule) {
    struct Case {
        const char* row;
        int32_t widen;
        const char* widened;
    } cases[] = {
        {"..........#.........", 3, "..........###......."},
        {"..........##........", 3, "..........###......."},
        {"..........#.#.......", 3, "..........###......."}, // 12 is passed over
        {"..........#..#......", 3, "..........######...."},
        {"#.................#.", 3, "###...............#."}, // no seed past width - widen
        {"...#................", 1, "...#................"},
        {"#...#...#...#...#...#...#...#...#...#...", 4, "#####################################..."},
    };
    // Scanning left to right, a black pixel at c with c < width - widen turns c to c + widen - 1
    // black and scanning resumes past that span; at width 40 and widen 4 the pixel at 36 is not a
    // seed, so columns 37 to 39 stay white.
    for (const Case& c : cases) {
        InstallPicture({c.row}, -1, c.widen);
        EXPECT_EQ(PagePicture()[0], c.widened) << c.row << " widen " << c.widen;
    }
}

TEST_F(PageBitmapTest, InstallingCollectsTheVerticalSegments) {
    InstallPicture({"....", ".#..", ".#..", "...."});
    ASSERT_NE(VerticalSegments, nullptr);
    ASSERT_EQ(VerticalSegmentCount, 1);
    EXPECT_EQ(VerticalSegments[0].column, 1);
    EXPECT_EQ(VerticalSegments[0].top, 1);
    // The pixels in rows 1 and 2 make one segment whose end is the first row past it.
    EXPECT_EQ(VerticalSegments[0].end, 3);
}

TEST_F(PageBitmapTest, ANewPageBringsItsOwnSegments) {
    InstallPicture({"....", ".#..", ".#..", "...."});
    InstallPicture({"....", "..#.", "....", "...."});
    ASSERT_EQ(VerticalSegmentCount, 1);
    // The first page's segment is gone, and a single pixel at row 1 already forms a segment ending
    // at 2.
    EXPECT_EQ(VerticalSegments[0].column, 2);
    EXPECT_EQ(VerticalSegments[0].end, 2);
}

TEST_F(PageBitmapTest, SaveAndRestoreGiveThePageBackOnce) {
    InstallPicture({"##..", "..##"});
    EXPECT_THROW(RestorePageBitmap(), EngineFault);
    SavePageBitmap();
    // Only one saved copy may exist; restoring consumes it, and once the page is freed there is
    // nothing to save.
    EXPECT_THROW(SavePageBitmap(), EngineFault);
    ClearRowSpan(0, 0, 4);
    ClearRowSpan(1, 0, 4);
    EXPECT_EQ(PagePicture()[1], "....");
    RestorePageBitmap();
    EXPECT_EQ(PagePicture()[0], "##..");
    EXPECT_EQ(PagePicture()[1], "..##");
    EXPECT_EQ(SavedPageSprite, nullptr);
    FreePageBitmap();
    EXPECT_EQ(PageBits.rows, nullptr);
    EXPECT_THROW(SavePageBitmap(), EngineFault);
}

TEST_F(PageBitmapTest, ImpossiblePagesAreRefused) {
    uint32_t row = 0;
    EXPECT_THROW(SetPageBitmap(&row, 10, 0, 0), EngineFault);
    EXPECT_THROW(SetPageBitmap(&row, 0, 1, 0), EngineFault);
    // An oversized page is reported through the returned string rather than a fault.
    EXPECT_STREQ(SetPageBitmap(&row, 1 << 30, 1 << 20, 0), "Xmem1bpp");
}

TEST_F(PageBitmapTest, ByteMapsCopyPixelsAndLeaveOffPagePixelsWhite) {
    InstallPicture({"#.#.#", ".###.", "#...#"});
    // Five rows from row -1 and 20 columns from column -10, so most of the map lies off the page
    // and must read as 0.
    ByteMap map{-1, -10, 5, 20, nullptr, nullptr};
    BuildPageByteMap(&map);
    for (int32_t r = 0; r < 5; ++r) {
        for (int32_t c = 0; c < 20; ++c) {
            int32_t row = r - 1;
            int32_t column = c - 10;
            int32_t expected = IsOnPage(row, column) ? PagePixel(row, column) : 0;
            ASSERT_EQ(map.rowTable[r][c], expected) << r << "," << c;
        }
    }
    // A map that already has bytes cannot be built again; one with no rows is refused.
    EXPECT_THROW(BuildPageByteMap(&map), EngineFault);
    FreeByteMap(&map);
    EXPECT_EQ(map.bytes, nullptr);
    ByteMap empty{0, 0, 0, 5, nullptr, nullptr};
    EXPECT_THROW(BuildPageByteMap(&empty), EngineFault);
}

TEST_F(PageBitmapTest, ColumnRunFinders) {
    // Column 1: black in rows 2..4; column 3: black to the bottom row.
    InstallPicture({"....", "....", ".#..", ".#.#", ".#.#", "...#", "...#"});
    // In column 1 the run covers rows 2 to 4, so the first black row is 2 and the run ends at 5
    // unless a lower limit such as 4 stops it first.
    EXPECT_EQ(FindBlackBelow(0, 1, 7), 2);
    EXPECT_EQ(FindRunEndBelow(2, 1, 7), 5);
    EXPECT_EQ(FindRunEndBelow(2, 1, 4), 4);
    EXPECT_EQ(FindBlackBelow(0, 0, 7), 7); // nothing: the page height
    EXPECT_EQ(FindBlackBelow(0, 0, 4), 4); // nothing above the limit
    // Row 6 of column 3 is black but is the last row, so the search reports the page height.
    EXPECT_EQ(FindBlackBelow(6, 3, 7), 7); // the last row is never a start
    EXPECT_EQ(FindBlackAbove(6, 1, 0), 4);
    EXPECT_EQ(FindBlackAbove(5, 0, 0), -1);
    EXPECT_EQ(FindBlackAbove(5, 0, -3), -1);
    EXPECT_EQ(FindRunEndAbove(4, 1, 0), 1);
    // Upward searches stop past the limit: the run rises to row 2, but with limit 3 the result is
    // 2.
    EXPECT_EQ(FindRunEndAbove(4, 1, 3), 2);
    // Each finder faults on a bad start: a white start for a run end, a black start for a search,
    // or a row past the page.
    EXPECT_THROW(FindRunEndBelow(0, 0, 7), EngineFault);
    EXPECT_THROW(FindBlackAbove(2, 1, 0), EngineFault);
    EXPECT_THROW(FindBlackBelow(7, 0, 7), EngineFault);
}

TEST_F(PageBitmapTest, RowRunFindersAndCounts) {
    std::string row(70, '.');
    for (int32_t c = 30; c < 70; ++c)
        row[c] = '#';
    row[5] = '#';
    InstallPicture({row, std::string(70, '.')});
    EXPECT_EQ(FindBlackRight(0, 6, 70), 30);
    EXPECT_EQ(FindBlackRight(0, 6, 20), 20);
    // A white row reports the page width 70, not the larger limit.
    EXPECT_EQ(FindBlackRight(1, 0, 100), 70);
    EXPECT_EQ(FindRunEndRight(0, 5, 70), 6);
    EXPECT_EQ(FindRunEndRight(0, 30, 70), 70);
    // Run ends to the right are capped by the limit, even one beyond the width.
    EXPECT_EQ(FindRunEndRight(0, 30, 90), 90); // the run reaches the edge: the limit
    EXPECT_EQ(FindRunEndRight(0, 30, 40), 40);
    // Columns are clipped to the page: the pixel at 5 plus the 40 from 30 to 69.
    EXPECT_EQ(CountBlackInRow(0, -5, 200), 41);
    EXPECT_EQ(CountBlackInRow(0, 31, 63), 32);
    EXPECT_EQ(CountBlackInRow(5, 0, 70), 0);
    EXPECT_EQ(CountBlackInRow(0, 40, 40), 0);
    // Only row 0 is on the page in that range: column 5 and columns 30 to 34.
    EXPECT_EQ(CountBlackInRect(-1, 0, 9, 35), 6);
    ClearRowSpan(0, 29, 33);
    // Columns 29 to 32 are cleared, removing three black pixels, 30 to 32, of the 41.
    EXPECT_EQ(CountBlackInRow(0, 0, 70), 38);
    ClearRowSpan(-1, 0, 70);
}

TEST_F(PageBitmapTest, ColumnCountsSampleEverySecondRowOnLargeStaves) {
    std::vector<std::string> picture(30, std::string(3, '.'));
    for (int32_t r = 0; r < 30; ++r)
        picture[r][1] = (r < 20 || r % 2 == 1) ? '#' : '.';
    InstallPicture(picture);
    struct Case {
        int32_t staveSpace, first, end, count;
    } cases[] = {
        {19199, 0, 4, 4},    {19200, 0, 4, 4},     {19200, 0, 5, 5},
        {19200, 0, 3, 3},    {19199, 20, 30, 5},   {19200, 20, 30, 0},
        {19200, 19, 30, 12}, {19200, -5, 100, 20}, {19200, 20, 20, 0},
    };
    for (const Case& c : cases) {
        // From 19200 only every second row is read: rows 20 to 29 then report 0 although odd rows
        // are black, and the whole column reports 20 against a true 25.
        PageStaveSpace = c.staveSpace;
        EXPECT_EQ(CountBlackInColumn(1, c.first, c.end), c.count)
            << c.staveSpace << " " << c.first << ".." << c.end;
    }
    EXPECT_EQ(CountBlackInColumn(5, 0, 30), 0);
}

TEST_F(PageBitmapTest, LineGapCountFindsWhiteStepsAlongASegment) {
    // A vertical stroke at column 5 with a gap of three rows.
    std::vector<std::string> picture(20, std::string(12, '.'));
    for (int32_t r = 0; r < 20; ++r)
        if (r < 8 || r > 10)
            picture[r][5] = '#';
    InstallPicture(picture);
    EXPECT_EQ(LineGapCount(0, 5, 19, 5), 3);
    EXPECT_EQ(LineGapCount(19, 5, 0, 5), 3);
    EXPECT_EQ(LineGapCount(0, 5, 7, 5), 0);
    // A horizontal walk through white pixels: every step of the flat pass is a gap.
    EXPECT_EQ(LineGapCount(15, 0, 15, 4), 4);
    EXPECT_EQ(LineGapCount(3, 3, 3, 3), 0);
}

} // namespace

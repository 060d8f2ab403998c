/*
 * Checks the vertical black runs that installing a page bitmap records in the global
 * VerticalSegments array, each as a column, a top row and an end row one past the run's last black
 * pixel. Results are compared against a reference walk with the column run finders, including a
 * page whose run count outgrows the first buffer, and the tests cover the cancel poll, the point
 * lookup and the per-segment flag setters. Runs that reach the page's last row are never recorded.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/engine_fault.h"
#include "engine/core/pixel_queries.h"
#include "engine/core/vertical_segments.h"
#include "engine_test_page.h"

namespace {

using VerticalSegmentsTest = EngineTest;

// The runs found column by column with the column run finders.
std::vector<VerticalSegment> ReferenceSegments() {
    // For each column it alternates between finding the next black row and that run's end; once
    // either reaches the page height the column is done, so a run touching the last row is
    // dropped.
    std::vector<VerticalSegment> out;
    for (int32_t x = 0; x < PageBits.width; ++x) {
        int32_t r = 0;
        while (true) {
            int32_t top = FindBlackBelow(r, x, PageBits.height);
            if (top >= PageBits.height)
                break;
            int32_t end = FindRunEndBelow(top, x, PageBits.height);
            if (end >= PageBits.height)
                break;
            out.push_back({x, top, end, 0, 0, 0});
            // The run's end row is white, so the next search can start there.
            r = end;
        }
    }
    return out;
}

void ExpectSegments(const std::vector<VerticalSegment>& expected) {
    // Only the position fields are compared; the flags are not.
    ASSERT_EQ(VerticalSegmentCount, static_cast<int32_t>(expected.size()));
    for (size_t i = 0; i < expected.size(); ++i) {
        ASSERT_EQ(VerticalSegments[i].column, expected[i].column) << i;
        ASSERT_EQ(VerticalSegments[i].top, expected[i].top) << i;
        ASSERT_EQ(VerticalSegments[i].end, expected[i].end) << i;
    }
}

TEST_F(VerticalSegmentsTest, RunsTouchingTheLastRowAreNotSegments) {
    // Column 0 gives rows 10 to 19 with end 20; columns 1 and 2 reach row 24, the last, and are
    // dropped; column 3 gives a run on the first row and one ending at row 24, just inside.
    std::vector<std::string> picture(25, std::string(4, '.'));
    for (int32_t r = 10; r < 20; ++r)
        picture[r][0] = '#';
    for (int32_t r = 5; r < 25; ++r)
        picture[r][1] = '#';
    picture[24][2] = '#';
    picture[0][3] = '#';
    picture[23][3] = '#';
    InstallPicture(picture);
    ExpectSegments({{0, 10, 20, 0, 0, 0}, {3, 0, 1, 0, 0, 0}, {3, 23, 24, 0, 0, 0}});
}

TEST_F(VerticalSegmentsTest, RandomPagesMatchTheColumnRunFinders) {
    for (uint32_t seed = 1; seed <= 4; ++seed) {
        int32_t width = 37 + 29 * seed;
        int32_t height = 50 + 7 * seed;
        std::vector<uint32_t> rows = RandomPageWords(width, height, seed, 300 + 100 * seed);
        // Each page is installed on a freshly reset engine with a new arena.
        ResetEngine();
        ArenaCreate();
        ASSERT_EQ(SetPageBitmap(rows.data(), width, height, 0), nullptr);
        ExpectSegments(ReferenceSegments());
    }
}

TEST_F(VerticalSegmentsTest, PagesWithMoreRunsThanTheFirstBufferAreScannedAgain) {
    // Alternate black and white rows: 600 runs in each of 500 columns.
    int32_t width = 500;
    int32_t height = 1201;
    // Sixteen 32-bit words make a row; fifteen full words plus the 20 bits of 0xFFFFF give 500
    // black pixels per black row.
    std::vector<uint32_t> rows(static_cast<size_t>(height) * 16, 0);
    for (int32_t r = 0; r < height; r += 2)
        for (int32_t w = 0; w < 16; ++w)
            rows[r * 16 + w] = w == 15 ? 0xFFFFFu : 0xFFFFFFFFu;
    ASSERT_EQ(SetPageBitmap(rows.data(), width, height, 0), nullptr);
    // Even rows 0 to 1200 are black, 601 runs per column, but row 1200 is the last row, so its run
    // is dropped, leaving 600 with the last starting at row 1198.
    ASSERT_EQ(VerticalSegmentCount, 500 * 600);
    EXPECT_GT(VerticalSegmentCount, kVerticalSegmentFirstCapacity);
    for (int32_t i = 1; i < VerticalSegmentCount; ++i) {
        const VerticalSegment& a = VerticalSegments[i - 1];
        const VerticalSegment& b = VerticalSegments[i];
        // Segments come ordered by column and, within a column, top to bottom without overlap.
        ASSERT_TRUE(a.column < b.column || (a.column == b.column && a.end <= b.top)) << i;
    }
    EXPECT_EQ(VerticalSegments[VerticalSegmentCount - 1].column, 499);
    EXPECT_EQ(VerticalSegments[VerticalSegmentCount - 1].top, 1198);
}

TEST_F(VerticalSegmentsTest, ASecondCallKeepsTheArray) {
    InstallPicture({"...", ".#.", "..."});
    VerticalSegment* array = VerticalSegments;
    // A null poll means no cancel check; the second call returns 0 and reuses the array and its
    // count.
    EXPECT_EQ(FindVerticalSegments(nullptr), 0);
    EXPECT_EQ(VerticalSegments, array);
    EXPECT_EQ(VerticalSegmentCount, 1);
}

int32_t PollsLeft = 0;
int32_t CancelAfterPolls(int32_t) {
    // Returns 1 for the first PollsLeft calls and 0 after that.
    return PollsLeft-- > 0 ? 1 : 0;
}

TEST_F(VerticalSegmentsTest, CancellingLeavesNoArray) {
    InstallPicture({"....", ".#..", "...."});
    FreeVerticalSegments();
    PollsLeft = 2;
    // Polls 1 and 2 return 1 and poll 3 returns 0, which cancels the scan, returning 1.
    EXPECT_EQ(FindVerticalSegments(CancelAfterPolls), 1);
    EXPECT_EQ(VerticalSegments, nullptr);
    PollsLeft = 1000;
    EXPECT_EQ(FindVerticalSegments(CancelAfterPolls), 0);
    EXPECT_EQ(VerticalSegmentCount, 1);
    EXPECT_EQ(PollsLeft, 1000 - 4); // once per column
}

TEST_F(VerticalSegmentsTest, FlagsAndLookups) {
    InstallPicture({"....", ".#.#", ".#..", "...#", ".#.#", "...."});
    // Column 1 holds runs at rows 1 to 2 and row 4 (segments 0 and 1); column 3 holds runs at row
    // 1 and rows 3 to 4 (segments 2 and 3).
    ASSERT_EQ(VerticalSegmentCount, 4);
    // FindSegmentAt takes a row and a column and returns the index of the segment covering that
    // pixel, or -1 on white.
    EXPECT_EQ(FindSegmentAt(2, 1), 0);
    EXPECT_EQ(FindSegmentAt(4, 1), 1);
    EXPECT_EQ(FindSegmentAt(3, 1), -1);
    EXPECT_EQ(FindSegmentAt(4, 3), 3);
    EXPECT_EQ(FindSegmentAt(0, 0), -1);
    EXPECT_EQ(FindSegmentAt(1, 3), 2);
    SetSegmentFirstFlag(1);
    SetSegmentSecondFlag(2);
    SetSegmentThirdFlag(3);
    EXPECT_EQ(VerticalSegments[1].firstFlag, 1);
    EXPECT_EQ(VerticalSegments[3].thirdFlag, 1);
    // The flag setters reject indexes outside 0 to count - 1.
    EXPECT_THROW(SetSegmentFirstFlag(4), EngineFault);
    EXPECT_THROW(SetSegmentThirdFlag(-1), EngineFault);
    ClearSegmentFlags();
    EXPECT_EQ(VerticalSegments[1].firstFlag, 0);
    EXPECT_EQ(VerticalSegments[2].secondFlag, 0);
    int32_t top = 0, end = 0;
    // In column 1 from row 0 the first run is rows 1 and 2; in the empty column 0 both results are
    // the page height, 6.
    FindRunInColumn(6, 0, 1, &top, &end);
    EXPECT_EQ(top, 1);
    EXPECT_EQ(end, 3);
    FindRunInColumn(6, 0, 0, &top, &end);
    EXPECT_EQ(top, 6);
    EXPECT_EQ(end, 6);
}

} // namespace

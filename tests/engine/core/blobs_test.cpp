/*
 * Tests blob extraction on the engine's test page. Pictures are installed as pages, ExtractBlobs
 * traces 8-connected components under width, height and run limits, and the tests check boxes,
 * discovery order and that every traced pixel is erased from the page. Random pages are compared
 * with a plain flood fill. Further tests cover merging thin blobs into an enclosing blob,
 * compaction order with kept serials, and faults on bad indexes and limits.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>
#include <vector>

#include "engine/core/bit_ranges.h"
#include "engine/core/blobs.h"
#include "engine/core/engine_fault.h"
#include "engine_test_page.h"

namespace {

using BlobsTest = EngineTest;

// A component found by a plain 8-connected flood fill: its box and its pixels.
struct ReferenceComponent {
    // top and left are the smallest row and column, height and width the inclusive span to the
    // largest. pixels lists every (row, column) of the component.
    int32_t top, left, height, width;
    std::vector<std::pair<int32_t, int32_t>> pixels;
};

// Rows are packed into (width + 31) / 32 words, with column c at bit c & 31 of word c >> 5. A
// pixel is marked seen when pushed, so it enters one component only once. Components come out in
// row-major order of their first pixel.
std::vector<ReferenceComponent> FloodFillComponents(const std::vector<uint32_t>& rows,
                                                    int32_t width, int32_t height) {
    int32_t words = (width + 31) / 32;
    auto black = [&](int32_t r, int32_t c) { return (rows[r * words + (c >> 5)] >> (c & 31)) & 1; };
    std::vector<uint8_t> seen(static_cast<size_t>(width) * height, 0);
    std::vector<ReferenceComponent> out;
    for (int32_t r = 0; r < height; ++r) {
        for (int32_t c = 0; c < width; ++c) {
            if (!black(r, c) || seen[r * width + c])
                continue;
            ReferenceComponent comp{INT32_MAX, INT32_MAX, 0, 0, {}};
            std::vector<std::pair<int32_t, int32_t>> stack = {{r, c}};
            seen[r * width + c] = 1;
            int32_t bottom = 0, right = 0;
            while (!stack.empty()) {
                auto [y, x] = stack.back();
                stack.pop_back();
                comp.pixels.push_back({y, x});
                comp.top = std::min(comp.top, y);
                comp.left = std::min(comp.left, x);
                bottom = std::max(bottom, y);
                right = std::max(right, x);
                for (int32_t dy = -1; dy <= 1; ++dy)
                    for (int32_t dx = -1; dx <= 1; ++dx) {
                        int32_t ny = y + dy, nx = x + dx;
                        if (ny < 0 || ny >= height || nx < 0 || nx >= width)
                            continue;
                        if (black(ny, nx) && !seen[ny * width + nx]) {
                            seen[ny * width + nx] = 1;
                            stack.push_back({ny, nx});
                        }
                    }
            }
            comp.height = bottom - comp.top + 1;
            comp.width = right - comp.left + 1;
            out.push_back(comp);
        }
    }
    return out;
}

bool BlobHasPixel(const Blob& blob, int32_t row, int32_t column) {
    // Converts page coordinates to the blob's own. A pixel outside the box is false; one inside
    // reads bit r * width + c of the bitmap.
    int32_t r = row - blob.top, c = column - blob.left;
    if (r < 0 || r >= blob.height || c < 0 || c >= blob.width)
        return false;
    return ReadBit(blob.pixels, int64_t{r} * blob.width + c) != 0;
}

TEST_F(BlobsTest, ComponentsAreEightConnected) {
    InstallPicture({
        "..........",
        ".#........", // touches the next pixel at a corner only
        "..#.......",
        "..........",
        ".....#.#..", // two pixels two columns apart
        "......#...", // joined below them
        "..........",
        "........#.",
        "..........",
        "#.#.......",
        "..........",
    });
    ClearBlobs();
    // Width 5000, height 500 and 500 runs are well above these components, so all five are kept.
    ExtractBlobs(5000, 500, 500);
    ASSERT_EQ(GetBlobCount(), 5);
    std::vector<EngineBox> boxes;
    for (int32_t i = 0; i < GetBlobCount(); ++i)
        boxes.push_back(GetBlobBox(i));
    auto has = [&](EngineBox b) {
        return std::any_of(boxes.begin(), boxes.end(), [&](const EngineBox& x) {
            return x.left == b.left && x.top == b.top && x.right == b.right && x.bottom == b.bottom;
        });
    };
    // The expected boxes are written left, top, right, bottom, with right and bottom one past the
    // last pixel. The diagonal pair at rows 1 and 2, columns 1 and 2, gives {1, 1, 3, 3}.
    EXPECT_TRUE(has({1, 1, 3, 3}));
    EXPECT_TRUE(has({5, 4, 8, 6}));
    EXPECT_TRUE(has({8, 7, 9, 8}));
    EXPECT_TRUE(has({0, 9, 1, 10})); // column 0, at the page's edge
    EXPECT_TRUE(has({2, 9, 3, 10})); // two columns apart: not joined
    // Extraction erases what it traces.
    for (const std::string& row : PagePicture())
        EXPECT_EQ(row.find('#'), std::string::npos) << row;
}

TEST_F(BlobsTest, TheFirstAndLastRowsJoinButNeverSeed) {
    InstallPicture({
        "##....#", // row 0: a component of its own is never found
        ".#.....", ".......", "......#",
        "....###", // reaches the last row
    });
    ClearBlobs();
    ExtractBlobs(5000, 500, 500);
    ASSERT_EQ(GetBlobCount(), 2);
    EngineBox first = GetBlobBox(0);
    EngineBox second = GetBlobBox(1);
    // Seeds run from the bottom: the lower component comes first.
    EXPECT_EQ(first.top, 3);
    // bottom is one past the last row: rows 3 and 4 give top 3, bottom 5.
    EXPECT_EQ(first.bottom, 5);
    EXPECT_EQ(second.top, 0);
    EXPECT_EQ(second.left, 0);
    EXPECT_EQ(second.right, 2);
    // Row 0's lone pixel at column 6 is never seeded and stays on the page. The pixels at columns
    // 0 and 1 leave with the component seeded from row 1.
    EXPECT_EQ(PagePicture()[0], "......#");
}

TEST_F(BlobsTest, LimitsKeepComponentsUpToTheirSizeAndRuns) {
    // A 4-row, 6-column block (4 runs), and a 7-row staircase of 7 runs.
    std::vector<std::string> picture(12, std::string(20, '.'));
    for (int32_t r = 1; r <= 4; ++r)
        for (int32_t c = 1; c <= 6; ++c)
            picture[r][c] = '#';
    for (int32_t r = 1; r <= 7; ++r)
        picture[r][10 + r] = '#';
    // Each limit is an inclusive maximum. The block is 6 wide, 4 high with 4 runs; the staircase
    // is 7 by 7 with one run per row. So {6, 4, 4} keeps the block, and lowering any one of those
    // values drops it.
    struct Case {
        int32_t maxWidth, maxHeight, maxRuns, count;
    } cases[] = {
        {7, 7, 7, 2}, {6, 7, 7, 1}, {7, 6, 7, 1}, {7, 7, 6, 1},
        {6, 4, 4, 1}, {5, 4, 4, 0}, {6, 3, 4, 0}, {6, 4, 3, 0},
    };
    for (const Case& c : cases) {
        ResetEngine();
        ArenaCreate();
        InstallPicture(picture);
        ClearBlobs();
        ExtractBlobs(c.maxWidth, c.maxHeight, c.maxRuns);
        EXPECT_EQ(GetBlobCount(), c.count) << c.maxWidth << " " << c.maxHeight << " " << c.maxRuns;
        // Kept or not, every traced component is erased.
        for (const std::string& row : PagePicture())
            EXPECT_EQ(row.find('#'), std::string::npos);
    }
    // A run limit of 2001 faults, while 2000 is accepted elsewhere in these tests.
    EXPECT_THROW(ExtractBlobs(10, 10, 2001), EngineFault);
}

TEST_F(BlobsTest, AComponentOverTheQueueIsErasedWhole) {
    // A comb: one long top row with 3,000 teeth below it, so the first run pushes more runs than
    // the queue holds before any is processed.
    int32_t width = 6004;
    std::vector<std::string> picture(6, std::string(width, '.'));
    for (int32_t c = 1; c < width - 1; ++c)
        picture[1][c] = '#';
    for (int32_t c = 1; c < width - 1; c += 2) {
        picture[2][c] = '#';
        picture[3][c] = '#';
    }
    picture[3][0] = '.';
    InstallPicture(picture);
    ClearBlobs();
    // The comb has one run in row 1 and over 3,000 in each of rows 2 and 3, far beyond the
    // 2000-run budget. It is not kept, yet every pixel of it is gone.
    ExtractBlobs(10000, 500, 2000);
    EXPECT_EQ(GetBlobCount(), 0);
    for (const std::string& row : PagePicture())
        ASSERT_EQ(row.find('#'), std::string::npos);
}

TEST_F(BlobsTest, RandomPagesMatchAFloodFill) {
    for (uint32_t seed = 1; seed <= 3; ++seed) {
        int32_t width = 150 + 40 * seed;
        int32_t height = 90 + 10 * seed;
        std::vector<uint32_t> rows = RandomPageWords(width, height, seed, 420);
        // Clear the first and last rows: components there follow their own rule.
        int32_t words = (width + 31) / 32;
        std::fill(rows.begin(), rows.begin() + words, 0);
        std::fill(rows.end() - words, rows.end(), 0);
        std::vector<ReferenceComponent> expected = FloodFillComponents(rows, width, height);
        // Components of more runs than the largest budget are erased, not kept.
        std::erase_if(expected, [&](const ReferenceComponent& comp) {
            int32_t runs = 0;
            for (auto [y, x] : comp.pixels)
                runs += x == 0 || ((rows[y * words + ((x - 1) >> 5)] >> ((x - 1) & 31)) & 1) == 0;
            return runs > 2000;
        });
        ResetEngine();
        ArenaCreate();
        ASSERT_EQ(SetPageBitmap(rows.data(), width, height, 0), nullptr);
        ClearBlobs();
        // Pages here stay under 5000 wide and 500 tall, so only the run limit can drop a
        // component, matching the filter above.
        ExtractBlobs(5000, 500, 2000);
        ASSERT_EQ(GetBlobCount(), static_cast<int32_t>(expected.size()));
        // Boxes can share a corner: both sides are ordered by box, size and ink.
        auto key = [](int32_t top, int32_t left, int32_t height, int32_t width, int32_t ink) {
            return std::make_tuple(top, left, height, width, ink);
        };
        std::sort(expected.begin(), expected.end(), [&](const auto& a, const auto& b) {
            return key(a.top, a.left, a.height, a.width, int32_t(a.pixels.size())) <
                   key(b.top, b.left, b.height, b.width, int32_t(b.pixels.size()));
        });
        // Copies the engine's list, so sorting for comparison leaves BlobList's order alone.
        std::vector<Blob> found(BlobList.blobs, BlobList.blobs + GetBlobCount());
        auto inkOf = [](const Blob& b) {
            return CountSetBitsInRange(b.pixels, 0, int64_t{b.height} * b.width);
        };
        std::sort(found.begin(), found.end(), [&](const Blob& a, const Blob& b) {
            return key(a.top, a.left, a.height, a.width, inkOf(a)) <
                   key(b.top, b.left, b.height, b.width, inkOf(b));
        });
        for (int32_t i = 0; i < GetBlobCount(); ++i) {
            const Blob& blob = found[i];
            const ReferenceComponent& comp = expected[i];
            ASSERT_EQ(blob.top, comp.top);
            ASSERT_EQ(blob.left, comp.left);
            ASSERT_EQ(blob.height, comp.height);
            ASSERT_EQ(blob.width, comp.width);
            int32_t ink = CountSetBitsInRange(blob.pixels, 0, int64_t{blob.height} * blob.width);
            ASSERT_EQ(ink, static_cast<int32_t>(comp.pixels.size()));
            for (auto [y, x] : comp.pixels)
                ASSERT_TRUE(BlobHasPixel(blob, y, x));
        }
    }
}

TEST_F(BlobsTest, ThinBlobsMergeIntoTheFirstEnclosingBlobAndAreRemoved) {
    PageStaveSpace = 20480; // 20 pixels: thin is at most 2 pixels, the search 100 by 180
    InstallPicture({
        "..............",
        ".##########...",
        ".#........#...",
        ".#..###...#...", // a thin bar inside the frame
        ".#........#...",
        ".##########...",
        "..............",
        "..........###.", // a thin bar with no container
        "..............",
        ".####.........", // thin, touching the frame's column: not strictly right of it
        "..............",
    });
    ExtractPageBlobs();
    // Only the frame remains. The bar inside it is merged into it, and the two other thin bars,
    // with nothing to merge into, are removed.
    ASSERT_EQ(GetBlobCount(), 1);
    const Blob& frame = BlobList.blobs[0];
    EXPECT_EQ(frame.top, 1);
    EXPECT_EQ(frame.left, 1);
    EXPECT_TRUE(BlobHasPixel(frame, 3, 4));
    EXPECT_TRUE(BlobHasPixel(frame, 3, 6));
    EXPECT_FALSE(BlobHasPixel(frame, 3, 7));
    // The page is back as it was.
    EXPECT_EQ(PagePicture()[3], ".#..###...#...");
    EXPECT_EQ(SavedPageSprite, nullptr);
}

TEST_F(BlobsTest, CompactionOrdersByTopThenLeftAndKeepsSerials) {
    InstallPicture({"......", "....##", "....##", "......", "##....", "##....", "......"});
    ClearBlobs();
    // AddBlob takes top then left here: (10, 5) is top 10, left 5. It returns the blob's bitmap
    // words; setting word 0 to 1 inks its one pixel. The three blobs get serials 0, 1 and 2 in the
    // order added.
    uint32_t* bits = AddBlob(10, 5, 1, 1);
    bits[0] = 1;
    AddBlob(2, 8, 1, 1)[0] = 1;
    AddBlob(2, 3, 1, 1)[0] = 1;
    BlobList.blobs[0].state = kBlobRemoved;
    // Removed blob 0 is dropped and the rest are sorted by top, then left. Blob (2, 3) with serial
    // 2 comes before (2, 8) with serial 1. largestBottom stays 10 + 1 from the removed blob.
    CompactBlobs();
    ASSERT_EQ(GetBlobCount(), 2);
    EXPECT_EQ(GetBlob(0).left, 3);
    EXPECT_EQ(GetBlob(0).serial, 2);
    EXPECT_EQ(GetBlob(1).left, 8);
    EXPECT_EQ(GetBlob(1).serial, 1);
    EXPECT_EQ(BlobList.largestBottom, 11); // extents never shrink
    EXPECT_THROW(GetBlob(2), EngineFault);
    EXPECT_THROW(GetBlobBox(-1), EngineFault);
    FreeBlobs();
    // Once FreeBlobs has run, adding a blob faults.
    EXPECT_THROW(AddBlob(0, 0, 1, 1), EngineFault);
}

TEST_F(BlobsTest, AnEmptyPageGivesNoBlobs) {
    InstallPicture(std::vector<std::string>(8, std::string(40, '.')));
    ExtractPageBlobs();
    EXPECT_EQ(GetBlobCount(), 0);
}

} // namespace

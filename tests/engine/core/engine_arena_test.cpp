/*
 * Tests the engine arena and the bucket grid. The arena hands out 8-byte aligned blocks of up to
 * 512 bytes from one region; larger requests, and any request once the region or its block table
 * is full, go to the heap. The bucket grid files integer keys into power-of-two cells by the point
 * a callback returns for each key. Each test uses the EngineTest fixture, which resets the engine
 * and creates the arena before the test and resets again afterwards. The grid tests keep their
 * points in TestPoints, which TestPointOf reads.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "engine/core/bucket_grid.h"
#include "engine/core/engine_arena.h"
#include "engine/core/engine_fault.h"
#include "engine_test_page.h"

namespace {

using EngineArenaTest = EngineTest;

// Sizes up to 512, including 0 and negative ones, stay in the arena, and 513 or more go to the
// heap. Every block is 8-byte aligned, and ArenaFree sets the caller's pointer back to null.
TEST_F(EngineArenaTest, SmallBlocksComeFromTheArenaAndLargeOnesFromTheHeap) {
    struct Case {
        int32_t size;
        bool inArena;
    } cases[] = {{0, true}, {-5, true}, {1, true}, {512, true}, {513, false}, {100000, false}};
    for (const Case& c : cases) {
        void* block = nullptr;
        ASSERT_EQ(ArenaAlloc(&block, c.size), 1);
        EXPECT_EQ(IsArenaBlock(block), c.inArena) << c.size;
        EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 8, 0u) << c.size;
        ArenaFree(&block);
        EXPECT_EQ(block, nullptr);
    }
    // A negative size is recorded in the block table as 1 byte, in the newest entry at blockCount
    // - 1.
    void* tiny = nullptr;
    ArenaAlloc(&tiny, -5);
    int32_t k = EngineArena.blockCount - 1;
    EXPECT_EQ(EngineArena.requestedSize[k], 1);
    EXPECT_EQ(EngineArena.blockAddress[k], tiny);
}

// Freeing an arena block leaves usedBytes unchanged, so its space is not handed out again and the
// next block has a new address. That block, and a 2000-byte heap block, both arrive zeroed even
// though the freed one was filled with 0xAB.
TEST_F(EngineArenaTest, ArenaBlocksAreZeroAndNeverHandedOutTwice) {
    void* a = nullptr;
    void* b = nullptr;
    ArenaAllocZeroed(&a, 100);
    std::memset(a, 0xAB, 100);
    int32_t used = EngineArena.usedBytes;
    ArenaFree(&a);
    EXPECT_EQ(EngineArena.usedBytes, used);
    ArenaAllocZeroed(&b, 100);
    EXPECT_NE(a, b);
    for (int32_t i = 0; i < 100; ++i)
        ASSERT_EQ(static_cast<uint8_t*>(b)[i], 0);
    void* heap = nullptr;
    ArenaAllocZeroed(&heap, 2000);
    for (int32_t i = 0; i < 2000; ++i)
        ASSERT_EQ(static_cast<uint8_t*>(heap)[i], 0);
    ArenaFree(&heap);
}

TEST_F(EngineArenaTest, AFullArenaHandsOverToTheHeap) {
    // Fill the arena up to the last block that fits.
    EngineArena.usedBytes = kArenaBytes - kArenaBlockHeader - 16;
    void* last = nullptr;
    ASSERT_EQ(ArenaAlloc(&last, 16), 1);
    EXPECT_TRUE(IsArenaBlock(last));
    void* over = nullptr;
    ASSERT_EQ(ArenaAlloc(&over, 1), 1);
    EXPECT_FALSE(IsArenaBlock(over));
    ArenaFree(&over);
    // With the region empty but the block table holding kArenaMaxBlocks entries, requests still go
    // to the heap.
    EngineArena.usedBytes = 0;
    EngineArena.blockCount = kArenaMaxBlocks;
    ASSERT_EQ(ArenaAlloc(&over, 1), 1);
    EXPECT_FALSE(IsArenaBlock(over));
    ArenaFree(&over);
}

// After ArenaRelease every allocation comes from the heap, and freeing a null block pointer is
// accepted.
TEST_F(EngineArenaTest, WithoutAnArenaEveryBlockIsAHeapBlock) {
    ArenaRelease();
    void* block = nullptr;
    ASSERT_EQ(ArenaAllocZeroed(&block, 8), 1);
    EXPECT_FALSE(IsArenaBlock(block));
    ArenaFree(&block);
    void* empty = nullptr;
    ArenaFree(&empty);
}

// Shrinking 10 ints to 4 keeps the first 4. Growing to 1000 keeps them and zeroes the other 996.
// Resizing a null array throws EngineFault.
TEST_F(EngineArenaTest, ResizeKeepsTheCommonPartAndZeroesTheRest) {
    int32_t* values = nullptr;
    ArenaAllocArray(values, 10);
    for (int32_t i = 0; i < 10; ++i)
        values[i] = i + 1;
    ASSERT_EQ(ArenaResizeArrayOf(values, 10, 4), 1);
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_EQ(values[i], i + 1);
    ASSERT_EQ(ArenaResizeArrayOf(values, 4, 1000), 1);
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_EQ(values[i], i + 1);
    for (int32_t i = 4; i < 1000; ++i)
        ASSERT_EQ(values[i], 0);
    ArenaFreeArray(values);
    int32_t* missing = nullptr;
    EXPECT_THROW(ArenaResizeArrayOf(missing, 0, 4), EngineFault);
}

// The contents must survive each move: from the arena to a larger arena block at 200 bytes, then
// to the heap at 5000 bytes and again at 9000. The grown part of the arena block reads as zero.
TEST_F(EngineArenaTest, ReallocKeepsContentsWhereverTheBlockLives) {
    void* block = nullptr;
    ArenaAlloc(&block, 10);
    std::memcpy(block, "abcdefghij", 10);
    void* before = block;
    ASSERT_EQ(ArenaRealloc(&block, 16), 1); // fits its rounded size
    EXPECT_EQ(block, before);
    ASSERT_EQ(ArenaRealloc(&block, 200), 1); // moves inside the arena
    EXPECT_NE(block, before);
    EXPECT_EQ(std::memcmp(block, "abcdefghij", 10), 0);
    EXPECT_EQ(static_cast<uint8_t*>(block)[150], 0);
    ASSERT_EQ(ArenaRealloc(&block, 5000), 1); // moves to the heap
    EXPECT_FALSE(IsArenaBlock(block));
    EXPECT_EQ(std::memcmp(block, "abcdefghij", 10), 0);
    ASSERT_EQ(ArenaRealloc(&block, 9000), 1);
    EXPECT_EQ(std::memcmp(block, "abcdefghij", 10), 0);
    ArenaFree(&block);
}

// Keys are numbers whose points are kept in a table.
GridPoint TestPoints[30000];
// There is no bounds check, so keys must stay below 30000, the size of TestPoints.
GridPoint TestPointOf(int32_t key) {
    return TestPoints[key];
}

// The cases pin the boundaries between cell sizes: 6 gives 4 and 7 gives 8, 12 gives 8 and 13
// gives 16, 23 gives 16 and 24 gives 32, and 47 gives 32 and 48 gives 64.
TEST(GridCellShift, ChoosesAboutSevenTenthsRoundedUpToAPowerOfTwo) {
    struct Case {
        int32_t size, cell;
    } cases[] = {{1, 1},   {2, 2},   {3, 4},   {5, 4},   {6, 4},   {7, 8},   {12, 8},
                 {13, 16}, {23, 16}, {24, 32}, {32, 32}, {47, 32}, {48, 64}, {93, 64}};
    for (const Case& c : cases)
        EXPECT_EQ(1 << GridCellShift(c.size), c.cell) << c.size;
}

using BucketGridTest = EngineTest;

// With 32-wide cells, 3000 by 4000 needs 94 columns (93.75 rounded up) and 125 rows. On a 20 by
// 100 area the cells narrow to 8 across while staying 32 down.
TEST_F(BucketGridTest, GeometryFollowsTheRequestedCells) {
    BucketGrid* grid = nullptr;
    BucketGridBuild(&grid, TestPointOf, 32, 32, 3000, 4000);
    EXPECT_EQ(grid->columns, 94);
    EXPECT_EQ(grid->rows, 125);
    BucketGridFree(&grid);
    BucketGridBuild(&grid, TestPointOf, 32, 32, 20, 100);
    EXPECT_EQ(1 << grid->xShift, 8);
    EXPECT_EQ(1 << grid->yShift, 32);
    // Building into a grid that already exists throws, as do a zero cell width, a zero height and
    // a side of kLargestGridSide + 1. A side of exactly kLargestGridSide is accepted.
    EXPECT_THROW(BucketGridBuild(&grid, TestPointOf, 32, 32, 20, 100), EngineFault);
    BucketGridFree(&grid);
    EXPECT_THROW(BucketGridBuild(&grid, TestPointOf, 0, 32, 20, 100), EngineFault);
    EXPECT_THROW(BucketGridBuild(&grid, TestPointOf, 32, 32, 20, 0), EngineFault);
    // Entries keep their points in 16 bits.
    EXPECT_THROW(BucketGridBuild(&grid, TestPointOf, 32, 32, kLargestGridSide + 1, 100),
                 EngineFault);
    BucketGridBuild(&grid, TestPointOf, 32, 32, kLargestGridSide, 100);
    BucketGridFree(&grid);
}

// Keys 0 to 4 lie at x 10 to 14 on y 10, and key 5 lies at 100,100. Rectangles include their left
// and top edges but not their right and bottom ones. With room for only 3 results, the newest keys
// 4, 3 and 2 come back first.
TEST_F(BucketGridTest, QueriesFindPointsInTheHalfOpenRectangleNewestFirst) {
    BucketGrid* grid = nullptr;
    BucketGridBuild(&grid, TestPointOf, 32, 32, 200, 200);
    for (int32_t k = 0; k < 5; ++k) {
        TestPoints[k] = {10 + k, 10};
        BucketGridInsert(&grid, k);
    }
    TestPoints[5] = {100, 100};
    BucketGridInsert(&grid, 5);
    int32_t out[10];
    ASSERT_EQ(BucketGridQuery(&grid, out, 3, 0, 0, 50, 50), 3);
    EXPECT_EQ(out[0], 4);
    EXPECT_EQ(out[1], 3);
    EXPECT_EQ(out[2], 2);
    EXPECT_EQ(BucketGridQuery(&grid, out, 10, 11, 10, 14, 11), 3); // x 11..13
    EXPECT_EQ(BucketGridQuery(&grid, out, 10, 0, 0, 100, 100), 5); // 100 is outside
    EXPECT_EQ(BucketGridQuery(&grid, out, 10, -500, -500, 5000, 5000), 6);
    EXPECT_EQ(BucketGridQuery(&grid, out, 10, 300, 300, 400, 400), 0);
    // Removing key 3 a second time changes nothing, so the box still holds 4 keys.
    BucketGridRemove(&grid, 3);
    BucketGridRemove(&grid, 3);
    EXPECT_EQ(BucketGridQuery(&grid, out, 10, 0, 0, 50, 50), 4);
    // A room of zero or a null output buffer throws. So does inserting a point at x 200 on a grid
    // 200 wide, or inserting into a freed grid.
    EXPECT_THROW(BucketGridQuery(&grid, out, 0, 0, 0, 50, 50), EngineFault);
    EXPECT_THROW(BucketGridQuery(&grid, nullptr, 4, 0, 0, 50, 50), EngineFault);
    TestPoints[6] = {200, 5};
    EXPECT_THROW(BucketGridInsert(&grid, 6), EngineFault);
    BucketGridFree(&grid);
    EXPECT_THROW(BucketGridInsert(&grid, 0), EngineFault);
}

// 25000 inserts grow the capacity by exactly two steps of kGridGrowthEntries, and a query over the
// whole 300 by 300 area finds every key.
TEST_F(BucketGridTest, GrowthKeepsEveryEntry) {
    BucketGrid* grid = nullptr;
    BucketGridBuild(&grid, TestPointOf, 32, 32, 300, 300);
    int32_t firstCapacity = grid->capacity;
    for (int32_t k = 0; k < 25000; ++k) {
        TestPoints[k] = {(k * 7) % 300, (k * 13) % 300};
        BucketGridInsert(&grid, k);
    }
    EXPECT_EQ(grid->capacity, firstCapacity + 2 * kGridGrowthEntries);
    std::vector<int32_t> out(30000);
    EXPECT_EQ(BucketGridQuery(&grid, out.data(), 30000, 0, 0, 300, 300), 25000);
    BucketGridFree(&grid);
}

TEST_F(BucketGridTest, GrowthThatCannotGetMemoryIsAFaultNotAWritePastTheBlock) {
    BucketGrid* grid = nullptr;
    BucketGridBuild(&grid, TestPointOf, 32, 32, 64, 64);
    int32_t capacity = grid->capacity;
    int32_t nextFree = grid->nextFree;
    // A grid whose next growth could not be had: its block must not be written past.
    grid->capacity = INT32_MAX / 8;
    grid->nextFree = grid->capacity;
    TestPoints[0] = {1, 1};
    // A growth that cannot get memory must throw EngineFault with token "Xheapmem" instead of
    // writing entries past the block.
    try {
        BucketGridInsert(&grid, 0);
        ADD_FAILURE() << "no fault";
    } catch (const EngineFault& fault) {
        EXPECT_STREQ(fault.Token(), "Xheapmem");
    }
    // The real capacity and nextFree are restored before the grid is freed.
    grid->capacity = capacity;
    grid->nextFree = nextFree;
    BucketGridFree(&grid);
}

} // namespace

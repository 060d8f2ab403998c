#include "platform/heap_blocks.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

std::string Text(const char* block) {
    return std::string(block, Heap_Size(block));
}

TEST(HeapBlocks, AllocSizeTakeFree) {
    char* block = nullptr;
    EXPECT_EQ(Heap_Size(block), 0u);
    ASSERT_TRUE(Heap_Alloc(block, 10));
    EXPECT_EQ(Heap_Size(block), 10u);
    char* other = nullptr;
    Heap_Take(block, other);
    EXPECT_EQ(block, nullptr);
    EXPECT_EQ(Heap_Size(other), 10u);
    char* none = nullptr;
    Heap_Take(none, other); // a null source moves nothing
    EXPECT_NE(other, nullptr);
    Heap_Free(other);
    EXPECT_EQ(other, nullptr);
    Heap_Free(other);
    EXPECT_TRUE(Heap_Check());
}

TEST(HeapBlocks, MidExtendOpensAndClosesGaps) {
    char* block = nullptr;
    // A null block with offset 0 is allocated.
    ASSERT_TRUE(Heap_MidExtend(block, 0, 6));
    std::memcpy(block, "abcdef", 6);
    // Appending at the end moves nothing.
    ASSERT_TRUE(Heap_MidExtend(block, 6, 2));
    std::memcpy(block + 6, "gh", 2);
    EXPECT_EQ(Text(block), "abcdefgh");
    // A gap in the middle: the tail moves up.
    ASSERT_TRUE(Heap_MidExtend(block, 2, 3));
    std::memcpy(block + 2, "XYZ", 3);
    EXPECT_EQ(Text(block), "abXYZcdefgh");
    // Closing: the bytes before the offset disappear.
    ASSERT_TRUE(Heap_MidExtend(block, 5, -3));
    EXPECT_EQ(Text(block), "abcdefgh");
    // Offsets and deltas outside the block are refused and change nothing.
    EXPECT_FALSE(Heap_MidExtend(block, 9, 1));
    EXPECT_FALSE(Heap_MidExtend(block, 2, -3));
    EXPECT_FALSE(Heap_MidExtend(block, -1, 1));
    EXPECT_EQ(Text(block), "abcdefgh");
    Heap_Free(block);
}

} // namespace

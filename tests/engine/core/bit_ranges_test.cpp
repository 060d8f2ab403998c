/*
 * Tests the engine's bit-range helpers and blob bitmaps. Counting, clearing, setting, searching,
 * multi-bit reads, ORs and unpacking are checked against bit-by-bit ReadBit over repeatable
 * pseudo-random words. Empty ranges, zero counts and null pointers are checked to throw
 * EngineFault. Blob tests build blobs from text pictures, where '#' is ink, then check trimming to
 * the ink and splitting at a white column.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/bit_ranges.h"
#include "engine/core/blob_bitmaps.h"
#include "engine/core/engine_fault.h"
#include "engine_test_page.h"

namespace {

// A linear congruential step with its high bits folded down by seed ^ (seed >> 13), so a given
// seed always yields the same words.
std::vector<uint32_t> RandomBits(int32_t words, uint32_t seed) {
    std::vector<uint32_t> bits(words);
    for (uint32_t& w : bits) {
        seed = seed * 1664525u + 1013904223u;
        w = seed ^ (seed >> 13);
    }
    return bits;
}

TEST(BitRanges, CountsMatchBitByBitCounting) {
    const uint32_t word[] = {1u << 5};
    // Ranges are start-inclusive and end-exclusive: 5..6 covers bit 5 alone.
    EXPECT_EQ(CountSetBitsInRange(word, 5, 6), 1);
    const uint32_t ones[] = {~0u, ~0u};
    EXPECT_EQ(CountSetBitsInRange(ones, 0, 64), 64);
    // Bits count up from each word's lowest bit. Bit 31 is word 0's top bit and bit 32 is word 1's
    // lowest, so 31..33 crosses the word boundary.
    const uint32_t edge[] = {1u << 31, 1u};
    EXPECT_EQ(CountSetBitsInRange(edge, 31, 33), 2);
    std::vector<uint32_t> bits = RandomBits(8, 7);
    // Covers many start and end offsets, inside words and across them, within the 256 bits of the
    // 8 words.
    for (int64_t a = 0; a < 200; a += 3) {
        for (int64_t b = a + 1; b <= 256; b += 7) {
            int32_t expected = 0;
            for (int64_t i = a; i < b; ++i)
                expected += ReadBit(bits.data(), i);
            ASSERT_EQ(CountSetBitsInRange(bits.data(), a, b), expected) << a << ".." << b;
        }
    }
    EXPECT_THROW(CountSetBitsInRange(bits.data(), 5, 5), EngineFault);
    EXPECT_THROW(CountSetBitsInRange(nullptr, 0, 5), EngineFault);
}

TEST(BitRanges, ClearSetReadAndOr) {
    uint32_t words[2] = {~0u, ~0u};
    // Clears bits 30 to 33. Word 0 loses bits 30 and 31, giving 0x3FFFFFFF; word 1 loses bits 0
    // and 1, giving 0xFFFFFFFC.
    ClearBitRange(words, 30, 4);
    EXPECT_EQ(words[0], 0x3FFFFFFFu);
    EXPECT_EQ(words[1], 0xFFFFFFFCu);
    EXPECT_THROW(ClearBitRange(words, 3, 0), EngineFault);
    uint32_t big[4] = {};
    // Sets bits 20 to 99: 80 bits, first 20, last 99, none from 100 on.
    SetBitRange(big, 20, 80);
    EXPECT_EQ(CountSetBitsInRange(big, 0, 128), 80);
    EXPECT_EQ(FindFirstSetBit(big, 0, 128), 20);
    EXPECT_EQ(FindLastSetBit(big, 0, 128), 99);
    EXPECT_EQ(FindFirstSetBit(big, 100, 128), -1);
    // Bits 18 to 21 are 0, 0, 1, 1 read from the lowest, so the value is 0b1100 = 0xC. Zero bits
    // read as 0, and more than 32 throw.
    EXPECT_EQ(ReadBits(big, 18, 4), 0xCu);
    EXPECT_EQ(ReadBits(big, 20, 32), 0xFFFFFFFFu);
    EXPECT_EQ(ReadBits(big, 20, 0), 0u);
    EXPECT_THROW(ReadBits(big, 0, 33), EngineFault);

    std::vector<uint32_t> source = RandomBits(6, 3);
    for (int64_t a : {0, 5, 31, 33}) {
        for (int64_t b : {0, 7, 32, 63}) {
            for (int64_t n : {1, 31, 32, 33, 100}) {
                std::vector<uint32_t> destination = RandomBits(8, 11);
                std::vector<uint32_t> before = destination;
                // ORs n source bits from a into the destination from b. All 256 destination bits
                // are checked, so only the window b..b+n may change.
                OrBits(source.data(), a, destination.data(), b, n);
                for (int64_t i = 0; i < 256; ++i) {
                    int32_t expected = ReadBit(before.data(), i);
                    if (i >= b && i < b + n)
                        expected |= ReadBit(source.data(), a + i - b);
                    ASSERT_EQ(ReadBit(destination.data(), i), expected)
                        << a << " " << b << " " << n << " bit " << i;
                }
            }
        }
    }
    uint32_t d[1] = {};
    EXPECT_THROW(OrBits(source.data(), 0, d, 0, 0), EngineFault);
}

TEST(BitRanges, UnpackingAndClearRows) {
    std::vector<uint32_t> bits = RandomBits(4, 5);
    std::vector<uint8_t> bytes(3 * 37);
    // One byte per bit for 3 rows of 37. bytes[i] matches bit i, so the rows run on in the packed
    // bits without padding to a word.
    UnpackBits(bytes.data(), 3, 37, bits.data());
    for (int32_t i = 0; i < 3 * 37; ++i)
        ASSERT_EQ(bytes[i], ReadBit(bits.data(), i)) << i;
    uint32_t grid[2] = {0, 0};
    // Rows are 10 bits wide, so bit 34 is row 3, column 4.
    SetBitRange(grid, 10 * 3 + 4, 1); // row 3, column 4 of rows of 10
    EXPECT_EQ(IsBitRowClear(10, grid, 3), 0);
    EXPECT_EQ(IsBitRowClear(10, grid, 2), 1);
    // Column 4 holds the set pixel and column 5 does not; a clear row or column reports 1, an
    // inked one 0.
    EXPECT_EQ(IsBitColumnClear(10, grid, 5, 4), 0);
    EXPECT_EQ(IsBitColumnClear(10, grid, 5, 5), 1);
}

// A blob from a picture of its box.
Blob BlobFromPicture(const std::vector<std::string>& picture, int32_t top, int32_t left) {
    // The box comes from top, left and the picture's size; the state is live and the serial -1.
    // Each '#' then sets bit row * width + column of the allocated bitmap.
    Blob blob{top,
              left,
              static_cast<int32_t>(picture.size()),
              static_cast<int32_t>(picture[0].size()),
              nullptr,
              kBlobLive,
              -1};
    AllocBlobBitmap(&blob);
    for (int32_t r = 0; r < blob.height; ++r)
        for (int32_t c = 0; c < blob.width; ++c)
            if (picture[r][c] == '#')
                SetBitRange(blob.pixels, r * blob.width + c, 1);
    return blob;
}

std::vector<std::string> BlobPicture(const Blob& blob) {
    std::vector<std::string> picture;
    for (int32_t r = 0; r < blob.height; ++r) {
        std::string row;
        for (int32_t c = 0; c < blob.width; ++c)
            row.push_back(GetBlobPixel(r, &blob, c) ? '#' : '.');
        picture.push_back(row);
    }
    return picture;
}

using BlobBitmapTest = EngineTest;

TEST_F(BlobBitmapTest, TrimShrinksToTheBlackPixels) {
    std::vector<std::string> picture(10, std::string(10, '.'));
    picture[3][7] = '#';
    Blob blob = BlobFromPicture(picture, 100, 200);
    // A 10 by 10 box at (100, 200) with ink only at row 3, column 7 trims to 1 by 1 at (103, 207).
    TrimBlob(&blob);
    EXPECT_EQ(blob.top, 103);
    EXPECT_EQ(blob.left, 207);
    EXPECT_EQ(blob.height, 1);
    EXPECT_EQ(blob.width, 1);
    EXPECT_EQ(GetBlobPixel(0, &blob, 0), 1);
    EXPECT_EQ(GetBlobPixel(1, &blob, 0), 0);
    FreeBlobPixels(&blob);

    Blob shape = BlobFromPicture({".....", "..#..", ".#.#.", ".....", "....."}, 0, 0);
    TrimBlob(&shape);
    EXPECT_EQ(BlobPicture(shape), (std::vector<std::string>{".#.", "#.#"}));
    FreeBlobPixels(&shape);

    Blob white = BlobFromPicture({"...", "..."}, 4, 4);
    // An all-white blob trims to a box at -1, -1 of size 0 with no pixels, which is why it is
    // never passed to FreeBlobPixels.
    TrimBlob(&white);
    EXPECT_EQ(white.top, -1);
    EXPECT_EQ(white.left, -1);
    EXPECT_EQ(white.height, 0);
    EXPECT_EQ(white.width, 0);
    EXPECT_EQ(white.pixels, nullptr);
}

TEST_F(BlobBitmapTest, SplitAtGapFindsTheWhiteColumnNearestTheMiddle) {
    std::string row(20, '.');
    for (int32_t c = 2; c <= 6; ++c)
        row[c] = '#';
    for (int32_t c = 12; c <= 16; ++c)
        row[c] = '#';
    Blob source = BlobFromPicture({row, row, row}, 50, 100);
    Blob left{}, right{};
    // The ink lies in columns 2 to 6 and 12 to 16, with white columns 7 to 11 between. Each part
    // is trimmed to its ink: left starts at 100 + 2, right at 100 + 12, both 5 wide and 3 high.
    ASSERT_EQ(SplitBlobAtGap(&left, &right, 50, 100, 3, 20, source.pixels), 1);
    EXPECT_EQ(left.left, 102);
    EXPECT_EQ(left.width, 5);
    EXPECT_EQ(left.height, 3);
    EXPECT_EQ(right.left, 112);
    EXPECT_EQ(right.width, 5);
    EXPECT_EQ(right.state, kBlobLive);
    EXPECT_EQ(right.serial, -1);
    FreeBlobPixels(&left);
    FreeBlobPixels(&right);

    Blob narrow = BlobFromPicture({"#.", "#."}, 0, 0);
    // A two-column blob gives 0, and so do the one-sided and gapless blobs below.
    EXPECT_EQ(SplitBlobAtGap(&left, &right, 0, 0, 2, 2, narrow.pixels), 0);
    // Ink on one side only: no split.
    Blob oneSided = BlobFromPicture({"###.......", "###......."}, 0, 0);
    EXPECT_EQ(SplitBlobAtGap(&left, &right, 0, 0, 2, 10, oneSided.pixels), 0);
    // No white column near the middle.
    Blob solid = BlobFromPicture({"##########"}, 0, 0);
    EXPECT_EQ(SplitBlobAtGap(&left, &right, 0, 0, 1, 10, solid.pixels), 0);
    for (Blob* b : {&source, &narrow, &oneSided, &solid})
        FreeBlobPixels(b);
}

} // namespace

/*
 * Exercises the sprite area. Creating a sprite lays out rows padded to whole 4-byte words and may
 * store a different mode from the one asked for. Selection is by exact name, the pixel translation
 * query answers only for small grey modes, and row padding bits can be cleared. MakeSprite, InfoOf
 * and Reports come from the shared image test support. Creation and selection return null on
 * success and otherwise an error block, which Reports matches against a message.
 */
#include "platform/sprite_area.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/sprite_messages.h"
#include "tests/platform/image_test_support.h"

namespace {

struct LayoutCase {
    int32_t width;
    int32_t mode;
    int32_t storedMode;
    int32_t rowBytes;
    int32_t padBits;
};

TEST(SpriteArea, CreateLaysOutRowsAndGivesBackTheWidth) {
    // Rows pad to multiples of 4 bytes. Width 9 at 4 bits is 36 bits, rounded up to 64, giving 8
    // bytes and 28 pad bits. Width 7 at 24 bits is 168 bits, rounded up to 192, giving 24 bytes
    // and 24 pad bits. Modes 25, 27 and 28 are stored as 18, 20 and 21.
    const LayoutCase cases[] = {
        {1, 18, 18, 4, 31}, {33, 18, 18, 8, 31}, {1, 25, 18, 4, 31}, {9, 20, 20, 8, 28},
        {8, 27, 20, 4, 0},  {5, 21, 21, 8, 24},  {4, 28, 21, 4, 0},  {7, 24, 24, 24, 24},
        {4, 24, 24, 12, 0}, {3, 32, 32, 12, 0},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "width " << c.width << " mode " << c.mode);
        SpriteAreaPtr area = MakeSprite(c.width, 3, c.mode);
        const SpriteHeader* header = SpriteHeaderOf(area.get());
        EXPECT_EQ(SpriteHeaderRowBytes(header), c.rowBytes);
        EXPECT_EQ(header->padBits, c.padBits);
        EXPECT_EQ(header->mode, c.storedMode);
        EXPECT_EQ(header->size, c.rowBytes * 3);
        // heightRows1 holds the height less one, so 3 rows give 2.
        EXPECT_EQ(header->heightRows1, 2);
        EXPECT_EQ(header->imageOffset, 44);
        EXPECT_EQ(area->spriteCount, 1);
        EXPECT_EQ(area->freeOffset, c.rowBytes * 3 + 16);
        const SpriteInfo info = InfoOf(area.get());
        EXPECT_EQ(info.width, c.width);
        EXPECT_EQ(info.height, 3);
        EXPECT_EQ(info.mode, c.storedMode);
    }
}

TEST(SpriteArea, CreateRefusesBadModesSmallAreasAndNoArea) {
    // Width 1 at mode 18 needs one 4-byte word per row, so 10 rows take 40 pixel bytes and the
    // area is sized at 100.
    SpriteAreaPtr area(AllocSpriteArea(4 * 10 + 60));
    EXPECT_TRUE(Reports(Sprite_Create(area.get(), "s", 1, 10, 19), kMsgSpriteModeUnsupported));
    EXPECT_TRUE(Reports(Sprite_Create(area.get(), "s", 1, 10, 33), kMsgSpriteModeUnsupported));
    EXPECT_TRUE(Reports(Sprite_Create(nullptr, "s", 1, 10, 18), kMsgSpriteNotFound));
    // Exactly pixel bytes + 60 is enough; one byte less is not.
    EXPECT_EQ(Sprite_Create(area.get(), "s", 1, 10, 18), nullptr);
    // One byte under the 100 needed turns creation into a too-small report instead of a success.
    area->areaSize -= 1;
    EXPECT_TRUE(Reports(Sprite_Create(area.get(), "s", 1, 10, 18), kMsgSpriteAreaTooSmall));
    // Sizes from a hostile header never reach the size arithmetic.
    area->areaSize = INT32_MAX;
    // Both are refused as too small even though areaSize now claims the largest int32_t value.
    EXPECT_TRUE(Reports(Sprite_Create(area.get(), "s", -5, 10, 18), kMsgSpriteAreaTooSmall));
    EXPECT_TRUE(Reports(Sprite_Create(area.get(), "s", 40000, 10, 21), kMsgSpriteAreaTooSmall));
}

TEST(SpriteArea, SelectMatchesTheNameExactly) {
    SpriteAreaPtr area = MakeSprite(10, 10, 18, "Page");
    SpriteHeader* header = nullptr;
    // Success gives null and points header at the sprite's header; the lower-case name then fails,
    // so case matters.
    EXPECT_EQ(Sprite_Select(area.get(), "Page", &header), nullptr);
    EXPECT_EQ(header, SpriteHeaderOf(area.get()));
    EXPECT_TRUE(Reports(Sprite_Select(area.get(), "page", &header), kMsgSpriteNotFound));
    EXPECT_TRUE(Reports(Sprite_Select(nullptr, "Page", &header), kMsgSpriteNotFound));
    char name[12];
    // GetName returns the name's length, 4 for "Page", and returns 0 when there is no area.
    EXPECT_EQ(Sprite_GetName(area.get(), name), 4);
    EXPECT_STREQ(name, "Page");
    EXPECT_EQ(Sprite_GetName(nullptr, name), 0);
}

TEST(SpriteArea, PixTransGivesUnitScaleAndIdentityTable) {
    SpriteAreaPtr area = MakeSprite(10, 10, 20);
    int32_t scale[4] = {};
    uint8_t table[256] = {};
    // Mode 20 gives a table whose first 16 entries map each pixel value to itself; a mode 24
    // sprite gets no table and is refused.
    EXPECT_EQ(Sprite_ReadPixTrans(area.get(), scale, table), nullptr);
    // Only the sum of the four scale entries is checked.
    EXPECT_EQ(scale[0] + scale[1] + scale[2] + scale[3], 4);
    for (int32_t i = 0; i < 16; ++i)
        EXPECT_EQ(table[i], i);
    SpriteAreaPtr colour = MakeSprite(10, 10, 24);
    EXPECT_TRUE(
        Reports(Sprite_ReadPixTrans(colour.get(), scale, table), kMsgSpriteModeUnsupported));
}

TEST(SpriteArea, ClearRowPaddingKeepsOnlyTheWidth) {
    uint8_t row[8];
    std::memset(row, 0xFF, sizeof row);
    ClearRowPadding(row, 11, 1, 8); // 1 bit: pixels 0..10 are bits 0..7 and 0..2
    // Byte 0 holds pixels 0 to 7 and stays whole, and from byte 2 on everything is padding and is
    // zeroed.
    EXPECT_EQ(row[0], 0xFF);
    EXPECT_EQ(row[1], 0x07);
    EXPECT_EQ(row[2], 0);
    std::memset(row, 0xFF, sizeof row);
    ClearRowPadding(row, 3, 4, 8); // 4 bits: the third pixel is the high nibble of byte 1
    EXPECT_EQ(row[1], 0xF0);
    EXPECT_EQ(row[2], 0);
}

} // namespace

/*
 * Tests writing sprites as BMP files and loading them back. A sprite is saved with Sprite_SaveBMP,
 * its bytes are read through ScratchFolder and edited at fixed BMP header offsets with Le32 and
 * PutLe32, then loaded with ReadBmpFileInfo and LoadBmpToSprite. The loaded pixels are compared
 * with the source, or the expected message is checked with Reports. The resolution test changes
 * the globals PageImageArea and CurrentPageResolution and sets them back when it ends.
 */
#include "platform/bmp_file.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/sprite_messages.h"
#include "tests/platform/image_test_support.h"

namespace {

int32_t Le32(const std::vector<uint8_t>& bytes, size_t at) {
    // The top byte is widened to uint32 before the 24-bit shift, so a byte of 0x80 or more never
    // shifts into the sign bit of an int.
    return static_cast<int32_t>(bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 |
                                static_cast<uint32_t>(bytes[at + 3]) << 24);
}
// Writes v low byte first, the BMP header's byte order.
void PutLe32(std::vector<uint8_t>& bytes, size_t at, int32_t v) {
    for (int32_t i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i));
}

// Loads a BMP into an area of the size its header asks for.
SpriteAreaPtr LoadBmp(const std::u16string& path, bool trueColour, ErrorBlock** error) {
    ImageFileInfo info{};
    *error = ReadBmpFileInfo(path.c_str(), &info);
    int64_t size = 1 << 20;
    if (*error == nullptr)
        size = info.areaSize + 8;
    SpriteAreaPtr area(AllocSpriteArea(size));
    if (*error == nullptr || trueColour)
        *error = LoadBmpToSprite(area.get(), path.c_str(), trueColour);
    return area;
}

TEST(BmpFile, SavedSpritesLoadBackPixelIdentical) {
    ScratchFolder folder;
    const int32_t modes[] = {18, 20, 21, 24, 32};
    for (int32_t mode : modes)
        for (int32_t width : {1, 13, 64}) {
            SCOPED_TRACE(testing::Message() << "mode " << mode << " width " << width);
            SpriteAreaPtr sprite = MakeSprite(width, 7, mode);
            FillPattern(sprite.get(), static_cast<uint32_t>(mode * 100 + width));
            const std::u16string path = folder.Path("round.bmp");
            ASSERT_EQ(Sprite_SaveBMP(sprite.get(), path.c_str()), nullptr);
            // Modes 24 and 32 are loaded with the true-colour flag and the others without it.
            const bool trueColour = mode >= 24;
            ErrorBlock* error = nullptr;
            // The area gets the source sprite's size plus 100 bytes, so any size error shows up as
            // a failed load.
            SpriteAreaPtr loaded(AllocSpriteArea(SpriteHeaderOf(sprite.get())->size + 100));
            error = LoadBmpToSprite(loaded.get(), path.c_str(), trueColour);
            ASSERT_EQ(error, nullptr);
            const SpriteInfo info = InfoOf(loaded.get());
            EXPECT_EQ(info.width, width);
            EXPECT_EQ(info.height, 7);
            EXPECT_EQ(info.mode, mode);
            EXPECT_EQ(PixelBytes(loaded.get()), PixelBytes(sprite.get()));
            char name[12];
            Sprite_GetName(loaded.get(), name);
            // A loaded sprite is always named "scanned", whatever was saved.
            EXPECT_STREQ(name, "scanned");
        }
}

TEST(BmpFile, HeaderCarriesThePageResolutionAndReadsItBack) {
    ScratchFolder folder;
    SpriteAreaPtr sprite = MakeSprite(20, 4, 18);
    const std::u16string path = folder.Path("dpi.bmp");
    struct Case {
        bool isPage;
        int32_t dpi;
        int32_t pixelsPerMetre;
        int32_t readDpi;
    };
    // A page sprite keeps its dpi through the file. A sprite that is not the page image is written
    // at 3780 pixels per metre and read back as 96 dpi.
    const Case cases[] = {{true, 300, 11811, 300}, {true, 200, 7873, 200}, {false, 300, 3780, 96}};
    for (const Case& c : cases) {
        PageImageArea = c.isPage ? sprite.get() : nullptr;
        CurrentPageResolution = c.dpi;
        ASSERT_EQ(Sprite_SaveBMP(sprite.get(), path.c_str()), nullptr);
        const std::vector<uint8_t> bytes = folder.Read("dpi.bmp");
        // Offsets 38 and 42 are the info header's horizontal and vertical resolution in pixels per
        // metre.
        EXPECT_EQ(Le32(bytes, 38), c.pixelsPerMetre);
        EXPECT_EQ(Le32(bytes, 42), c.pixelsPerMetre);
        ImageFileInfo info{};
        ASSERT_EQ(ReadBmpFileInfo(path.c_str(), &info), nullptr);
        EXPECT_EQ(info.dpi, c.readDpi);
        EXPECT_EQ(info.mode, 18);
        EXPECT_EQ(info.widthWords1, 0);
        // heightRows1 is one less than the row count: 4 rows give 3.
        EXPECT_EQ(info.heightRows1, 3);
        EXPECT_EQ(info.areaSize, 4 * 4 + 1024);
    }
    PageImageArea = nullptr;
    CurrentPageResolution = 300;
}

TEST(BmpFile, PaletteOrderDoesNotChangeWhichPixelsAreBlack) {
    ScratchFolder folder;
    SpriteAreaPtr sprite = MakeSprite(21, 5, 18);
    FillPattern(sprite.get(), 7);
    const std::u16string path = folder.Path("swapped.bmp");
    ASSERT_EQ(Sprite_SaveBMP(sprite.get(), path.c_str()), nullptr);
    // Swap the palette (black first) and invert every pixel byte: the same picture.
    std::vector<uint8_t> bytes = folder.Read("swapped.bmp");
    // The palette starts at offset 54, after the 14-byte file header and the 40-byte info header.
    // Its two entries sit at 54 and 58, and the pixels follow at 62.
    PutLe32(bytes, 54, 0);
    PutLe32(bytes, 58, 0x00FFFFFF);
    for (size_t i = 62; i < bytes.size(); ++i)
        bytes[i] = static_cast<uint8_t>(~bytes[i]);
    folder.Write("swapped.bmp", bytes);
    ErrorBlock* error = nullptr;
    SpriteAreaPtr loaded = LoadBmp(path, false, &error);
    ASSERT_EQ(error, nullptr);
    EXPECT_EQ(PixelBytes(loaded.get()), PixelBytes(sprite.get()));
}

TEST(BmpFile, GreyPaletteMapsToGreyLevels) {
    ScratchFolder folder;
    SpriteAreaPtr sprite = MakeSprite(16, 2, 21);
    for (int32_t x = 0; x < 16; ++x)
        RowOf(sprite.get(), 0)[x] = static_cast<uint8_t>(x * 17);
    const std::u16string path = folder.Path("grey.bmp");
    ASSERT_EQ(Sprite_SaveBMP(sprite.get(), path.c_str()), nullptr);
    // Reverse the palette: index i now shows grey 255 - i.
    std::vector<uint8_t> bytes = folder.Read("grey.bmp");
    // Each entry's three colour bytes are set to the same grey, so index i now shows 255 - i; the
    // loader has to map by the palette colour and not by the index.
    for (int32_t i = 0; i < 256; ++i)
        bytes[54 + 4 * i] = bytes[55 + 4 * i] = bytes[56 + 4 * i] = static_cast<uint8_t>(255 - i);
    folder.Write("grey.bmp", bytes);
    ErrorBlock* error = nullptr;
    SpriteAreaPtr loaded = LoadBmp(path, false, &error);
    ASSERT_EQ(error, nullptr);
    for (int32_t x = 0; x < 16; ++x)
        EXPECT_EQ(RowOf(loaded.get(), 0)[x], 255 - x * 17);
}

TEST(BmpFile, TopDownRowsLoadUpright) {
    ScratchFolder folder;
    SpriteAreaPtr sprite = MakeSprite(8, 3, 21);
    FillPattern(sprite.get(), 3);
    const std::u16string path = folder.Path("topdown.bmp");
    ASSERT_EQ(Sprite_SaveBMP(sprite.get(), path.c_str()), nullptr);
    std::vector<uint8_t> bytes = folder.Read("topdown.bmp");
    // A negative height marks the rows as stored top row first.
    PutLe32(bytes, 22, -3);
    // The pixel data begins at 1078, after the headers and a 256-entry palette; each row of 8
    // pixels takes 8 bytes, and the loop reverses the three rows.
    std::vector<uint8_t> flipped(bytes.begin(), bytes.begin() + 1078);
    for (int32_t r = 2; r >= 0; --r)
        flipped.insert(flipped.end(), bytes.begin() + 1078 + 8 * r,
                       bytes.begin() + 1078 + 8 * r + 8);
    folder.Write("topdown.bmp", flipped);
    ErrorBlock* error = nullptr;
    SpriteAreaPtr loaded = LoadBmp(path, false, &error);
    ASSERT_EQ(error, nullptr);
    EXPECT_EQ(PixelBytes(loaded.get()), PixelBytes(sprite.get()));
}

TEST(BmpFile, DamagedAndUnsupportedFilesAreRefused) {
    ScratchFolder folder;
    SpriteAreaPtr sprite = MakeSprite(40, 30, 21);
    FillPattern(sprite.get(), 11);
    const std::u16string good = folder.Path("good.bmp");
    ASSERT_EQ(Sprite_SaveBMP(sprite.get(), good.c_str()), nullptr);
    const std::vector<uint8_t> bytes = folder.Read("good.bmp");

    struct Case {
        const char* what;
        size_t at;
        // Offsets follow the BMP headers: 10 is the pixel data offset, 14 the info header size, 18
        // the width, 22 the height, 28 the bits per pixel and 30 the compression.
        int32_t value;   // written as int32 at `at`, unless truncate is set
        size_t truncate; // keep only this many bytes
        int32_t message;
    };
    // ReadBmpFileInfo and LoadBmpToSprite must each give the same message for each damage.
    const Case cases[] = {
        {"pixel data end early", 0, 0, bytes.size() - 10, kMsgBitmapReadProblem},
        {"header cut short", 0, 0, 30, kMsgBadBitmapFile},
        {"huge width", 18, 0x7FFFFFFF, 0, kMsgBadBitmapFile},
        {"negative width", 18, -40, 0, kMsgBadBitmapFile},
        {"huge height", 22, 1 << 30, 0, kMsgBadBitmapFile},
        {"most negative height", 22, INT32_MIN, 0, kMsgBadBitmapFile},
        {"zero height", 22, 0, 0, kMsgBadBitmapFile},
        {"16 bits", 28, 16, 0, kMsgBadBitmapFile},
        {"24 bits", 28, 24, 0, kMsgImage24BitRefused},
        {"run-length compressed", 30, 1, 0, kMsgCompressedBmpRefused},
        {"pixel data beyond the file", 10, 0x7FFFFFF0, 0, kMsgBitmapReadProblem},
        {"info header larger than the file", 14, 0x7FFFFFF8, 0, kMsgBadBitmapFile},
        // Sized by the header alone this would ask for a 1 GB area and clear it.
        {"32767 rows the file does not hold", 22, 32767, 0, kMsgBitmapReadProblem},
        {"not a bitmap", 0, 0x00004D58, 0, kMsgBadBitmapFile},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> damaged = bytes;
        if (c.truncate != 0)
            damaged.resize(c.truncate);
        else
            PutLe32(damaged, c.at, c.value);
        folder.Write("bad.bmp", damaged);
        const std::u16string path = folder.Path("bad.bmp");
        ImageFileInfo info{};
        EXPECT_TRUE(Reports(ReadBmpFileInfo(path.c_str(), &info), c.message));
        SpriteAreaPtr area(AllocSpriteArea(1 << 16));
        // The header is copied before the load so the test can show that a failed load leaves
        // areaSize as it was.
        const SpriteArea before = *area;
        EXPECT_TRUE(Reports(LoadBmpToSprite(area.get(), path.c_str(), false), c.message));
        // A failed load leaves the headers as they were.
        EXPECT_EQ(area->areaSize, before.areaSize);
    }
    // A file that does not exist is refused with the cannot-open message.
    EXPECT_TRUE(
        Reports(LoadBmpToSprite(MakeSprite(1, 1, 18).get(), folder.Path("none.bmp").c_str(), false),
                kMsgImageCannotOpen));
}

TEST(BmpFile, SmallAreaIsRefused) {
    ScratchFolder folder;
    SpriteAreaPtr sprite = MakeSprite(100, 50, 21);
    const std::u16string path = folder.Path("big.bmp");
    ASSERT_EQ(Sprite_SaveBMP(sprite.get(), path.c_str()), nullptr);
    // An area of 100 * 50 + 59 bytes is too small for the 100 x 50 sprite, and the load is
    // refused.
    SpriteAreaPtr small(AllocSpriteArea(100 * 50 + 59));
    EXPECT_TRUE(Reports(LoadBmpToSprite(small.get(), path.c_str(), false), kMsgSpriteAreaTooSmall));
}

TEST(BmpFile, WriterRefusesTooWideAndUnknownSprites) {
    ScratchFolder folder;
    // A sprite exactly kBmpMaxSaveWidth wide is already refused.
    SpriteAreaPtr wide = MakeSprite(kBmpMaxSaveWidth, 1, 18);
    const std::u16string path = folder.Path("wide.bmp");
    EXPECT_TRUE(Reports(Sprite_SaveBMP(wide.get(), path.c_str()), kMsgBitmapTooWide));
    // The refused save leaves nothing in the file.
    EXPECT_TRUE(folder.Read("wide.bmp").empty());
    EXPECT_TRUE(Reports(Sprite_SaveBMP(nullptr, path.c_str()), kMsgSpriteNotFound));
    SpriteAreaPtr sprite = MakeSprite(4, 4, 18);
    // Setting mode 19 on the header leaves the writer a mode it refuses.
    SpriteHeaderOf(sprite.get())->mode = 19;
    EXPECT_TRUE(Reports(Sprite_SaveBMP(sprite.get(), path.c_str()), kMsgSpriteModeUnsupported));
    SpriteAreaPtr good = MakeSprite(4, 4, 18);
    // The folder in the path does not exist, so the file cannot be created.
    EXPECT_TRUE(Reports(Sprite_SaveBMP(good.get(), folder.Path("no/such/folder.bmp").c_str()),
                        kMsgBitmapCannotCreate));
}

} // namespace

/*
 * Tests for reading image headers and loading image files into sprite areas. The image type is
 * picked from the file name or from its first bytes. A sideways JPEG's EXIF orientation decides
 * how large an area is asked for. The loader hides its progress display again and reports bad
 * input. Rasterised PDF pages are recognised by their names. The Open helper runs
 * ReadImageFileInfo, then AllocSpriteArea, then LoadImageFileToSprite, in that order, because only
 * the header tells how large the area must be.
 */
#include "pages/image_file.h"

#include <gtest/gtest.h>

#include "platform/bmp_file.h"
#include "platform/headless/recorded_ui.h"
#include "platform/sprite_messages.h"
#include "platform/tiff_file.h"
#include "tests/pages/jpeg_test_files.h"
#include "tests/platform/image_test_support.h"

namespace {

// Reads the header, allocates what it asks for and loads the file.
SpriteAreaPtr Open(const std::u16string& path, ImageFileInfo* info, ErrorBlock** error) {
    *error = ReadImageFileInfo(path.c_str(), info);
    // A header that cannot be read stops here before anything is allocated, so the caller gets a
    // null area and the error.
    if (*error != nullptr)
        return nullptr;
    // The allocation is sized from the header's areaSize, so a wrong areaSize shows up as a load
    // failure in the next call.
    SpriteAreaPtr area(AllocSpriteArea(info->areaSize + 8));
    *error = LoadImageFileToSprite(area.get(), path.c_str(), false);
    // The area is returned even when loading failed; callers must check *error before using it.
    return area;
}

// Three files carry no telling extension, so they must be known by their content; "Photo.JPEG" is
// known by an upper-case extension; notes.txt is none of these and falls back to the BMP type.
TEST(ImageFile, TypeComesFromTheExtensionOrTheFirstBytes) {
    ScratchFolder folder;
    SpriteAreaPtr sprite = MakeSprite(30, 20, kSpriteMode8Bit);
    FillPattern(sprite.get(), 9);
    ASSERT_EQ(Sprite_SaveBMP(sprite.get(), folder.Path("Scan0001").c_str()), nullptr);
    ASSERT_EQ(Sprite_SaveTIFF(sprite.get(), folder.Path("page").c_str()), nullptr);
    // Orientation 1 is upright, so this JPEG needs no turning and keeps 30 x 20.
    ASSERT_TRUE(jpegtest::WriteJpeg(folder.HostPath("photo"), jpegtest::BlockPicture(30, 20),
                                    jpegtest::ExifBlock(1, false)));
    ASSERT_TRUE(jpegtest::WriteJpeg(folder.HostPath("Photo.JPEG"), jpegtest::BlockPicture(30, 20)));
    folder.Write("notes.txt", {'h', 'e', 'l', 'l', 'o'});

    struct Case {
        const char* name;
        ImageFileType type;
    };
    const Case cases[] = {{"Scan0001", ImageFileType::Bmp},
                          {"page", ImageFileType::Tiff},
                          {"photo", ImageFileType::Jpeg},
                          {"Photo.JPEG", ImageFileType::Jpeg},
                          {"notes.txt", ImageFileType::Bmp}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ImageFileTypeOf(folder.Path(c.name).c_str()), c.type);
        ImageFileInfo info{};
        ErrorBlock* error = nullptr;
        SpriteAreaPtr area = Open(folder.Path(c.name), &info, &error);
        // Text treated as BMP must fail as a bad bitmap file; there are no pixels to check.
        if (std::string(c.name) == "notes.txt") {
            EXPECT_TRUE(Reports(error, kMsgBadBitmapFile));
            continue;
        }
        ASSERT_EQ(error, nullptr);
        // The JPEGs are written grey, one byte a pixel, so they load as 8-bit sprites like the BMP
        // and TIFF.
        EXPECT_EQ(info.mode, kSpriteMode8Bit);
        EXPECT_EQ(InfoOf(area.get()).width, 30);
        // JPEG is lossy, so its pixels are not compared byte for byte; the BMP and TIFF files must
        // round-trip exactly.
        if (c.type == ImageFileType::Jpeg) {
            EXPECT_EQ(info.dpi, 300);
        } else {
            EXPECT_EQ(PixelBytes(area.get()), PixelBytes(sprite.get()));
        }
    }
}

// The picture is stored 40 wide and 13 high under orientation 8, so upright it is 13 wide and 40
// high.
TEST(ImageFile, SidewaysJpegGetsAnAreaLargeEnoughForItsUprightImage) {
    ScratchFolder folder;
    // Stored 13 wide and 40 high; upright it is 40 wide (row bytes 40) and 13 high, while the
    // stored size would ask for 16 x 40 bytes only... and the other way round for this one.
    ASSERT_TRUE(jpegtest::WriteJpeg(folder.HostPath("side.jpg"), jpegtest::BlockPicture(40, 13),
                                    jpegtest::ExifBlock(8, true)));
    ImageFileInfo info{};
    ErrorBlock* error = nullptr;
    SpriteAreaPtr area = Open(folder.Path("side.jpg"), &info, &error);
    ASSERT_EQ(error, nullptr);
    EXPECT_EQ(info.widthWords1, 3); // 13 pixels upright: 16 row bytes
    // As with widthWords1, the height is kept minus one: 40 rows give 39.
    EXPECT_EQ(info.heightRows1, 39);
    // The upright 16 row bytes times 40 rows give 640; the stored size (40 bytes times 13 rows,
    // 520) would ask for too little.
    EXPECT_EQ(info.areaSize, 16 * 40 + 1024);
    const SpriteInfo sprite = InfoOf(area.get());
    EXPECT_EQ(sprite.width, 13);
    EXPECT_EQ(sprite.height, 40);
}

// A good BMP load must leave the progress hidden, yet must have recorded progress values on the
// way.
TEST(ImageFile, LoaderShowsAndClosesItsProgressAndRefusesBadInput) {
    ScratchFolder folder;
    ResetRecordedUi();
    SpriteAreaPtr sprite = MakeSprite(8, 8, kSpriteMode1Bit);
    ASSERT_EQ(Sprite_SaveBMP(sprite.get(), folder.Path("a.bmp").c_str()), nullptr);
    SpriteAreaPtr area(AllocSpriteArea(4096));
    EXPECT_EQ(LoadImageFileToSprite(area.get(), folder.Path("a.bmp").c_str(), false), nullptr);
    EXPECT_FALSE(TheRecordedUi().progressVisible);
    EXPECT_FALSE(TheRecordedUi().progress.empty());

    // The file starts like a JPEG but stops after three bytes of its APP0 block.
    folder.Write("bad.jpg", {0xFF, 0xD8, 0xFF, 0xE0, 1, 2, 3});
    EXPECT_TRUE(Reports(LoadImageFileToSprite(area.get(), folder.Path("bad.jpg").c_str(), false),
                        kMsgBadBitmapFile));
    ImageFileInfo info{};
    EXPECT_TRUE(
        Reports(ReadImageFileInfo(folder.Path("bad.jpg").c_str(), &info), kMsgBadBitmapFile));
    // A null sprite area is refused before the file is read.
    EXPECT_TRUE(Reports(LoadImageFileToSprite(nullptr, folder.Path("a.bmp").c_str(), false),
                        kMsgSpriteNotFound));
    // The progress display is still hidden after the failed calls.
    EXPECT_FALSE(TheRecordedUi().progressVisible);

    ASSERT_TRUE(jpegtest::WriteJpeg(folder.HostPath("big.jpg"), jpegtest::BlockPicture(200, 200)));
    // A 200 x 200 grey page needs at least 40000 pixel bytes; an area only 59 bytes over that is
    // still refused as too small.
    SpriteAreaPtr small(AllocSpriteArea(200 * 200 + 59));
    EXPECT_TRUE(Reports(LoadImageFileToSprite(small.get(), folder.Path("big.jpg").c_str(), false),
                        kMsgSpriteAreaTooSmall));
}

TEST(ImageFile, RasterisedPdfPagesAreKnownByTheirName) {
    // The folder part of the path does not matter; the name must end in ".pdf.tif" or ".pdf.bmp".
    EXPECT_TRUE(IsRasterisedPdfPage(u"C:\\PDF\\score.pdf.tif"));
    EXPECT_TRUE(IsRasterisedPdfPage(u"score.pdf.bmp"));
    EXPECT_FALSE(IsRasterisedPdfPage(u"score.PDF.TIF")); // compared with case
    EXPECT_FALSE(IsRasterisedPdfPage(u"score.tif"));
}

} // namespace

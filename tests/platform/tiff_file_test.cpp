/*
 * Tests the reading and writing of TIFF pages as sprites. libtiff is used directly, both to write
 * files in forms other programs produce and to read back what the program saves. Loading follows a
 * fixed order: ReadTiffFileInfo reports the sizes, the area is allocated from them, and
 * LoadTiffToSprite fills it and returns null or an error block. ScratchFolder gives each file a
 * UTF-16 path for the code under test and a host path for libtiff. ImportPageIndex and
 * CurrentPageResolution are globals that the tests set and then put back.
 */
#include "platform/tiff_file.h"

#include <gtest/gtest.h>
#include <tiffio.h>

#include "platform/sprite_messages.h"
#include "tests/platform/image_test_support.h"

namespace {

// The header read must come first, because its areaSize, plus 8, sizes the area that the loader
// then fills. A failed load still returns the area, with the error left in *error.
SpriteAreaPtr LoadTiff(const std::u16string& path, ErrorBlock** error) {
    ImageFileInfo info{};
    ReadTiffFileInfo(path.c_str(), false, &info);
    SpriteAreaPtr area(AllocSpriteArea(info.areaSize + 8));
    *error = LoadTiffToSprite(area.get(), path.c_str());
    return area;
}

// Writes a multi-page 8-bit grey TIFF whose page k is filled with grey 10 x (k + 1).
void WriteMultiPage(const std::string& hostPath, int32_t pages, uint16_t photometric) {
    TIFF* tiff = TIFFOpen(hostPath.c_str(), "w");
    ASSERT_NE(tiff, nullptr);
    for (int32_t k = 0; k < pages; ++k) {
        // Each page is 10 + k wide and 4 rows high, so pages differ in width as well as in grey
        // level.
        const uint32_t width = 10 + k;
        TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, width);
        TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, 4u);
        TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
        TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 1);
        TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, photometric);
        TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
        TIFFSetField(tiff, TIFFTAG_RESOLUTIONUNIT, RESUNIT_CENTIMETER);
        // 120 pixels per centimetre, which the reader later reports as 304 dots per inch.
        TIFFSetField(tiff, TIFFTAG_XRESOLUTION, 120.0);
        TIFFSetField(tiff, TIFFTAG_YRESOLUTION, 120.0);
        std::vector<uint8_t> row(width, static_cast<uint8_t>(10 * (k + 1)));
        for (uint32_t y = 0; y < 4; ++y)
            TIFFWriteScanline(tiff, row.data(), y, 0);
        // Writing the directory closes this page, so the next pass of the loop starts a new one.
        TIFFWriteDirectory(tiff);
    }
    TIFFClose(tiff);
}

TEST(TiffFile, SavedSpritesLoadBackPixelIdentical) {
    ScratchFolder folder;
    // Widths 1 and 13 end rows part way through a word, so padding must survive the round trip
    // too. The fill seed differs for each mode and width.
    for (int32_t mode : {18, 20, 21})
        for (int32_t width : {1, 13, 100}) {
            SCOPED_TRACE(testing::Message() << "mode " << mode << " width " << width);
            SpriteAreaPtr sprite = MakeSprite(width, 9, mode);
            FillPattern(sprite.get(), static_cast<uint32_t>(mode * 1000 + width));
            const std::u16string path = folder.Path("round.tif");
            ASSERT_EQ(Sprite_SaveTIFF(sprite.get(), path.c_str()), nullptr);
            ErrorBlock* error = nullptr;
            SpriteAreaPtr loaded = LoadTiff(path, &error);
            ASSERT_EQ(error, nullptr) << LastTiffMessage();
            const SpriteInfo info = InfoOf(loaded.get());
            EXPECT_EQ(info.width, width);
            EXPECT_EQ(info.height, 9);
            EXPECT_EQ(info.mode, mode);
            // Comparing every pixel byte, padding included, demands an identical layout as well as
            // identical pixels.
            EXPECT_EQ(PixelBytes(loaded.get()), PixelBytes(sprite.get()));
        }
}

TEST(TiffFile, GreyPagesAreWrittenBlackIsZeroForOtherReaders) {
    ScratchFolder folder;
    SpriteAreaPtr sprite = MakeSprite(4, 1, 21); // all 0: black
    const std::u16string path = folder.Path("black.tif");
    ASSERT_EQ(Sprite_SaveTIFF(sprite.get(), path.c_str()), nullptr);
    TIFF* tiff = TIFFOpen(folder.HostPath("black.tif").c_str(), "r");
    ASSERT_NE(tiff, nullptr);
    // The preset 99 means a missing tag cannot pass for the expected value.
    uint16_t photometric = 99;
    TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &photometric);
    uint32_t raster[4] = {};
    // libtiff's own RGBA reader stands in for another program opening the saved file.
    ASSERT_TRUE(TIFFReadRGBAImage(tiff, 4, 1, raster, 1));
    TIFFClose(tiff);
    EXPECT_EQ(photometric, PHOTOMETRIC_MINISBLACK);
    EXPECT_EQ(TIFFGetR(raster[0]), 0u); // shown black, as the sprite is
}

TEST(TiffFile, WhiteIsZeroGreyPagesFromElsewhereLoadTheRightWayRound) {
    ScratchFolder folder;
    for (uint16_t photometric : {PHOTOMETRIC_MINISBLACK, PHOTOMETRIC_MINISWHITE}) {
        WriteMultiPage(folder.HostPath("grey.tif"), 1, photometric);
        ErrorBlock* error = nullptr;
        SpriteAreaPtr loaded = LoadTiff(folder.Path("grey.tif"), &error);
        ASSERT_EQ(error, nullptr);
        // A white-is-zero page stored as 10 must load inverted: 255 - 10 = 245.
        const int32_t expected = photometric == PHOTOMETRIC_MINISBLACK ? 10 : 245;
        EXPECT_EQ(RowOf(loaded.get(), 0)[0], expected) << photometric;
    }
}

TEST(TiffFile, ChosenPageOfAMultiPageFileLoads) {
    ScratchFolder folder;
    WriteMultiPage(folder.HostPath("pages.tif"), 3, PHOTOMETRIC_MINISBLACK);
    const std::u16string path = folder.Path("pages.tif");
    EXPECT_EQ(CountTiffPages(path.c_str()), 3);
    for (int32_t k = 0; k < 3; ++k) {
        // The page to import is taken from this global, which both the header reader and the
        // loader read.
        ImportPageIndex = k;
        ImageFileInfo info{};
        ReadTiffFileInfo(path.c_str(), false, &info);
        EXPECT_EQ(info.mode, 21);
        // 120 per centimetre times 2.54 is 304.8, so the reported dpi is truncated, not rounded.
        EXPECT_EQ(info.dpi, 304); // 120 per centimetre
        // For 8-bit pixels, widthWords1 is the number of 4-byte words per row less one: width 10
        // gives (10 + 3) / 4 - 1 = 2.
        EXPECT_EQ(info.widthWords1, (10 + k + 3) / 4 - 1);
        ErrorBlock* error = nullptr;
        SpriteAreaPtr loaded = LoadTiff(path, &error);
        ASSERT_EQ(error, nullptr);
        EXPECT_EQ(InfoOf(loaded.get()).width, 10 + k);
        // Row 3 is the last of the four rows and holds grey 10 × (k + 1), for example 30 on the
        // third page.
        EXPECT_EQ(RowOf(loaded.get(), 3)[0], 10 * (k + 1));
    }
    // A page the file does not have: no sizes from the header reader, an error from the loader.
    ImportPageIndex = 3;
    ImageFileInfo info{};
    // mode starts at -1 so the check below proves the reader left it untouched.
    info.mode = -1;
    ReadTiffFileInfo(path.c_str(), false, &info);
    // 1024 is what the reader reports when it finds no page to size.
    EXPECT_EQ(info.areaSize, 1024);
    EXPECT_EQ(info.mode, -1);
    SpriteAreaPtr area(AllocSpriteArea(1 << 16));
    EXPECT_TRUE(Reports(LoadTiffToSprite(area.get(), path.c_str()), kMsgTiffReadProblem));
    // Reset so that later tests import the first page again.
    ImportPageIndex = 0;
}

TEST(TiffFile, ResolutionUnitsAndRasterisedPdfPages) {
    ScratchFolder folder;
    SpriteAreaPtr sprite = MakeSprite(8, 8, 18);
    // Saving writes CurrentPageResolution into the file, and it is read back here as 250.
    CurrentPageResolution = 250;
    ASSERT_EQ(Sprite_SaveTIFF(sprite.get(), folder.Path("a.tif").c_str()), nullptr);
    ImageFileInfo info{};
    ReadTiffFileInfo(folder.Path("a.tif").c_str(), false, &info);
    EXPECT_EQ(info.dpi, 250);
    EXPECT_EQ(info.mode, 18);
    CurrentPageResolution = 150;
    // With the second argument true, the file's 250 is ignored and the current value of 150 is
    // used.
    ReadTiffFileInfo(folder.Path("a.tif").c_str(), true, &info);
    EXPECT_EQ(info.dpi, 150);
    CurrentPageResolution = 300;

    // A page with no resolution unit: its 999 is disregarded and 200 dpi is reported instead.
    TIFF* tiff = TIFFOpen(folder.HostPath("none.tif").c_str(), "w");
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, 8u);
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, 1u);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 1);
    TIFFSetField(tiff, TIFFTAG_RESOLUTIONUNIT, RESUNIT_NONE);
    TIFFSetField(tiff, TIFFTAG_XRESOLUTION, 999.0);
    TIFFSetField(tiff, TIFFTAG_YRESOLUTION, 999.0);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE);
    uint8_t row = 0;
    TIFFWriteScanline(tiff, &row, 0, 0);
    TIFFClose(tiff);
    ReadTiffFileInfo(folder.Path("none.tif").c_str(), false, &info);
    EXPECT_EQ(info.dpi, 200);
}

// How a page from elsewhere may be stored: the loader decodes plain grey and black-and-white
// pages itself and leaves the rest to libtiff's raster, and both must show what the raster
// shows.
struct StoredForm {
    const char* name;
    uint16_t bits;
    uint16_t photometric;
    uint16_t compression;
    uint32_t rowsPerStrip;
    // By default rows run top first and left to right, and bits fill each byte from the high-order
    // end.
    uint16_t orientation = ORIENTATION_TOPLEFT;
    uint16_t fillOrder = FILLORDER_MSB2LSB;
};

void WriteStoredForm(const std::string& hostPath, const StoredForm& form, uint32_t width,
                     uint32_t height) {
    TIFF* tiff = TIFFOpen(hostPath.c_str(), "w");
    ASSERT_NE(tiff, nullptr);
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, width);
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, height);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, form.bits);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 1);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, form.photometric);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, form.compression);
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, form.rowsPerStrip);
    TIFFSetField(tiff, TIFFTAG_ORIENTATION, form.orientation);
    TIFFSetField(tiff, TIFFTAG_FILLORDER, form.fillOrder);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    std::vector<uint8_t> row(width);
    // A fixed seed gives the same bytes for each form and width, so every run sees the same files.
    // The top byte of each linear congruential step becomes one sample.
    uint32_t state = 99;
    for (uint32_t y = 0; y < height; ++y) {
        for (uint8_t& byte : row) {
            state = state * 1664525u + 1013904223u;
            byte = static_cast<uint8_t>(state >> 24);
        }
        // Padding bits past the last pixel of a 1-bit row set, as some writers leave them.
        ASSERT_GE(TIFFWriteScanline(tiff, row.data(), y, 0), 0);
    }
    TIFFClose(tiff);
}

// The page as libtiff's raster shows it, in the sprite's form.
std::vector<uint8_t> RasterAsSprite(const std::string& hostPath, int32_t mode, int32_t rowBytes) {
    TIFF* tiff = TIFFOpen(hostPath.c_str(), "r");
    uint32_t width = 0, height = 0;
    TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height);
    // Widening to size_t before the multiply keeps width times height out of 32-bit arithmetic.
    std::vector<uint32_t> raster(size_t{width} * height);
    EXPECT_TRUE(
        TIFFReadRGBAImageOriented(tiff, width, height, raster.data(), ORIENTATION_TOPLEFT, 1));
    TIFFClose(tiff);
    // Starting from zero bytes means padding past the width must also load as zero.
    std::vector<uint8_t> pixels(size_t(rowBytes) * height);
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x) {
            const uint32_t p = raster[size_t{y} * width + x];
            // The grey level is the mean of the three channels. For mode 18, a level below 128
            // sets bit x % 8 of byte x / 8, so a set bit means dark.
            const uint32_t grey = (TIFFGetR(p) + TIFFGetG(p) + TIFFGetB(p)) / 3;
            uint8_t* row = pixels.data() + size_t{y} * rowBytes;
            if (mode == 18)
                row[x / 8] |= static_cast<uint8_t>((grey < 128) << (x % 8));
            else
                row[x] = static_cast<uint8_t>(grey);
        }
    return pixels;
}

TEST(TiffFile, EveryStoredFormLoadsAsLibtiffShowsIt) {
    ScratchFolder folder;
    // A height of 17 against strips of 5, 2 and 7 rows leaves a short last strip: for example 17 =
    // 3 × 5 + 2.
    const StoredForm forms[] = {
        {"group 4, one strip", 1, PHOTOMETRIC_MINISWHITE, COMPRESSION_CCITTFAX4, 1000},
        {"group 3, strips of 5", 1, PHOTOMETRIC_MINISWHITE, COMPRESSION_CCITTFAX3, 5},
        {"black is zero", 1, PHOTOMETRIC_MINISBLACK, COMPRESSION_NONE, 3},
        {"bits stored backwards", 1, PHOTOMETRIC_MINISWHITE, COMPRESSION_PACKBITS, 4,
         ORIENTATION_TOPLEFT, FILLORDER_LSB2MSB},
        {"bottom row first", 1, PHOTOMETRIC_MINISWHITE, COMPRESSION_NONE, 7, ORIENTATION_BOTLEFT},
        {"grey", 8, PHOTOMETRIC_MINISBLACK, COMPRESSION_LZW, 2},
        {"grey, white is zero", 8, PHOTOMETRIC_MINISWHITE, COMPRESSION_NONE, 1000},
        {"grey, right to left", 8, PHOTOMETRIC_MINISBLACK, COMPRESSION_NONE, 6,
         ORIENTATION_TOPRIGHT},
    };
    for (const StoredForm& form : forms)
        for (uint32_t width : {1u, 13u, 64u, 203u}) {
            SCOPED_TRACE(testing::Message() << form.name << ", width " << width);
            WriteStoredForm(folder.HostPath("form.tif"), form, width, 17);
            ErrorBlock* error = nullptr;
            SpriteAreaPtr loaded = LoadTiff(folder.Path("form.tif"), &error);
            ASSERT_EQ(error, nullptr) << LastTiffMessage();
            const SpriteInfo info = InfoOf(loaded.get());
            // 1-bit files must load as mode 18 and 8-bit ones as mode 21.
            ASSERT_EQ(info.mode, form.bits == 1 ? 18 : 21);
            EXPECT_EQ(
                PixelBytes(loaded.get()),
                RasterAsSprite(folder.HostPath("form.tif"), info.mode, RowBytesOf(loaded.get())));
        }
}

TEST(TiffFile, DamagedFilesAreRefusedQuietly) {
    ScratchFolder folder;
    SpriteAreaPtr sprite = MakeSprite(300, 200, 21);
    FillPattern(sprite.get(), 5);
    ASSERT_EQ(Sprite_SaveTIFF(sprite.get(), folder.Path("good.tif").c_str()), nullptr);
    // The bytes of a correctly saved file are the base for the damaged copies.
    const std::vector<uint8_t> bytes = folder.Read("good.tif");

    // Cut off: the strip data ends early.
    std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<long>(bytes.size() / 3));
    folder.Write("cut.tif", cut);
    // Not a TIFF at all.
    folder.Write("junk.tif", std::vector<uint8_t>(100, 0x49));

    // libtiff's warnings and errors must go to LastTiffMessage, not to stderr; the capture is
    // checked to be empty after all three loads.
    testing::internal::CaptureStderr();
    for (const char* name : {"cut.tif", "junk.tif", "missing.tif"}) {
        SCOPED_TRACE(name);
        ClearTiffMessage();
        SpriteAreaPtr area(AllocSpriteArea(300 * 200 + 1024));
        EXPECT_TRUE(
            Reports(LoadTiffToSprite(area.get(), folder.Path(name).c_str()), kMsgTiffReadProblem));
        // A missing file need not leave a message, so only the other two files are checked.
        if (std::string(name) != "missing.tif") {
            EXPECT_FALSE(LastTiffMessage().empty());
        }
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

    // 300 bytes per row is already a whole number of words, so the pixels take exactly 60000
    // bytes, and 59 extra bytes is one short of the 60 that creation needs.
    SpriteAreaPtr small(AllocSpriteArea(300 * 200 + 59));
    EXPECT_TRUE(Reports(LoadTiffToSprite(small.get(), folder.Path("good.tif").c_str()),
                        kMsgSpriteAreaTooSmall));
}

TEST(TiffFile, HugeSizesInTheHeaderAreRefused) {
    ScratchFolder folder;
    TIFF* tiff = TIFFOpen(folder.HostPath("huge.tif").c_str(), "w");
    // 100000 one-byte samples fit easily in the 1 MiB area below, so the refusal there does not
    // come from lack of room.
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, 100000u);
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, 1u);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
    std::vector<uint8_t> row(100000, 0);
    TIFFWriteScanline(tiff, row.data(), 0, 0);
    TIFFClose(tiff);
    ImageFileInfo info{};
    ReadTiffFileInfo(folder.Path("huge.tif").c_str(), false, &info);
    // The reader reports 1024 here, just as it does for a missing page.
    EXPECT_EQ(info.areaSize, 1024);
    SpriteAreaPtr area(AllocSpriteArea(1 << 20));
    EXPECT_TRUE(Reports(LoadTiffToSprite(area.get(), folder.Path("huge.tif").c_str()),
                        kMsgTiffReadProblem));
}

} // namespace

/*
 * Checks that image files are written and read through Windows paths. A patterned sprite saved as
 * TIFF and BMP in each of three modes must load back with the same pixels. A JPEG written sideways
 * must load upright at the expected size. Open sizes the area from ReadImageFileInfo before
 * loading, and each test deletes its files from the temporary folder.
 */
#include "tests/win32/wine_gtest.h"

#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "pages/image_file.h"
#include "platform/bmp_file.h"
#include "platform/host_path.h"
#include "platform/tiff_file.h"
#include "tests/pages/win32/sideways_jpeg.h"

namespace {

struct AreaFree {
    void operator()(SpriteArea* area) const { FreeSpriteArea(area); }
};
using Area = std::unique_ptr<SpriteArea, AreaFree>;

// A Windows path in the temporary folder, e.g. C:\users\...\Temp\sg_page.tif.
std::u16string TempPath(const char16_t* name) {
    WCHAR folder[MAX_PATH];
    // GetTempPathW gives the folder with a trailing backslash, so the name is appended directly.
    GetTempPathW(MAX_PATH, folder);
    return std::u16string(reinterpret_cast<const char16_t*>(folder)) + name;
}

Area PatternSprite(int32_t width, int32_t height, int32_t mode) {
    Area area(AllocSpriteArea(SpriteRowBytes(width, mode) * height + 64));
    Sprite_Create(area.get(), "scanned", width, height, mode);
    uint8_t* pixels = SpritePixels(area.get());
    const int32_t rowBytes = SpriteHeaderRowBytes(SpriteHeaderOf(area.get()));
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t i = 0; i < rowBytes; ++i)
            pixels[y * rowBytes + i] = static_cast<uint8_t>(y * 31 + i * 7);
        // Padding bits past the width are cleared so that SamePixels, which compares whole rows,
        // does not depend on them.
        ClearRowPadding(pixels + y * rowBytes, width, SpriteModeBits(mode), rowBytes);
    }
    return area;
}

Area Open(const std::u16string& path) {
    ImageFileInfo info{};
    // A failure to read the info or to load the file gives null, which the tests assert against.
    if (ReadImageFileInfo(path.c_str(), &info) != nullptr)
        return nullptr;
    Area area(AllocSpriteArea(info.areaSize + 8));
    if (LoadImageFileToSprite(area.get(), path.c_str(), false) != nullptr)
        return nullptr;
    return area;
}

bool SamePixels(SpriteArea* a, SpriteArea* b) {
    const int32_t size = SpriteHeaderOf(a)->size;
    return size == SpriteHeaderOf(b)->size &&
           std::memcmp(SpritePixels(a), SpritePixels(b), static_cast<size_t>(size)) == 0;
}

TEST(ImageFilesWin32, BmpAndTiffRoundTripByWindowsPath) {
    const std::u16string tiff = TempPath(u"sg_page_win32.tif");
    const std::u16string bmp = TempPath(u"sg_page_win32.bmp");
    // The Windows path must convert to a host path for the saves below to reach the file.
    ASSERT_FALSE(HostPathFromWide(tiff.c_str()).empty());
    for (int32_t mode : {18, 20, 21}) {
        Area sprite = PatternSprite(45, 17, mode);
        ASSERT_EQ(Sprite_SaveTIFF(sprite.get(), tiff.c_str()), nullptr);
        ASSERT_EQ(Sprite_SaveBMP(sprite.get(), bmp.c_str()), nullptr);
        Area fromTiff = Open(tiff);
        Area fromBmp = Open(bmp);
        ASSERT_NE(fromTiff, nullptr);
        ASSERT_NE(fromBmp, nullptr);
        EXPECT_TRUE(SamePixels(fromTiff.get(), sprite.get())) << mode;
        EXPECT_TRUE(SamePixels(fromBmp.get(), sprite.get())) << mode;
    }
    // Each save replaces the file, so the last TIFF holds one page.
    EXPECT_EQ(CountTiffPages(tiff.c_str()), 1);
    DeleteFileW(reinterpret_cast<const WCHAR*>(tiff.c_str()));
    DeleteFileW(reinterpret_cast<const WCHAR*>(bmp.c_str()));
}

TEST(ImageFilesWin32, JpegLoadsUprightByWindowsPath) {
    const std::u16string path = TempPath(u"sg_photo_win32.jpg");
    ASSERT_TRUE(WriteSidewaysJpeg(HostPathFromWide(path.c_str())));
    Area page = Open(path);
    ASSERT_NE(page, nullptr);
    SpriteInfo info{};
    ASSERT_EQ(Sprite_ReadInfo(page.get(), "scanned", &info), nullptr);
    EXPECT_EQ(info.width, 32);
    EXPECT_EQ(info.height, 16);
    // JPEG is lossy, so the top-left pixel only has to come within 3 levels of the upright
    // image's.
    EXPECT_NEAR(SpritePixels(page.get())[0], SidewaysJpegUprightPixel(0, 0), 3);
    DeleteFileW(reinterpret_cast<const WCHAR*>(path.c_str()));
}

} // namespace

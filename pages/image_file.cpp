/*
 * Picks an image file's type from its first four bytes, then from its lower-cased extension, and
 * reads any other file as a BMP. It then hands header reads and loads to the BMP, TIFF or JPEG
 * reader. ReadImageFileInfo gives the area size that a later LoadImageFileToSprite needs; for a
 * JPEG it fills the info itself from the decoded upright size. A load shows a preparation step and
 * hides the progress whatever the outcome.
 */
#include "pages/image_file.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "pages/jpeg_page.h"
#include "pages/step_progress.h"
#include "platform/bmp_file.h"
#include "platform/sprite_messages.h"
#include "platform/tiff_file.h"
#include "platform/uni_file.h"

namespace {

// A JPEG's resolution is not taken from the file.
constexpr int32_t kJpegDpi = 300;

// Only ASCII 'A' to 'Z' are folded; every other character passes through unchanged.
char16_t Lower(char16_t c) {
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + (u'a' - u'A')) : c;
}

// The extension of the file name (from its last '.'), lower case; empty when there is none.
std::u16string ExtensionOf(std::u16string_view path) {
    // A dot before the last slash or backslash lies in a directory name, so "dir.v2/scan" has no
    // extension, while "scan.JPG" gives ".jpg".
    const size_t slash = path.find_last_of(u"\\/");
    const size_t dot = path.find_last_of(u'.');
    if (dot == std::u16string_view::npos || (slash != std::u16string_view::npos && dot < slash))
        return {};
    std::u16string extension(path.substr(dot));
    for (char16_t& c : extension)
        c = Lower(c);
    return extension;
}

// The type the first bytes show: a TIFF, a JPEG (JFIF and EXIF files alike) or a BMP ("BM");
// false when they show none of these.
bool SignatureType(const char16_t* path, ImageFileType* type) {
    uint8_t head[4] = {};
    FILE* file = UniFopen(path, u"rb");
    if (file == nullptr)
        return false;
    const size_t got = std::fread(head, 1, sizeof head, file);
    std::fclose(file);
    // A file shorter than four bytes shows no signature, so its extension decides.
    if (got != sizeof head)
        return false;
    if (std::memcmp(head, "II\x2A\x00", 4) == 0 || std::memcmp(head, "MM\x00\x2A", 4) == 0)
        *type = ImageFileType::Tiff;
    else if (head[0] == 0xFF && head[1] == 0xD8 && head[2] == 0xFF)
        *type = ImageFileType::Jpeg;
    else if (head[0] == 'B' && head[1] == 'M')
        *type = ImageFileType::Bmp;
    else
        return false;
    return true;
}

} // namespace

ImageFileType ImageFileTypeOf(const char16_t* path) {
    // The first bytes win over the name: a scan saved as ".jpg" may well be a TIFF.
    ImageFileType type = ImageFileType::Bmp;
    if (SignatureType(path, &type))
        return type;
    const std::u16string extension = ExtensionOf(path);
    if (extension == u".tif" || extension == u".tiff")
        return ImageFileType::Tiff;
    if (extension == u".jpg" || extension == u".jpeg")
        return ImageFileType::Jpeg;
    return ImageFileType::Bmp;
}

bool IsRasterisedPdfPage(const char16_t* path) {
    const std::u16string_view name(path);
    // The match is case-sensitive: ".PDF.BMP" is not taken for a rasterised page.
    return name.ends_with(u".pdf.bmp") || name.ends_with(u".pdf.tif");
}

ErrorBlock* ReadImageFileInfo(const char16_t* path, ImageFileInfo* info) {
    switch (ImageFileTypeOf(path)) {
    case ImageFileType::Bmp:
        return ReadBmpFileInfo(path, info);
    case ImageFileType::Tiff:
        // The TIFF header reader reports no error, so this branch always returns null.
        ReadTiffFileInfo(path, IsRasterisedPdfPage(path), info);
        return nullptr;
    case ImageFileType::Jpeg: {
        int32_t width = 0;
        int32_t height = 0;
        if (!ReadJpegSize(path, &width, &height))
            return SpriteError(kMsgBadBitmapFile);
        const int64_t rowBytes = SpriteRowBytes(width, kSpriteMode8Bit);
        info->areaSize = ImageAreaSizeFor(rowBytes, height);
        // Row bytes in 4-byte words less one, and the last row index: a 1004-byte row gives 250.
        info->widthWords1 = static_cast<int32_t>(rowBytes / 4 - 1);
        info->heightRows1 = height - 1;
        info->mode = kSpriteMode8Bit;
        info->dpi = kJpegDpi;
        return nullptr;
    }
    }
    // Reached only for a value outside the three enumerators.
    return nullptr;
}

static ErrorBlock* LoadJpegToSprite(SpriteArea* area, const char16_t* path) {
    JpegImage image{};
    if (!LoadJpegImage(path, &image))
        return SpriteError(kMsgBadBitmapFile);
    ErrorBlock* result = nullptr;
    // Widened to 64 bits so a huge byte count plus the pixel offset cannot overflow before it is
    // compared with the area's size.
    if (int64_t{image.byteCount} + kSpritePixelOffset > area->areaSize) {
        result = SpriteError(kMsgSpriteAreaTooSmall);
    } else {
        std::memcpy(SpritePixels(area), image.pixels, static_cast<size_t>(image.byteCount));
        FinishLoadedSprite(area, image.width, image.height, kSpriteMode8Bit);
    }
    // The decoded buffer is freed whether or not it fitted.
    std::free(image.pixels);
    return result;
}

ErrorBlock* LoadImageFileToSprite(SpriteArea* area, const char16_t* path, bool acceptTrueColour) {
    // A null area fails before any progress step is shown.
    if (area == nullptr)
        return SpriteError(kMsgSpriteNotFound);
    const ImageFileType type = ImageFileTypeOf(path);
    ShowPreparationStep(kMsgOpeningImage);
    ErrorBlock* result = nullptr;
    switch (type) {
    case ImageFileType::Bmp:
        result = LoadBmpToSprite(area, path, acceptTrueColour);
        break;
    case ImageFileType::Tiff:
        result = LoadTiffToSprite(area, path);
        break;
    case ImageFileType::Jpeg:
        result = LoadJpegToSprite(area, path);
        break;
    }
    // Runs after failed loads too, so the step shown above never stays on screen.
    HidePreparationProgress();
    return result;
}

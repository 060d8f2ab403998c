#include "platform/tiff_file.h"

#include <tiffio.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>

#include "platform/host_path.h"
#include "platform/sprite_messages.h"

int32_t ImportPageIndex = 0;

namespace {

// A page is decoded once into a raster of four bytes a pixel; larger rasters are refused as a
// memory shortage rather than attempted.
constexpr int64_t kMaxRasterBytes = int64_t{1} << 30;

thread_local std::string TiffMessage;

void RecordTiffMessage(const char* module, const char* format, va_list args) {
    char text[512];
    std::vsnprintf(text, sizeof text, format, args);
    TiffMessage = module != nullptr ? std::string(module) + ": " + text : std::string(text);
}

// libtiff prints to stderr unless told otherwise; its handlers are process-wide, so they are
// replaced once, by ones that only record the message for the thread that caused it.
void SilenceTiffHandlers() {
    static std::once_flag once;
    std::call_once(once, [] {
        TIFFSetErrorHandler(RecordTiffMessage);
        TIFFSetWarningHandler(RecordTiffMessage);
    });
}

struct TiffCloser {
    void operator()(TIFF* tiff) const { TIFFClose(tiff); }
};
using TiffPtr = std::unique_ptr<TIFF, TiffCloser>;

struct RasterFree {
    void operator()(uint32_t* raster) const { _TIFFfree(raster); }
};

TiffPtr OpenTiff(const char16_t* path, const char* mode) {
    SilenceTiffHandlers();
    const std::string host = HostPathFromWide(path);
    if (host.empty())
        return nullptr;
    return TiffPtr(TIFFOpen(host.c_str(), mode));
}

// Opens the page ImportPageIndex of a TIFF for reading; null when the file or page is missing.
TiffPtr OpenTiffPage(const char16_t* path) {
    TiffPtr tiff = OpenTiff(path, "r");
    if (tiff && !TIFFSetDirectory(tiff.get(), static_cast<tdir_t>(ImportPageIndex & 0xFFFF)))
        tiff.reset();
    return tiff;
}

// The sprite mode a page loads as.
int32_t TiffPageMode(uint16_t bitsPerSample, uint16_t samplesPerPixel) {
    if (samplesPerPixel == 1 && bitsPerSample == 1)
        return kSpriteMode1Bit;
    if (samplesPerPixel == 1 && bitsPerSample == 4)
        return kSpriteMode4Bit;
    return kSpriteMode8Bit;
}

struct TiffPage {
    uint32_t width = 0;
    uint32_t height = 0;
    uint16_t bitsPerSample = 1;
    uint16_t samplesPerPixel = 1;
};

void ReadPageFields(TIFF* tiff, TiffPage* page) {
    TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &page->width);
    TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &page->height);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &page->bitsPerSample);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &page->samplesPerPixel);
}

// dpi from the resolution fields: no unit counts as 200 dpi; a missing, negative or absurd
// resolution as 0.
int32_t TiffDpi(TIFF* tiff) {
    float xResolution = 0;
    uint16_t unit = RESUNIT_INCH;
    TIFFGetField(tiff, TIFFTAG_XRESOLUTION, &xResolution);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_RESOLUTIONUNIT, &unit);
    if (unit == RESUNIT_NONE)
        return 200;
    double dpi = unit == RESUNIT_CENTIMETER ? xResolution * 2.54 : xResolution;
    if (!(dpi >= 0 && dpi < 1e6))
        return 0;
    return static_cast<int32_t>(std::trunc(dpi));
}

// Grey value of a raster pixel (red in the low byte).
inline int32_t RasterGrey(uint32_t pixel) {
    return static_cast<int32_t>((TIFFGetR(pixel) + TIFFGetG(pixel) + TIFFGetB(pixel)) / 3);
}

// Grey and black-and-white pages stored plainly (one sample, strips, top row first, no colour
// map) are decoded strip by strip straight into the sprite: the page costs one strip of memory
// besides itself, instead of a raster of four bytes a pixel. Anything else goes through the
// raster. Both roads give the same pixels.
enum class DirectRoad { None, Black1, White1, Black8, White8 };

DirectRoad DirectRoadOf(TIFF* tiff, const TiffPage& page) {
    uint16_t photometric = 0;
    uint16_t orientation = ORIENTATION_TOPLEFT;
    uint16_t planar = PLANARCONFIG_CONTIG;
    if (TIFFIsTiled(tiff) || page.samplesPerPixel != 1 ||
        !TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &photometric))
        return DirectRoad::None;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_ORIENTATION, &orientation);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_PLANARCONFIG, &planar);
    if (orientation != ORIENTATION_TOPLEFT || planar != PLANARCONFIG_CONTIG)
        return DirectRoad::None;
    const bool whiteIsZero = photometric == PHOTOMETRIC_MINISWHITE;
    if (!whiteIsZero && photometric != PHOTOMETRIC_MINISBLACK)
        return DirectRoad::None;
    if (page.bitsPerSample == 1)
        return whiteIsZero ? DirectRoad::White1 : DirectRoad::Black1;
    if (page.bitsPerSample == 8)
        return whiteIsZero ? DirectRoad::White8 : DirectRoad::Black8;
    return DirectRoad::None;
}

// One decoded row of the file into a sprite row (already cleared past the pixels).
void TakeDirectRow(DirectRoad road, const uint8_t* in, uint8_t* row, int32_t width) {
    switch (road) {
    case DirectRoad::White1:
    case DirectRoad::Black1: {
        // The file's first pixel is the top bit of its byte, the sprite's the bottom bit.
        const uint8_t flip = road == DirectRoad::Black1 ? 0xFF : 0;
        const int32_t bytes = width / 8;
        for (int32_t i = 0; i < bytes; ++i)
            row[i] = kReversedBits[in[i] ^ flip];
        if (width % 8 != 0)
            row[bytes] =
                static_cast<uint8_t>(kReversedBits[in[bytes] ^ flip] & ((1u << (width % 8)) - 1));
        break;
    }
    case DirectRoad::Black8:
        std::memcpy(row, in, static_cast<size_t>(width));
        break;
    case DirectRoad::White8:
        for (int32_t x = 0; x < width; ++x)
            row[x] = static_cast<uint8_t>(255 - in[x]);
        break;
    case DirectRoad::None:
        break;
    }
}

// Decodes the page's strips into the sprite's pixels; false at the first damaged strip.
bool LoadDirect(TIFF* tiff, DirectRoad road, uint8_t* pixels, int64_t rowBytes, int32_t width,
                int32_t height) {
    uint32_t rowsPerStrip = 0;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_ROWSPERSTRIP, &rowsPerStrip);
    rowsPerStrip = std::clamp<uint32_t>(rowsPerStrip, 1, static_cast<uint32_t>(height));
    const tmsize_t lineBytes = TIFFScanlineSize(tiff);
    const bool grey = road == DirectRoad::Black8 || road == DirectRoad::White8;
    if (lineBytes < (int64_t{width} * (grey ? 8 : 1) + 7) / 8)
        return false;
    const tmsize_t stripBytes = lineBytes * static_cast<tmsize_t>(rowsPerStrip);
    std::unique_ptr<uint8_t, void (*)(void*)> strip(static_cast<uint8_t*>(_TIFFmalloc(stripBytes)),
                                                    _TIFFfree);
    if (!strip)
        return false;
    for (int32_t top = 0; top < height; top += static_cast<int32_t>(rowsPerStrip)) {
        const int32_t rows = std::min(static_cast<int32_t>(rowsPerStrip), height - top);
        const tstrip_t number = TIFFComputeStrip(tiff, static_cast<uint32_t>(top), 0);
        if (TIFFReadEncodedStrip(tiff, number, strip.get(), lineBytes * rows) < 0)
            return false;
        for (int32_t y = 0; y < rows; ++y) {
            uint8_t* row = pixels + (top + y) * rowBytes;
            std::memset(row, 0, static_cast<size_t>(rowBytes));
            TakeDirectRow(road, strip.get() + y * lineBytes, row, width);
        }
    }
    return true;
}

} // namespace

const std::string& LastTiffMessage() {
    return TiffMessage;
}

void ClearTiffMessage() {
    TiffMessage.clear();
}

int32_t CountTiffPages(const char16_t* path) {
    TiffPtr tiff = OpenTiff(path, "r");
    return tiff ? static_cast<int32_t>(TIFFNumberOfDirectories(tiff.get())) : 0;
}

void ReadTiffFileInfo(const char16_t* path, bool pdfPage, ImageFileInfo* info) {
    TiffPage page;
    int32_t dpi = 0;
    int32_t mode = 0;
    if (TiffPtr tiff = OpenTiffPage(path)) {
        ReadPageFields(tiff.get(), &page);
        dpi = pdfPage ? CurrentPageResolution : TiffDpi(tiff.get());
        mode = TiffPageMode(page.bitsPerSample, page.samplesPerPixel);
    }
    int64_t rowBytes =
        mode != 0
            ? SpriteRowBytes(static_cast<int32_t>(std::min<uint32_t>(page.width, INT32_MAX)), mode)
            : 0;
    int64_t rows = page.height;
    if (mode == 0 || !ImageSizeAcceptable(page.width, page.height, rowBytes)) {
        // Not reported here: the loader refuses the file.
        rowBytes = 0;
        rows = 0;
        mode = 0;
    }
    info->areaSize = ImageAreaSizeFor(rowBytes, rows);
    info->widthWords1 = static_cast<int32_t>(rowBytes / 4 - 1);
    info->heightRows1 = static_cast<int32_t>(rows - 1);
    if (mode != 0)
        info->mode = mode;
    info->dpi = dpi;
}

ErrorBlock* LoadTiffToSprite(SpriteArea* area, const char16_t* path) {
    ClearTiffMessage();
    TiffPtr tiff = OpenTiffPage(path);
    if (!tiff)
        return SpriteError(kMsgTiffReadProblem);
    TiffPage page;
    ReadPageFields(tiff.get(), &page);
    const int32_t mode = TiffPageMode(page.bitsPerSample, page.samplesPerPixel);
    const int64_t rowBytes =
        SpriteRowBytes(static_cast<int32_t>(std::min<uint32_t>(page.width, INT32_MAX)), mode);
    if (!ImageSizeAcceptable(page.width, page.height, rowBytes))
        return SpriteError(kMsgTiffReadProblem);
    const auto width = static_cast<int32_t>(page.width);
    const auto height = static_cast<int32_t>(page.height);
    if (rowBytes * height + kSpritePixelOffset > area->areaSize)
        return SpriteError(kMsgSpriteAreaTooSmall);
    uint8_t* pixels = SpritePixels(area);
    if (const DirectRoad road = DirectRoadOf(tiff.get(), page); road != DirectRoad::None) {
        // Stop at the first damaged strip: a page with missing rows is refused, not shown half
        // blank.
        if (!LoadDirect(tiff.get(), road, pixels, rowBytes, width, height))
            return SpriteError(kMsgTiffReadProblem);
        FinishLoadedSprite(area, width, height, mode);
        return nullptr;
    }
    const int64_t rasterBytes = int64_t{width} * height * 4;
    if (rasterBytes > kMaxRasterBytes)
        return SpriteError(kMsgTiffNoMemory);
    std::unique_ptr<uint32_t, RasterFree> raster(
        static_cast<uint32_t*>(_TIFFmalloc(static_cast<tmsize_t>(rasterBytes))));
    if (!raster)
        return SpriteError(kMsgTiffNoMemory);
    // Stop at the first damaged strip: a page with missing rows is refused, not shown half
    // blank.
    if (!TIFFReadRGBAImageOriented(tiff.get(), page.width, page.height, raster.get(),
                                   ORIENTATION_TOPLEFT, 1))
        return SpriteError(kMsgTiffReadProblem);

    for (int32_t y = 0; y < height; ++y) {
        const uint32_t* in = raster.get() + int64_t{y} * width;
        uint8_t* row = pixels + y * rowBytes;
        std::memset(row, 0, static_cast<size_t>(rowBytes));
        if (mode == kSpriteMode8Bit) {
            for (int32_t x = 0; x < width; ++x)
                row[x] = static_cast<uint8_t>(RasterGrey(in[x]));
        } else if (mode == kSpriteMode4Bit) {
            for (int32_t x = 0; x < width; ++x)
                row[x / 2] |= static_cast<uint8_t>((RasterGrey(in[x]) >> 4) << (x % 2 ? 0 : 4));
        } else {
            for (int32_t x = 0; x < width; ++x)
                if (RasterGrey(in[x]) < 128)
                    row[x / 8] |= static_cast<uint8_t>(1u << (x % 8));
        }
    }
    FinishLoadedSprite(area, width, height, mode);
    return nullptr;
}

ErrorBlock* Sprite_SaveTIFF(SpriteArea* area, const char16_t* path) {
    if (area == nullptr)
        return SpriteError(kMsgSpriteNotFound);
    const SpriteHeader* header = SpriteHeaderOf(area);
    const int32_t mode = NormaliseSpriteMode(header->mode);
    SpriteInfo info;
    if (mode == 0)
        return SpriteError(kMsgSpriteModeUnsupported);
    if (ErrorBlock* error = Sprite_ReadInfo(area, header->name, &info))
        return error;
    ClearTiffMessage();
    TiffPtr tiff = OpenTiff(path, "w");
    if (!tiff)
        return SpriteError(kMsgBitmapCannotCreate);
    TIFF* t = tiff.get();
    const int32_t bits = SpriteModeBits(mode);
    const bool colour = bits >= 24;
    const auto dpi = static_cast<float>(CurrentPageResolution);
    TIFFSetField(t, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
    TIFFSetField(t, TIFFTAG_XRESOLUTION, dpi);
    TIFFSetField(t, TIFFTAG_YRESOLUTION, dpi);
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, static_cast<uint32_t>(info.width));
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, static_cast<uint32_t>(info.height));
    TIFFSetField(t, TIFFTAG_COMPRESSION, bits == 1 ? COMPRESSION_CCITTRLE : COMPRESSION_PACKBITS);
    TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    // True-colour sprites are written as red, green and blue samples of 8 bits.
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, static_cast<uint16_t>(colour ? 8 : bits));
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, static_cast<uint16_t>(colour ? 3 : 1));
    TIFFSetField(t, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
    // A 1-bit sprite's set bit is black; a grey sprite's 0 is black.
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC,
                 bits == 1 ? PHOTOMETRIC_MINISWHITE
                           : (colour ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISBLACK));
    TIFFSetField(t, TIFFTAG_ROWSPERSTRIP,
                 TIFFDefaultStripSize(t, static_cast<uint32_t>(info.width)));

    const int32_t rowBytes = SpriteHeaderRowBytes(header);
    const tmsize_t lineBytes = std::max<tmsize_t>(TIFFScanlineSize(t), rowBytes);
    std::unique_ptr<uint8_t, void (*)(uint8_t*)> line(static_cast<uint8_t*>(_TIFFmalloc(lineBytes)),
                                                      [](uint8_t* p) { _TIFFfree(p); });
    if (!line)
        return SpriteError(kMsgBitmapSaveProblem);
    const uint8_t* pixels = SpritePixels(area);
    const int32_t sourceBytesPerPixel = bits / 8;
    for (int32_t y = 0; y < info.height; ++y) {
        const uint8_t* source = pixels + int64_t{y} * rowBytes;
        uint8_t* out = line.get();
        if (bits == 1) {
            for (int32_t i = 0; i < rowBytes; ++i)
                out[i] = kReversedBits[source[i]];
        } else if (colour) {
            // Sprite pixels are blue, green, red (and a fourth byte for 32 bits).
            for (int32_t x = 0; x < info.width; ++x) {
                const uint8_t* p = source + x * sourceBytesPerPixel;
                out[3 * x] = p[2];
                out[3 * x + 1] = p[1];
                out[3 * x + 2] = p[0];
            }
        } else {
            std::memcpy(out, source, static_cast<size_t>(rowBytes));
        }
        if (TIFFWriteScanline(t, out, static_cast<uint32_t>(y), 0) < 0)
            return SpriteError(kMsgBitmapSaveProblem);
    }
    if (!TIFFFlush(t))
        return SpriteError(kMsgBitmapSaveProblem);
    return nullptr;
}

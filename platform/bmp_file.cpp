/*
 * Loads BMP images into a sprite area, reports their size and mode, and saves a sprite as an
 * uncompressed BMP. ReadBmpHeaders parses and checks the headers for both ReadBmpFileInfo and
 * LoadBmpToSprite, and only the loader can admit truecolour files. Palette images become grey
 * levels through a 256-entry byte translation built from the file's palette. The saver writes grey
 * palettes that this loader maps back to the same levels. Files go through the C library directly,
 * behind a closer that shuts them on every early return.
 */
#include "platform/bmp_file.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/binary_file.h"
#include "platform/sprite_messages.h"
#include "platform/uni_file.h"

namespace {

constexpr int32_t kFileHeaderBytes = 14;
constexpr int32_t kCoreHeaderBytes = 12; // the OS/2 form of the info header
constexpr int32_t kInfoHeaderBytes = 40;
constexpr double kInchesPerMetre = 39.37; // pixels per metre / this = dots per inch

struct FileCloser {
    void operator()(FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<FILE, FileCloser>;

// Little-endian header fields held in memory: Get16 of bytes 10 27 gives 10000.
uint16_t Get16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}
int32_t Get32(const uint8_t* p) {
    return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                                static_cast<uint32_t>(p[2]) << 16 |
                                static_cast<uint32_t>(p[3]) << 24);
}
void Put16(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}
void Put32(uint8_t* p, uint32_t v) {
    for (int32_t i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// What the file and info headers say.
struct BmpHeaders {
    int32_t dataOffset = 0;
    int32_t infoSize = 0;
    int32_t width = 0;
    int32_t height = 0; // rows, always positive here
    bool topDown = false;
    int32_t bitCount = 0;
    int32_t compression = 0;
    int32_t xPixelsPerMetre = 0;
    int32_t coloursUsed = 0;
};

// Reads and checks the headers; 0 or the message that refuses the file. acceptTrueColour admits
// 24 and 32 bits. Every size is checked against what the file holds, so that nothing is sized by
// a header whose rows are not there.
int32_t ReadBmpHeaders(FILE* file, BmpHeaders* h, bool acceptTrueColour) {
    // Taken while the position is still at the start. A length of -1 (unknown) refuses the file:
    // no info size passes both the check against -15 and the size checks after it.
    const int64_t fileLength = File_GetLength(file);
    uint8_t bytes[kFileHeaderBytes + kInfoHeaderBytes] = {};
    // The first 18 bytes are the 14-byte file header plus the info header's own size field, which
    // decides how much more to read.
    if (std::fread(bytes, 1, kFileHeaderBytes + 4, file) != kFileHeaderBytes + 4 ||
        bytes[0] != 'B' || bytes[1] != 'M')
        return kMsgBadBitmapFile;
    h->dataOffset = Get32(bytes + 10);
    h->infoSize = Get32(bytes + 14);
    if (h->infoSize > fileLength - kFileHeaderBytes)
        return kMsgBadBitmapFile;
    // The 12-byte core header has 16-bit width and height, so its height is never negative and
    // such a file is never top-down.
    if (h->infoSize == kCoreHeaderBytes) {
        if (std::fread(bytes + 18, 1, kCoreHeaderBytes - 4, file) != kCoreHeaderBytes - 4)
            return kMsgBadBitmapFile;
        h->width = Get16(bytes + 18);
        h->height = Get16(bytes + 20);
        h->bitCount = Get16(bytes + 24);
    } else {
        // Any info header of 40 bytes or more is read for its first 40 only; the palette is later
        // sought at 14 + infoSize, which skips the rest.
        if (h->infoSize < kInfoHeaderBytes ||
            std::fread(bytes + 18, 1, kInfoHeaderBytes - 4, file) != kInfoHeaderBytes - 4)
            return kMsgBadBitmapFile;
        h->width = Get32(bytes + 18);
        h->height = Get32(bytes + 22);
        h->bitCount = Get16(bytes + 28);
        h->compression = Get32(bytes + 30);
        h->xPixelsPerMetre = Get32(bytes + 38);
        h->coloursUsed = Get32(bytes + 46);
    }
    // A negative height stores the rows from the top down.
    if (h->height < 0 && h->height != INT32_MIN) {
        // INT32_MIN is left as it is, since its negation would overflow.
        h->height = -h->height;
        h->topDown = true;
    }
    if ((h->bitCount == 24 || h->bitCount == 32) && !acceptTrueColour)
        return kMsgImage24BitRefused;
    if (h->compression != 0)
        return kMsgCompressedBmpRefused;
    const int32_t mode = h->bitCount == 1    ? kSpriteMode1Bit
                         : h->bitCount == 4  ? kSpriteMode4Bit
                         : h->bitCount == 8  ? kSpriteMode8Bit
                         : h->bitCount == 24 ? kSpriteMode24Bit
                         : h->bitCount == 32 ? kSpriteMode32Bit
                                             : 0;
    if (mode == 0)
        return kMsgBadBitmapFile;
    // For the data check below, a 100-pixel 8-bit image with 50 rows of 100 bytes needs dataOffset
    // + 5000 bytes in the file.
    if (!ImageSizeAcceptable(h->width, h->height, SpriteRowBytes(h->width, mode)))
        return kMsgBadBitmapFile;
    // The file's rows are as long as the sprite's (both padded to four bytes).
    if (h->dataOffset < 0 ||
        int64_t{h->dataOffset} + SpriteRowBytes(h->width, mode) * h->height > fileLength)
        return kMsgBitmapReadProblem;
    return 0;
}

// This is called only after ReadBmpHeaders accepted the file, so the bit count is 1, 4, 8, 24 or
// 32, and the default means 32.
int32_t ModeOfBitCount(int32_t bitCount) {
    switch (bitCount) {
    case 1:
        return kSpriteMode1Bit;
    case 4:
        return kSpriteMode4Bit;
    case 8:
        return kSpriteMode8Bit;
    case 24:
        return kSpriteMode24Bit;
    default:
        return kSpriteMode32Bit;
    }
}

// dpi from pixels per metre, rounded to the nearest whole dpi.
int32_t DpiOfPixelsPerMetre(int32_t pixelsPerMetre) {
    int64_t t = static_cast<int64_t>(std::trunc(2.0 * pixelsPerMetre / kInchesPerMetre));
    // t is twice the dpi, truncated; an odd t means the fraction was at least .5, so t moves away
    // from zero before halving. 3800 pixels per metre gives 193, then 194, then 97 (3800 / 39.37
    // is 96.52). A negative result gives 0.
    if (t % 2 != 0)
        t += t > 0 ? 1 : -1;
    return t < 0 ? 0 : static_cast<int32_t>(t / 2);
}

// Builds the byte translation of a palette image: every bits-wide field of a byte that holds
// palette index S becomes S's grey level in the same position (0 black .. n - 1 white; for 1 bit
// white 0, black 1).
void BuildPaletteTranslation(const uint8_t* palette, int32_t entries, int32_t entryBytes,
                             int32_t bits, uint8_t translation[256]) {
    const int32_t n = 1 << bits;
    uint8_t grey[256] = {};
    for (int32_t s = 0; s < n; ++s) {
        if (s >= entries)
            continue; // an index the palette does not list reads as black
        const uint8_t* e = palette + s * entryBytes;
        // The grey level is the mean of the entry's first three bytes scaled to n levels. A mean
        // of 255 at 4 bits gives 255 x 16 / 256 = 15; a mean of 128 at 1 bit gives 1, which the
        // inversion turns into 0.
        int32_t g = ((e[0] + e[1] + e[2]) / 3 * n) / 256;
        if (bits == 1)
            g = n - 1 - g;
        grey[s] = static_cast<uint8_t>(g);
    }
    const int32_t mask = n - 1;
    // Each byte value is translated field by field: at 4 bits, 0x21 becomes grey[1] in the low
    // field and grey[2] in the high one. At 8 bits the inner loop runs once, so the table is grey
    // itself.
    for (int32_t k = 0; k < 256; ++k) {
        int32_t out = 0;
        for (int32_t shift = 0; shift < 8; shift += bits)
            out |= grey[(k >> shift) & mask] << shift;
        translation[k] = static_cast<uint8_t>(out);
    }
}

} // namespace

ErrorBlock* ReadBmpFileInfo(const char16_t* path, ImageFileInfo* info) {
    FilePtr file(UniFopen(path, u"rb"));
    if (!file)
        return SpriteError(kMsgImageCannotOpen);
    BmpHeaders h;
    // Truecolour files are always refused here, since false is passed.
    if (const int32_t refused = ReadBmpHeaders(file.get(), &h, false))
        return SpriteError(refused);
    const int32_t mode = ModeOfBitCount(h.bitCount);
    const int64_t rowBytes = SpriteRowBytes(h.width, mode);
    info->areaSize = ImageAreaSizeFor(rowBytes, h.height);
    // widthWords1 and heightRows1 are one less than the row's 32-bit words and the row count:
    // 100-byte rows and 50 rows give 24 and 49.
    info->widthWords1 = static_cast<int32_t>(rowBytes / 4 - 1);
    info->heightRows1 = h.height - 1;
    info->mode = mode;
    info->dpi = DpiOfPixelsPerMetre(h.xPixelsPerMetre);
    return nullptr;
}

ErrorBlock* LoadBmpToSprite(SpriteArea* area, const char16_t* path, bool acceptTrueColour) {
    FilePtr file(UniFopen(path, u"rb"));
    if (!file)
        return SpriteError(kMsgImageCannotOpen);
    BmpHeaders h;
    if (const int32_t refused = ReadBmpHeaders(file.get(), &h, acceptTrueColour))
        return SpriteError(refused);
    const int32_t mode = ModeOfBitCount(h.bitCount);
    const int32_t bits = h.bitCount;

    // The translation is local to the load, so that two threads may load at once.
    uint8_t translation[256];
    if (bits <= 8) {
        const int32_t n = 1 << bits;
        // Core headers store 3-byte palette entries, info headers 4-byte ones. A colours-used
        // count from 1 to n - 1 shortens the palette read; 0, or n and above, reads all n entries.
        const bool core = h.infoSize == kCoreHeaderBytes;
        const int32_t entryBytes = core ? 3 : 4;
        int32_t entries = n;
        if (!core && h.coloursUsed > 0 && h.coloursUsed < n)
            entries = h.coloursUsed;
        uint8_t palette[256 * 4] = {};
        if (std::fseek(file.get(), kFileHeaderBytes + h.infoSize, SEEK_SET) != 0 ||
            std::fread(palette, static_cast<size_t>(entryBytes), static_cast<size_t>(entries),
                       file.get()) != static_cast<size_t>(entries))
            return SpriteError(kMsgBadBitmapFile);
        BuildPaletteTranslation(palette, entries, entryBytes, bits, translation);
    }

    const int64_t rowBytes = SpriteRowBytes(h.width, mode);
    const int64_t pixelBytes = rowBytes * h.height;
    // This is checked before any pixel is touched, so a refused load leaves the area as it was.
    if (pixelBytes + kSpritePixelOffset > area->areaSize)
        return SpriteError(kMsgSpriteAreaTooSmall);
    uint8_t* pixels = SpritePixels(area);
    // Zeroed first, so a read that fails partway leaves zeros rather than old pixels in the rows
    // it did not reach.
    std::memset(pixels, 0, static_cast<size_t>(pixelBytes));
    if (std::fseek(file.get(), h.dataOffset, SEEK_SET) != 0)
        return SpriteError(kMsgBitmapReadProblem);
    for (int32_t r = 0; r < h.height; ++r) {
        // Bottom-up files fill the last sprite row first: with 3 rows, file row 0 goes to sprite
        // row 2.
        uint8_t* row = pixels + (h.topDown ? r : h.height - 1 - r) * rowBytes;
        if (std::fread(row, 1, static_cast<size_t>(rowBytes), file.get()) !=
            static_cast<size_t>(rowBytes))
            return SpriteError(kMsgBitmapReadProblem);
        // 1-bit rows pass through kReversedBits before the translation; 24- and 32-bit rows stay
        // as read.
        if (bits == 1) {
            for (int64_t i = 0; i < rowBytes; ++i)
                row[i] = translation[kReversedBits[row[i]]];
        } else if (bits <= 8) {
            for (int64_t i = 0; i < rowBytes; ++i)
                row[i] = translation[row[i]];
        }
        if (bits <= 8)
            ClearRowPadding(row, h.width, bits, static_cast<int32_t>(rowBytes));
    }
    FinishLoadedSprite(area, h.width, h.height, mode);
    return nullptr;
}

ErrorBlock* Sprite_SaveBMP(SpriteArea* area, const char16_t* path) {
    if (area == nullptr)
        return SpriteError(kMsgSpriteNotFound);
    const SpriteHeader* header = SpriteHeaderOf(area);
    const int32_t mode = NormaliseSpriteMode(header->mode);
    if (mode == 0)
        return SpriteError(kMsgSpriteModeUnsupported);
    SpriteInfo info;
    if (ErrorBlock* error = Sprite_ReadInfo(area, header->name, &info))
        return error;
    // Refused before the file is made, so that an existing file is not cut short.
    if (info.width >= kBmpMaxSaveWidth)
        return SpriteError(kMsgBitmapTooWide);

    const int32_t bits = SpriteModeBits(mode);
    const int32_t rowBytes = SpriteHeaderRowBytes(header);
    const int32_t paletteEntries = bits <= 8 ? 1 << bits : 0;
    const int32_t dataOffset = kFileHeaderBytes + kInfoHeaderBytes + 4 * paletteEntries;
    // A page image gets the current page resolution. Any other sprite gets 3780, which the
    // loader's conversion reads back as 96 dpi.
    const int32_t pixelsPerMetre =
        area == PageImageArea
            ? static_cast<int32_t>(std::trunc(CurrentPageResolution * kInchesPerMetre))
            : 3780;

    // The file header, info header and palette are built in one zeroed buffer, so compression,
    // image size, colours used and the reserved fields stay 0.
    std::vector<uint8_t> head(static_cast<size_t>(dataOffset), 0);
    uint8_t* p = head.data();
    p[0] = 'B';
    p[1] = 'M';
    // The file size: rows of 100 bytes at 8 bits and 50 rows give 1078 (14 + 40 + 1024) + 5000 =
    // 6078.
    Put32(p + 2, static_cast<uint32_t>(dataOffset + int64_t{rowBytes} * info.height));
    Put32(p + 10, static_cast<uint32_t>(dataOffset));
    Put32(p + 14, kInfoHeaderBytes);
    Put32(p + 18, static_cast<uint32_t>(info.width));
    Put32(p + 22, static_cast<uint32_t>(info.height)); // positive: rows stored bottom-up
    Put16(p + 26, 1);
    Put16(p + 28, static_cast<uint32_t>(bits));
    Put32(p + 38, static_cast<uint32_t>(pixelsPerMetre));
    Put32(p + 42, static_cast<uint32_t>(pixelsPerMetre));
    uint8_t* palette = p + kFileHeaderBytes + kInfoHeaderBytes;
    if (bits == 1) {
        // Entry 0 is FF FF FF 00 and entry 1 stays zero; the loader's inversion maps them back to
        // sprite values 0 and 1.
        Put32(palette, 0x00FFFFFF); // index 0 white, index 1 black
    } else if (bits <= 8) {
        // 4 bits: 17 x i spans 0..255 evenly, and the loader's (grey x 16) / 256 gives i back
        // (255 x i / 16 would read back one level darker).
        for (int32_t i = 0; i < paletteEntries; ++i) {
            const auto level = static_cast<uint8_t>(bits == 4 ? 17 * i : i);
            palette[4 * i] = palette[4 * i + 1] = palette[4 * i + 2] = level;
        }
    }

    FilePtr file(UniFopen(path, u"wb"));
    if (!file)
        return SpriteError(kMsgBitmapCannotCreate);
    if (std::fwrite(head.data(), 1, head.size(), file.get()) != head.size())
        return SpriteError(kMsgBitmapSaveProblem);
    const uint8_t* pixels = SpritePixels(area);
    std::vector<uint8_t> row(static_cast<size_t>(rowBytes));
    // Sprite rows are stored top first, so the last one is written first, to match the positive
    // height.
    for (int32_t y = info.height - 1; y >= 0; --y) {
        const uint8_t* source = pixels + int64_t{y} * rowBytes;
        // Rows are copied into their own buffer before writing, so the 1-bit reversal never
        // changes the sprite.
        if (bits == 1) {
            for (int32_t i = 0; i < rowBytes; ++i)
                row[static_cast<size_t>(i)] = kReversedBits[source[i]];
        } else {
            std::memcpy(row.data(), source, row.size());
        }
        if (std::fwrite(row.data(), 1, row.size(), file.get()) != row.size())
            return SpriteError(kMsgBitmapSaveProblem);
    }
    // Released first so the closer does not close it again. The stream is closed here so that a
    // failing close, which may be the flush of the last rows, is reported.
    if (std::fclose(file.release()) != 0)
        return SpriteError(kMsgBitmapSaveProblem);
    return nullptr;
}

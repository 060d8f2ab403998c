/*
 * Saves page sprites as scan files and reads them back. WriteScanFile run-length codes the raw
 * sprite area behind an 11-byte "Compressed" tag and a four-byte little-endian length. It falls
 * back to a BMP when the coding buffer cannot be had or the codes would not be shorter than the
 * area. ReadScanFile looks for the tag. With it, ReadCompressedScan bounds the stored length,
 * decodes, and checks the sprite header. Without it, the file is loaded as a BMP or TIFF image
 * sized from its own header. Codes are byte pairs: (value, count) repeats value count times; (n,
 * 0) precedes n literal bytes.
 */
#include "pages/scan_file.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "pages/image_file.h"
#include "pages/page_images.h"
#include "platform/alloc_or_report.h"
#include "platform/binary_file.h"
#include "platform/bmp_file.h"
#include "platform/error_messages.h"
#include "platform/sprite_messages.h"

namespace {

// The terminator is written and compared too, so all 11 bytes must match.
constexpr char kCompressedTag[11] = "Compressed"; // with its terminating zero
constexpr int32_t kMsgNoMemoryToCompress = 10038;
constexpr int32_t kMsgNoMemoryToLoad = 10036;
constexpr int32_t kMsgNoMemoryToDecompress = 10039;
// Runs shorter than this are cheaper as part of a literal.
constexpr int32_t kShortestRun = 4;
// The count byte limits both a run and a literal chunk to 255 bytes.
constexpr int32_t kLongestCode = 255;

// Each thread has its own block; a returned pointer stays meaningful until that thread's next
// scan-file error.
thread_local ErrorBlock ScanFileErrorBlock;

struct FreeBlock {
    void operator()(void* p) const { std::free(p); }
};

// The block with message stringId followed by path.
ErrorBlock* ScanFileError(int32_t stringId, const char16_t* path = nullptr) {
    ErrorBlock* block = LoadErrorMessage(&ScanFileErrorBlock, stringId);
    // The path follows the message, cut so the terminator always fits in kErrorMessageUnits.
    if (path != nullptr) {
        size_t used = std::char_traits<char16_t>::length(block->message);
        for (; *path != 0 && used + 1 < kErrorMessageUnits; ++path)
            block->message[used++] = *path;
        block->message[used] = 0;
    }
    return block;
}

// Appends codes to a bounded buffer; full once a code would not fit.
struct CodeWriter {
    uint8_t* out;
    int32_t capacity;
    int32_t used = 0;
    bool full = false;

    // A pair is written whole or not at all; once full, later Puts write nothing.
    void Put(uint8_t a, uint8_t b) {
        if (used + 2 > capacity) {
            full = true;
            return;
        }
        out[used++] = a;
        out[used++] = b;
    }
    // Long literals go out in chunks of at most 255: 600 bytes become headers 255, 255 and 90,
    // each followed by its bytes.
    void PutLiteral(const uint8_t* bytes, int32_t n) {
        while (n > 0 && !full) {
            const int32_t chunk = std::min(n, kLongestCode);
            Put(static_cast<uint8_t>(chunk), 0);
            // Covers both a header that did not fit and bytes that would not.
            if (full || used + chunk > capacity) {
                full = true;
                return;
            }
            std::memcpy(out + used, bytes, static_cast<size_t>(chunk));
            used += chunk;
            bytes += chunk;
            n -= chunk;
        }
    }
};

// Whether a decoded area holds a sprite that fits its length.
bool DecodedAreaIsSound(SpriteArea* area, int64_t length) {
    // A decoded area passes only when its mode is known and its dimensions are not negative. Its
    // pixels must also fit within the decoded length, and the header's width must fit its row. For
    // example, widthWords1 9 gives rows of 40 bytes.
    const SpriteHeader* header = SpriteHeaderOf(area);
    const int32_t mode = NormaliseSpriteMode(header->mode);
    if (mode == 0 || header->widthWords1 < 0 || header->heightRows1 < 0 ||
        header->heightRows1 >= kSpriteMaxDimension)
        return false;
    const int64_t rowBytes = (int64_t{header->widthWords1} + 1) * 4;
    if (rowBytes * (int64_t{header->heightRows1} + 1) + kSpritePixelOffset > length)
        return false;
    // The width the header implies must lie within its row.
    SpriteInfo info{};
    if (Sprite_ReadInfo(area, header->name, &info) != nullptr)
        return false;
    return info.width >= 1 && SpriteRowBytes(info.width, mode) <= rowBytes;
}

ErrorBlock* ReadCompressedScan(FILE* file, int64_t fileLength, SpriteArea** result) {
    uint8_t lengthBytes[4];
    if (std::fread(lengthBytes, 1, 4, file) != 4)
        return SpriteError(kMsgBadBitmapFile);
    // The length is stored little-endian.
    const int32_t length =
        static_cast<int32_t>(lengthBytes[0] | lengthBytes[1] << 8 | lengthBytes[2] << 16 |
                             static_cast<uint32_t>(lengthBytes[3]) << 24);
    const int64_t codedLength = fileLength - kScanFileHeaderBytes;
    // The stored length is checked against what the codes can make (a code of two bytes makes
    // at most 255) before the area is allocated: a damaged length must not reserve gigabytes
    // that the codes never fill.
    if (length <= kSpritePixelOffset || int64_t{length} + 1024 > INT32_MAX || codedLength <= 0 ||
        codedLength > INT32_MAX || length > codedLength / 2 * kLongestCode)
        return SpriteError(kMsgBadBitmapFile);
    void* block = nullptr;
    if (!AllocOrReport(&block, static_cast<size_t>(codedLength), kMsgNoMemoryToDecompress, false))
        return ScanFileError(kMsgNoMemoryToDecompress);
    std::unique_ptr<uint8_t, FreeBlock> coded(static_cast<uint8_t*>(block));
    // The 1024 spare bytes match the margin WriteScanFile allows for.
    SpriteArea* area = AllocPageArea(int64_t{length} + 1024, kMsgNoMemoryToDecompress);
    if (area == nullptr)
        return ScanFileError(kMsgNoMemoryToDecompress);
    // Decoding must use every code and make exactly length bytes, or the file counts as damaged.
    if (std::fread(coded.get(), 1, static_cast<size_t>(codedLength), file) !=
            static_cast<size_t>(codedLength) ||
        !DecodeScanRuns(coded.get(), static_cast<int32_t>(codedLength),
                        reinterpret_cast<uint8_t*>(area), length) ||
        !DecodedAreaIsSound(area, length)) {
        FreeSpriteArea(area);
        return SpriteError(kMsgBadBitmapFile);
    }
    // The area may use what was allocated for it.
    area->areaSize = length + 1024;
    area->firstOffset = kSpriteHeaderOffset;
    *result = area;
    return nullptr;
}

} // namespace

// capacity holds the room in out on entry and the bytes written on success. A run of 4 or more
// equal bytes becomes a run code after the pending literal; shorter runs join the literal. For
// example, A A A A A B C gives (A, 5), (1, 0) B, (C, 1). False means out filled before the end.
bool EncodeScanRuns(const uint8_t* s, int32_t count, uint8_t* out, int32_t* capacity) {
    CodeWriter writer{out, *capacity};
    if (count <= 0) {
        *capacity = 0;
        return true;
    }
    int32_t literalStart = 0; // the pending literal is [literalStart, runStart)
    int32_t runStart = 0;
    int32_t runLength = 1;
    auto flushLiteral = [&] {
        writer.PutLiteral(s + literalStart, runStart - literalStart);
        literalStart = runStart;
    };
    // The loop stops as soon as out is full.
    for (int32_t j = 1; j < count && writer.used < writer.capacity && !writer.full; ++j) {
        if (s[j] == s[runStart]) {
            // A run reaching 256 emits 255 of them, and byte j starts a new run.
            if (++runLength == kLongestCode + 1) {
                flushLiteral();
                writer.Put(s[runStart], kLongestCode);
                runStart = literalStart = j;
                runLength = 1;
            }
        } else if (runLength >= kShortestRun) {
            flushLiteral();
            writer.Put(s[runStart], static_cast<uint8_t>(runLength));
            runStart = literalStart = j;
            runLength = 1;
        } else {
            // The short run joins the pending literal.
            runStart = j;
            runLength = 1;
        }
    }
    if (writer.used >= writer.capacity || writer.full)
        return false;
    // runStart and runLength describe the last run even when the loop stopped early.
    flushLiteral();
    // The last run is always a run code, even when it holds only 1 to 3 bytes.
    writer.Put(s[runStart], static_cast<uint8_t>(runLength));
    if (writer.full || writer.used >= writer.capacity)
        return false;
    *capacity = writer.used;
    return true;
}

// The output is whole only when the codes end exactly on a pair or literal boundary and make
// exactly outCount bytes. A lone trailing byte, a zero-length literal, or overflow fails.
bool DecodeScanRuns(const uint8_t* coded, int32_t codedCount, uint8_t* out, int32_t outCount) {
    int64_t at = 0;
    int64_t made = 0;
    while (at + 2 <= codedCount) {
        const int32_t a = coded[at];
        const int32_t b = coded[at + 1];
        at += 2;
        if (b != 0) {
            if (made + b > outCount)
                return false;
            std::memset(out + made, a, static_cast<size_t>(b));
            made += b;
            continue;
        }
        // b of 0 marks a literal of a bytes; a of 0 is not a valid code.
        if (a == 0 || at + a > codedCount || made + a > outCount)
            return false;
        std::memcpy(out + made, coded + at, static_cast<size_t>(a));
        at += a;
        made += a;
    }
    return at == codedCount && made == outCount;
}

// The header offset and image offset, plus rows times row bytes: widthWords1 9 and heightRows1 99
// add 40 × 100 = 4000.
int64_t ScanAreaLength(SpriteArea* area) {
    const SpriteHeader* header = SpriteHeaderOf(area);
    return kSpriteHeaderOffset + header->imageOffset +
           (int64_t{header->widthWords1} + 1) * (int64_t{header->heightRows1} + 1) * 4;
}

ErrorBlock* WriteScanFile(SpriteArea* area, const char16_t* path) {
    if (area == nullptr)
        return SpriteError(kMsgSpriteNotFound);
    const int64_t length = ScanAreaLength(area);
    if (length <= kSpritePixelOffset || length + 1024 > INT32_MAX)
        return SpriteError(kMsgSpriteNotFound);
    // The buffer allows 1024 spare bytes, but EncodeScanRuns is given only length as its room.
    std::unique_ptr<uint8_t, FreeBlock> coded(
        static_cast<uint8_t*>(std::malloc(static_cast<size_t>(length + 1024))));
    // Without a buffer the user is told, and the page is still saved uncompressed as a BMP.
    if (!coded) {
        ShowResMessage(0, kMsgNoMemoryToCompress);
        return Sprite_SaveBMP(area, path);
    }
    // With room equal to the raw length, coding succeeds only when it is strictly shorter;
    // otherwise a BMP is written.
    int32_t codedLength = static_cast<int32_t>(length);
    if (!EncodeScanRuns(reinterpret_cast<const uint8_t*>(area), static_cast<int32_t>(length),
                        coded.get(), &codedLength))
        return Sprite_SaveBMP(area, path);

    FILE* file = File_Open(path, kFileWrite, false, 0);
    if (file == nullptr) {
        ErrorBlock* error = ScanFileError(kMsgFileCannotOpenPrefix, path);
        ShowErrorMessage(error->message);
        return error;
    }
    const uint8_t lengthBytes[4] = {static_cast<uint8_t>(length), static_cast<uint8_t>(length >> 8),
                                    static_cast<uint8_t>(length >> 16),
                                    static_cast<uint8_t>(length >> 24)};
    const bool written = File_WriteBlock(file, kCompressedTag, sizeof kCompressedTag) == nullptr &&
                         File_WriteBlock(file, lengthBytes, 4) == nullptr &&
                         File_WriteBlock(file, coded.get(), codedLength) == nullptr;
    // The file is closed even when a write failed; either failure reports a save problem.
    if (File_Close(file) != nullptr || !written)
        return SpriteError(kMsgBitmapSaveProblem);
    return nullptr;
}

ErrorBlock* ReadScanFile(const char16_t* path, SpriteArea** result) {
    *result = nullptr;
    FILE* file = File_Open(path, kFileRead, false, 0);
    if (file == nullptr) {
        ErrorBlock* error = ScanFileError(kMsgFileCannotOpenPrefix, path);
        ShowErrorMessage(error->message);
        return error;
    }
    const int32_t fileLength = File_GetLength(file);
    char tag[sizeof kCompressedTag] = {};
    // A file too short for the tag, or with other leading bytes, is read as an image file.
    const bool compressed = std::fread(tag, 1, sizeof tag, file) == sizeof tag &&
                            std::memcmp(tag, kCompressedTag, sizeof tag) == 0;
    if (compressed) {
        ErrorBlock* error = ReadCompressedScan(file, fileLength, result);
        File_Close(file);
        return error;
    }
    File_Close(file);

    // An image file of the page sprite (BMP, or TIFF, whose pixels may take more room than its
    // file): the area is sized from the image's own header.
    if (fileLength <= 0)
        return SpriteError(kMsgBadBitmapFile);
    ImageFileInfo info{};
    if (ErrorBlock* error = ReadImageFileInfo(path, &info))
        return error;
    // The area takes the image's stated size or the file length plus 1024, whichever is larger.
    // The allocation adds 8 more bytes.
    const int64_t size = std::max<int64_t>(info.areaSize, int64_t{fileLength} + 1024);
    SpriteArea* area = AllocPageArea(size + 8, kMsgNoMemoryToLoad);
    if (area == nullptr)
        return ScanFileError(kMsgNoMemoryToLoad);
    area->areaSize = static_cast<int32_t>(size + 8);
    if (ErrorBlock* error = LoadImageFileToSprite(area, path, false)) {
        FreeSpriteArea(area);
        return error;
    }
    *result = area;
    return nullptr;
}

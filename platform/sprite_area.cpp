/*
 * Manages areas that each hold a single sprite. AllocSpriteArea makes a zeroed block with its size
 * and first-sprite offset set. Sprite_Create, or FinishLoadedSprite for pixels already loaded,
 * then writes the one sprite header, and the Sprite_ calls read that sprite back by name. Row
 * length and pad bits follow from the mode through NormaliseSpriteMode, SpriteModeBits and
 * SpriteRowBytes, with each row padded to a 4-byte multiple. Failures return an ErrorBlock from
 * SpriteError; success returns null.
 */
#include "platform/sprite_area.h"

#include <cstdlib>
#include <cstring>

#include "platform/sprite_messages.h"

// Thread-local, so an error raised on one thread fills a block separate from other threads'
// errors.
thread_local ErrorBlock SpriteErrorBlock;
SpriteArea* PageImageArea = nullptr;
int32_t CurrentPageResolution = 300;

// Folds the accepted mode numbers onto the normal modes, with two numbers sharing each of the 1-,
// 4- and 8-bit modes. Any other number gives 0, which Sprite_Create and the readers report as
// unsupported.
int32_t NormaliseSpriteMode(int32_t mode) {
    switch (mode) {
    case 18:
    case 25:
        return kSpriteMode1Bit;
    case 20:
    case 27:
        return kSpriteMode4Bit;
    case 21:
    case 28:
        return kSpriteMode8Bit;
    case 24:
        return kSpriteMode24Bit;
    case 32:
        return kSpriteMode32Bit;
    default:
        return 0;
    }
}

int32_t SpriteModeBits(int32_t mode) {
    switch (NormaliseSpriteMode(mode)) {
    case kSpriteMode1Bit:
        return 1;
    case kSpriteMode4Bit:
        return 4;
    case kSpriteMode8Bit:
        return 8;
    case kSpriteMode24Bit:
        return 24;
    case kSpriteMode32Bit:
        return 32;
    default:
        return 0;
    }
}

// Each row is rounded up to whole 4-byte words. For width 10: 1-bit gives 2 bytes, rounded to 4;
// 4-bit gives 8; 8-bit gives 10, rounded to 12; 24-bit gives 30, rounded to 32.
int64_t SpriteRowBytes(int32_t width, int32_t mode) {
    const int64_t w = width;
    int64_t bytes = 0;
    switch (NormaliseSpriteMode(mode)) {
    case kSpriteMode1Bit:
        bytes = (w + 7) / 8;
        break;
    case kSpriteMode4Bit:
        bytes = 4 * ((w + 7) / 8);
        break;
    case kSpriteMode8Bit:
        bytes = w;
        break;
    case kSpriteMode24Bit:
        bytes = 3 * w;
        break;
    case kSpriteMode32Bit:
        bytes = 4 * w;
        break;
    default:
        return 0;
    }
    return (bytes + 3) & ~int64_t{3};
}

ErrorBlock* SpriteError(int32_t stringId) {
    return LoadErrorMessage(&SpriteErrorBlock, stringId);
}

// Writes the sprite header of a laid-out sprite.
static void WriteSpriteHeader(SpriteArea* area, const char* name, int32_t width, int32_t height,
                              int32_t normalMode, int64_t rowBytes) {
    const int64_t pixelBytes = rowBytes * height;
    area->spriteCount = 1;
    area->firstOffset = kSpriteHeaderOffset;
    area->freeOffset = static_cast<int32_t>(pixelBytes + kSpriteHeaderOffset);
    SpriteHeader* header = SpriteHeaderOf(area);
    header->size = static_cast<int32_t>(pixelBytes);
    std::memset(header->name, 0, sizeof header->name);
    if (name != nullptr)
        std::strncpy(header->name, name, sizeof header->name - 1);
    const int32_t words = static_cast<int32_t>(rowBytes / 4);
    header->widthWords1 = words - 1;
    header->heightRows1 = height - 1;
    header->firstBit = 0;
    // 24- and 32-bit rows keep their pad bits too, so that the width is known exactly.
    header->padBits = 32 * words - width * SpriteModeBits(normalMode);
    header->imageOffset = 44;
    header->maskOffset = 44;
    header->mode = normalMode;
}

// Zeroes every bit of a row past its last pixel. For width 10 at 1 bit: 10 used bits, so byte 1
// keeps its low 2 bits (mask 3), and bytes 2 onward up to rowBytes are cleared.
void ClearRowPadding(uint8_t* row, int32_t width, int32_t bits, int32_t rowBytes) {
    const int64_t usedBits = int64_t{width} * bits;
    int64_t firstFree = usedBits / 8;
    const int32_t partBits = static_cast<int32_t>(usedBits % 8);
    if (partBits != 0) {
        // 1-bit rows keep their leftmost pixel in bit 0; 4-bit rows in the high nibble.
        const uint8_t keep = bits == 1 ? static_cast<uint8_t>((1u << partBits) - 1)
                                       : static_cast<uint8_t>(0xFF00u >> partBits);
        row[firstFree] &= keep;
        ++firstFree;
    }
    if (firstFree < rowBytes)
        std::memset(row + firstFree, 0, static_cast<size_t>(rowBytes - firstFree));
}

void FinishLoadedSprite(SpriteArea* area, int32_t width, int32_t height, int32_t mode) {
    const int32_t normal = NormaliseSpriteMode(mode);
    const int64_t rowBytes = SpriteRowBytes(width, normal);
    WriteSpriteHeader(area, "scanned", width, height, normal, rowBytes);
    // The area size is set to exactly the header offset plus the pixel bytes the loaded sprite
    // uses.
    area->areaSize = static_cast<int32_t>(rowBytes * height + kSpriteHeaderOffset);
}

ErrorBlock* Sprite_Create(SpriteArea* area, const char* name, int32_t width, int32_t height,
                          int32_t mode) {
    if (area == nullptr)
        return SpriteError(kMsgSpriteNotFound);
    const int32_t normal = NormaliseSpriteMode(mode);
    if (normal == 0)
        return SpriteError(kMsgSpriteModeUnsupported);
    if (width < 1 || height < 1 || width > kSpriteMaxDimension || height > kSpriteMaxDimension)
        return SpriteError(kMsgSpriteAreaTooSmall);
    const int64_t rowBytes = SpriteRowBytes(width, normal);
    const int64_t pixelBytes = rowBytes * height;
    // The sizes are computed in 64 bits, so a large width times height cannot wrap before being
    // compared with the area size.
    if (pixelBytes + kSpritePixelOffset > area->areaSize)
        return SpriteError(kMsgSpriteAreaTooSmall);

    // The pixels are cleared before the header is written, so a new sprite starts blank, padding
    // included.
    std::memset(SpritePixels(area), 0, static_cast<size_t>(pixelBytes));
    // The caller stored the first-sprite offset; it is 16 in every area.
    WriteSpriteHeader(area, name, width, height, normal, rowBytes);
    return nullptr;
}

static bool NameMatches(const SpriteArea* area, const char* name) {
    const SpriteHeader* header = SpriteHeaderOf(const_cast<SpriteArea*>(area));
    // Compares the whole name field, so only an exact match of the area's one sprite is found.
    return name != nullptr && std::strncmp(header->name, name, sizeof header->name) == 0;
}

ErrorBlock* Sprite_Select(SpriteArea* area, const char* name, SpriteHeader** header) {
    if (area == nullptr || !NameMatches(area, name))
        return SpriteError(kMsgSpriteNotFound);
    *header = SpriteHeaderOf(area);
    return nullptr;
}

ErrorBlock* Sprite_ReadInfo(SpriteArea* area, const char* name, SpriteInfo* info) {
    if (area == nullptr || !NameMatches(area, name))
        return SpriteError(kMsgSpriteNotFound);
    const SpriteHeader* header = SpriteHeaderOf(area);
    // For example, 8-bit width 10 stores 3 words and 16 pad bits: 4 x 3 - 16 / 8 gives 10.
    const int32_t words = header->widthWords1 + 1;
    const int32_t pad = header->padBits;
    int32_t width = 0;
    switch (NormaliseSpriteMode(header->mode)) {
    case kSpriteMode1Bit:
        width = 32 * words - pad;
        break;
    case kSpriteMode4Bit:
        width = 8 * words - pad / 4;
        break;
    case kSpriteMode8Bit:
        width = 4 * words - pad / 8;
        break;
    case kSpriteMode24Bit:
        // Older areas store no pad bits here; (32 x words) / 24 is then their reading.
        width = (32 * words - pad) / 24;
        break;
    case kSpriteMode32Bit:
        width = words;
        break;
    default:
        return SpriteError(kMsgSpriteModeUnsupported);
    }
    info->width = width;
    info->height = header->heightRows1 + 1;
    info->mask = 0;
    info->mode = header->mode;
    return nullptr;
}

ErrorBlock* Sprite_ReadPixTrans(SpriteArea* area, int32_t scale[4], uint8_t* translation) {
    if (area == nullptr)
        return SpriteError(kMsgSpriteNotFound);
    int32_t entries = 0;
    switch (NormaliseSpriteMode(SpriteHeaderOf(area)->mode)) {
    case kSpriteMode1Bit:
        entries = 2;
        break;
    case kSpriteMode4Bit:
        entries = 16;
        break;
    case kSpriteMode8Bit:
        entries = 256;
        break;
    default:
        return SpriteError(kMsgSpriteModeUnsupported);
    }
    // Returns unit scale factors and an identity table. translation must hold 2, 16 or 256 bytes
    // by mode, and 24- and 32-bit sprites are refused.
    for (int32_t i = 0; i < 4; ++i)
        scale[i] = 1;
    for (int32_t i = 0; i < entries; ++i)
        translation[i] = static_cast<uint8_t>(i);
    return nullptr;
}

int32_t Sprite_GetName(const SpriteArea* area, char* name) {
    if (area == nullptr) {
        name[0] = 0;
        return 0;
    }
    const SpriteHeader* header = SpriteHeaderOf(const_cast<SpriteArea*>(area));
    // At most one unit less than the name field is copied, so name must hold that many characters
    // plus the terminator.
    const size_t length = strnlen(header->name, sizeof header->name - 1);
    std::memcpy(name, header->name, length);
    name[length] = 0;
    return static_cast<int32_t>(length);
}

SpriteArea* AllocSpriteArea(int64_t size) {
    // The size must fit the 32-bit areaSize field and hold at least the header. calloc leaves
    // every other header field, the sprite count included, at zero.
    if (size < kSpritePixelOffset || size > INT32_MAX)
        return nullptr;
    auto* area = static_cast<SpriteArea*>(std::calloc(1, static_cast<size_t>(size)));
    if (area == nullptr)
        return nullptr;
    area->areaSize = static_cast<int32_t>(size);
    area->firstOffset = kSpriteHeaderOffset;
    return area;
}

void FreeSpriteArea(SpriteArea* area) {
    std::free(area);
}

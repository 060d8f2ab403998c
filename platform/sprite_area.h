#pragma once
// Page images in memory: a caller-allocated sprite area holding one sprite. The area's header
// (16 bytes) is followed by the sprite's header (44 bytes) and its pixel rows at offset 60.
// Rows run from the top of the image, each padded to a multiple of 4 bytes with zeros.
//  - 1 bit: pixel x is bit (x mod 8) of byte x / 8 (least significant bit leftmost), 1 black;
//  - 4 bits: two grey levels a byte, the leftmost pixel in the high nibble, 0 black, 15 white;
//  - 8 bits: a grey byte, 0 black, 255 white;
//  - 24 and 32 bits: the bytes of the file's row as loaded (blue, green, red for BMP files).

#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/error_block.h"

// Pixel formats. 25, 27 and 28 are accepted as synonyms of 18, 20 and 21.
enum : int32_t {
    kSpriteMode1Bit = 18,
    kSpriteMode4Bit = 20,
    kSpriteMode8Bit = 21,
    kSpriteMode24Bit = 24,
    kSpriteMode32Bit = 32,
};

struct SpriteArea {
    int32_t areaSize;    // bytes the area may use (stored by the caller)
    int32_t spriteCount; // always 1
    int32_t firstOffset; // offset of the sprite header: 16
    int32_t freeOffset;  // pixel bytes + 16
};

struct SpriteHeader {
    int32_t size;        // pixel bytes (row bytes x rows)
    char name[12];       // zero-terminated
    int32_t widthWords1; // row length in 32-bit words, minus 1
    int32_t heightRows1; // rows minus 1
    int32_t firstBit;    // always 0
    int32_t padBits;     // unused bits at the end of each row
    int32_t imageOffset; // 44, from the start of this header
    int32_t maskOffset;  // 44: no mask
    int32_t mode;
};

struct SpriteInfo {
    int32_t width;  // pixels
    int32_t height; // rows
    int32_t mask;   // always 0
    int32_t mode;
};

static_assert(sizeof(SpriteArea) == 16);
static_assert(sizeof(SpriteHeader) == 44);

// Where the header and the pixel rows stand in an area.
constexpr int32_t kSpriteHeaderOffset = 16;
constexpr int32_t kSpritePixelOffset = 60;
// Pages larger than this either way are refused: stave positions are 16-bit, and the bound keeps
// every size computation of a hostile header far from overflow.
constexpr int32_t kSpriteMaxDimension = 32767;

// The sprite layer's own error block (separate from the file helpers' block). One per thread:
// the recognition thread loads its page while the user-interface thread may load another.
extern thread_local ErrorBlock SpriteErrorBlock;

// The current page's image and its resolution in dpi, kept by the page store. The image writers
// give the current page its own resolution.
extern SpriteArea* PageImageArea;
extern int32_t CurrentPageResolution;

// 18, 20, 21, 24 or 32 for a supported mode or synonym, else 0.
int32_t NormaliseSpriteMode(int32_t mode);
// Bits per pixel of a supported mode (synonyms included), else 0.
int32_t SpriteModeBits(int32_t mode);
// Row bytes of a sprite of that width and mode, rounded up to 4; 0 for an unsupported mode.
int64_t SpriteRowBytes(int32_t width, int32_t mode);

// Lays out the area's one sprite and clears its pixels.
ErrorBlock* Sprite_Create(SpriteArea* area, const char* name, int32_t width, int32_t height,
                          int32_t mode);
// The sprite's header when its name matches (case-sensitive).
ErrorBlock* Sprite_Select(SpriteArea* area, const char* name, SpriteHeader** header);
ErrorBlock* Sprite_ReadInfo(SpriteArea* area, const char* name, SpriteInfo* info);
// Plotting scale (x-mul, y-mul, x-div, y-div: all 1) and the identity colour table of 2, 16 or
// 256 entries.
ErrorBlock* Sprite_ReadPixTrans(SpriteArea* area, int32_t scale[4], uint8_t* translation);
// Copies the sprite's name (at most 11 characters and a terminator) and returns its length.
int32_t Sprite_GetName(const SpriteArea* area, char* name);

// The sprite's header and first pixel row (no name test).
inline SpriteHeader* SpriteHeaderOf(SpriteArea* area) {
    return reinterpret_cast<SpriteHeader*>(reinterpret_cast<uint8_t*>(area) + kSpriteHeaderOffset);
}
inline uint8_t* SpritePixels(SpriteArea* area) {
    return reinterpret_cast<uint8_t*>(area) + kSpritePixelOffset;
}
inline int32_t SpriteHeaderRowBytes(const SpriteHeader* header) {
    return (header->widthWords1 + 1) * 4;
}

// Clears the bits and bytes of a row past its width pixels (rows keep their padding 0).
void ClearRowPadding(uint8_t* row, int32_t width, int32_t bits, int32_t rowBytes);

// After a loader has filled the pixel rows: writes the area and sprite headers of a sprite
// "scanned" of that size and (supported) mode; the area size becomes pixel bytes + 16.
void FinishLoadedSprite(SpriteArea* area, int32_t width, int32_t height, int32_t mode);

// Loads string id into the sprite layer's block and returns the block.
ErrorBlock* SpriteError(int32_t stringId);

// Each byte with its bits in the opposite order: sprites keep the leftmost pixel in bit 0, BMP
// and TIFF files in bit 7.
constexpr std::array<uint8_t, 256> MakeReversedBits() {
    std::array<uint8_t, 256> table{};
    for (int32_t i = 0; i < 256; ++i)
        for (int32_t b = 0; b < 8; ++b)
            if (i & (1 << b))
                table[i] |= static_cast<uint8_t>(0x80 >> b);
    return table;
}
inline constexpr std::array<uint8_t, 256> kReversedBits = MakeReversedBits();

// A block from the C heap for an area of size bytes, its area size and first-sprite offset
// stored; null when the size is out of range or the memory cannot be had. Freed with
// FreeSpriteArea.
SpriteArea* AllocSpriteArea(int64_t size);
void FreeSpriteArea(SpriteArea* area);

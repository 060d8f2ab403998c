#pragma once
// The page as one 1-bit-per-pixel image: the PageSprite that SetPageBitmap installs from the
// caller's rows, the PageBits that describe it, the saved copy that lets a pass erase pixels and
// get the page back, and byte-per-pixel copies of parts of it.
//
// The engine owns the PageSprite: callers release it with FreePageBitmap (or ResetEngine),
// never by freeing the row pointer themselves.

#include <cstdint>

#include "engine/core/engine_records.h"

// The header of a one-sprite area holding a 1-bit sprite; the image rows follow at offset 76.
struct OneBitSpriteHeader {
    int32_t areaSize;    // image bytes + 76
    int32_t spriteCount; // 1
    int32_t firstOffset; // 16
    int32_t freeOffset;  // image bytes + 76
    int32_t spriteSize;  // image bytes + 60
    char name[12];
    int32_t widthWords1;  // words per row - 1
    int32_t heightRows1;  // rows - 1
    int32_t firstBitUsed; // 0
    int32_t lastBitUsed;  // (width + 31) mod 32
    int32_t imageOffset;  // 60, from offset 16
    int32_t maskOffset;   // 60: no mask
    int32_t mode;         // 18
    uint32_t palette[4];  // white, then black
};
static_assert(sizeof(OneBitSpriteHeader) == 76);

// height x ((width + 31) / 32) x 4 + 76, in 64 bits.
int64_t OneBitSpriteSize(int32_t width, int32_t height);
// Lays out the header of a 1-bit sprite of that size in a zeroed block (name: at most 11
// characters); the image is not touched.
void InitOneBitSprite(uint8_t* block, int32_t width, int32_t height, const char* name);
int32_t GetPageWordsPerRow(const uint8_t* sprite);
int32_t GetPageHeightFromSprite(const uint8_t* sprite);
int32_t GetPageWidthFromSprite(const uint8_t* sprite);
// A row of a 1-bit sprite; a row outside the sprite is an engine fault.
uint32_t* GetSpriteRow(uint8_t* sprite, int32_t row);

// Installs the page from rows of 32-bit words in the page layout (contiguous, top row first),
// widens every black pixel to the right by widen - 1 pixels when widen > 0, and collects the
// page's vertical segments. "Xmem1bpp" when the page cannot be allocated. A page that is already
// installed is released first, with its vertical segments. A width or height of 0 or less is an
// engine fault.
ErrorToken SetPageBitmap(const uint32_t* rows, int32_t width, int32_t height, int32_t widen);
// Copies the whole page aside; no page, or a copy that exists, is an engine fault.
void SavePageBitmap();
// Copies the saved page back and drops the copy; no page or no copy is an engine fault.
void RestorePageBitmap();
// Releases the page (and its saved copy) and clears PageBits.
void FreePageBitmap();

// Allocates and fills a ByteMap whose first row, first column, row count and row width are set
// and whose pointers are null; set pointers or a size of 0 or less is an engine fault.
void BuildPageByteMap(ByteMap* map);
// Clears rows x rowWidth bytes, then copies the page pixels of the rectangle as bytes 0/1.
void CopyPixelsToBytes(uint8_t* buffer, int32_t firstRow, int32_t firstColumn, int32_t rows,
                       int32_t rowWidth);
void FreeByteMap(ByteMap* map);

/*
 * Keeps the page as a one-bit image inside a single-sprite area block taken from the engine arena.
 * SetPageBitmap sizes the block with OneBitSpriteSize, lays out its header with InitOneBitSprite,
 * copies the caller's rows in, whitens the padding bits, optionally widens black pixels and then
 * collects vertical segments. PageSprite, SavedPageSprite and PageBits are shared state that other
 * modules read; after SetPageBitmap, PageBits is read back from the header, so its width, height
 * and words per row match the block. SavePageBitmap must run before RestorePageBitmap, and the
 * byte-map helpers read whatever page is installed, so a page must be set first.
 */
#include "engine/core/page_bitmap.h"

#include <bit>
#include <cstring>

#include "engine/core/bit_ranges.h"
#include "engine/core/engine_arena.h"
#include "engine/core/engine_fault.h"
#include "engine/core/engine_state.h"
#include "engine/core/vertical_segments.h"

// Starts null; SetPageBitmap points it at the arena block holding both header and image.
uint8_t* PageSprite = nullptr;
// The copy SavePageBitmap makes; it must be null for a save to go ahead.
uint8_t* SavedPageSprite = nullptr;
// The row pointer and sizes read back from the header, so the query code indexes rows without
// parsing the sprite.
PageBitsInfo PageBits = {};

namespace {

constexpr int32_t kSpriteModeOneBit = 18;
constexpr uint32_t kPaletteWhite = 0xFFFFFF00u;

OneBitSpriteHeader* HeaderOf(uint8_t* sprite) {
    return reinterpret_cast<OneBitSpriteHeader*>(sprite);
}
const OneBitSpriteHeader* HeaderOf(const uint8_t* sprite) {
    return reinterpret_cast<const OneBitSpriteHeader*>(sprite);
}

// Makes every black pixel x of columns 0 .. width - widen - 1 also colour x + 1 .. x + widen - 1,
// the scan going on at x + widen. Pixels the widening sets lie behind the scan position, so the
// search for the next black pixel reads the row as it was.
void WidenRow(uint32_t* row, int32_t width, int32_t widen) {
    // Only pixels that leave room for a full widening seed it, so no range runs past the width.
    // Example: width 100 and widen 3 search columns 0 to 96; a black pixel at 10 sets 11 and 12,
    // and the search resumes at 13.
    int32_t seedEnd = width - widen;
    int64_t x = FindFirstSetBit(row, 0, seedEnd);
    while (x >= 0) {
        SetBitRange(row, x + 1, widen - 1);
        x = FindFirstSetBit(row, x + widen, seedEnd);
    }
}

} // namespace

int64_t OneBitSpriteSize(int32_t width, int32_t height) {
    // Rows are padded to whole 32-bit words. Example: width 100 and height 10 give 4 words per row
    // and 10 x 4 x 4 = 160 image bytes, plus kPageSpriteHeaderBytes.
    return int64_t{height} * ((int64_t{width} + 31) / 32) * 4 + kPageSpriteHeaderBytes;
}

void InitOneBitSprite(uint8_t* block, int32_t width, int32_t height, const char* name) {
    // The header fields count from different origins. The area size and free offset cover the
    // whole 76-byte block, while the sprite size starts after the 16-byte area header, so it is 16
    // less.
    int64_t imageBytes = OneBitSpriteSize(width, height) - kPageSpriteHeaderBytes;
    OneBitSpriteHeader* h = HeaderOf(block);
    h->areaSize = static_cast<int32_t>(imageBytes + 76);
    h->spriteCount = 1;
    h->firstOffset = 16;
    h->freeOffset = static_cast<int32_t>(imageBytes + 76);
    h->spriteSize = static_cast<int32_t>(imageBytes + 60);
    std::memset(h->name, 0, sizeof h->name);
    // The name was cleared first and at most 11 bytes are copied, so the twelfth byte stays zero
    // and the name stays terminated.
    std::strncpy(h->name, name, 11);
    h->widthWords1 = (width + 31) / 32 - 1;
    h->heightRows1 = height - 1;
    h->firstBitUsed = 0;
    // Example: width 100 gives widthWords1 3 and lastBitUsed 3, and GetPageWidthFromSprite reads
    // back 3 + 3 x 32 + 1 = 100.
    h->lastBitUsed = (width + 31) % 32;
    h->imageOffset = 60;
    h->maskOffset = 60;
    h->mode = kSpriteModeOneBit;
    h->palette[0] = kPaletteWhite;
    h->palette[1] = kPaletteWhite;
    h->palette[2] = 0;
    h->palette[3] = 0;
}

int32_t GetPageWordsPerRow(const uint8_t* sprite) {
    return HeaderOf(sprite)->widthWords1 + 1;
}

int32_t GetPageHeightFromSprite(const uint8_t* sprite) {
    return HeaderOf(sprite)->heightRows1 + 1;
}

int32_t GetPageWidthFromSprite(const uint8_t* sprite) {
    const OneBitSpriteHeader* h = HeaderOf(sprite);
    return h->lastBitUsed + h->widthWords1 * 32 + 1;
}

uint32_t* GetSpriteRow(uint8_t* sprite, int32_t row) {
    CheckEnginePointer(sprite);
    // The row is checked against the header's height before the pointer arithmetic, so the result
    // stays inside the image.
    CheckEngineIndex(row, GetPageHeightFromSprite(sprite));
    uint32_t* image = reinterpret_cast<uint32_t*>(sprite + kPageSpriteHeaderBytes);
    return image + int64_t{row} * GetPageWordsPerRow(sprite);
}

ErrorToken SetPageBitmap(const uint32_t* rows, int32_t width, int32_t height, int32_t widen) {
    EngineCheck(width > 0 && height > 0);
    CheckEnginePointer(rows);
    // A page replaces the one installed before it, and its vertical segments with it.
    FreePageBitmap();
    FreeVerticalSegments();
    // The size is computed in 64 bits and refused above INT32_MAX because the arena takes a 32-bit
    // size. Both that case and a failed allocation return kTokenPageMemory, after the old page has
    // already been released.
    int64_t size = OneBitSpriteSize(width, height);
    void* block = nullptr;
    // The image is copied in whole below; only the header needs clearing.
    if (size > INT32_MAX || ArenaAlloc(&block, static_cast<int32_t>(size)) == 0)
        return kTokenPageMemory;
    PageSprite = static_cast<uint8_t*>(block);
    std::memset(PageSprite, 0, kPageSpriteHeaderBytes);
    InitOneBitSprite(PageSprite, width, height, "onebpp");
    PageBits.rows = reinterpret_cast<uint32_t*>(PageSprite + kPageSpriteHeaderBytes);
    // PageBits is read back from the header rather than from the arguments, so it describes the
    // layout the block actually has.
    PageBits.width = GetPageWidthFromSprite(PageSprite);
    PageBits.wordsPerRow = GetPageWordsPerRow(PageSprite);
    PageBits.height = GetPageHeightFromSprite(PageSprite);
    // The caller's rows must hold the whole padded image, wordsPerRow words per row, because that
    // many bytes are copied.
    std::memcpy(PageBits.rows, rows, static_cast<size_t>(size - kPageSpriteHeaderBytes));
    // The passes rely on the bits past the width being white, whatever the caller's rows held.
    if ((width & 31) != 0) {
        // Example: width 100 leaves 4 bits in the last word, so keep is 0xF and bits 4 to 31 are
        // cleared.
        uint32_t keep = (1u << (width & 31)) - 1u;
        for (int32_t r = 0; r < height; ++r)
            PageBits.rows[int64_t{r} * PageBits.wordsPerRow + PageBits.wordsPerRow - 1] &= keep;
    }
    // Widening runs after the padding is cleared and before segments are found, so the segments
    // see the widened strokes.
    if (widen > 0) {
        for (int32_t r = 0; r < height; ++r)
            WidenRow(PageBits.rows + int64_t{r} * PageBits.wordsPerRow, width, widen);
    }
    // Segments are collected last, from the padded and widened page.
    FindVerticalSegments(nullptr);
    // A null token means success.
    return nullptr;
}

void SavePageBitmap() {
    CheckEnginePointer(PageSprite);
    EngineCheck(SavedPageSprite == nullptr);
    // areaSize covers header and image, so the copy is a complete block that RestorePageBitmap can
    // copy back byte for byte.
    int32_t size = HeaderOf(PageSprite)->areaSize;
    void* block = nullptr;
    // Unlike SetPageBitmap, a failed allocation here goes to FailHeap rather than returning a
    // token.
    if (ArenaAlloc(&block, size) == 0)
        FailHeap();
    std::memcpy(block, PageSprite, static_cast<size_t>(size));
    SavedPageSprite = static_cast<uint8_t*>(block);
}

void RestorePageBitmap() {
    CheckEnginePointer(PageSprite);
    CheckEnginePointer(SavedPageSprite);
    // The saved copy was taken from this same page block, so both share the same areaSize.
    std::memcpy(PageSprite, SavedPageSprite, static_cast<size_t>(HeaderOf(PageSprite)->areaSize));
    ArenaFreeArray(SavedPageSprite);
}

void FreePageBitmap() {
    // The saved copy is released together with the page it was taken from.
    ArenaFreeArray(SavedPageSprite);
    ArenaFreeArray(PageSprite);
    PageBits = {};
}

void CopyPixelsToBytes(uint8_t* buffer, int32_t firstRow, int32_t firstColumn, int32_t rows,
                       int32_t rowWidth) {
    CheckEnginePointer(PageSprite);
    // The whole buffer is cleared first, so parts of the rectangle off the page read as white (0).
    std::memset(buffer, 0, static_cast<size_t>(int64_t{rows} * rowWidth));
    // The column range is clipped to the page. Example: firstColumn -5, rowWidth 20 and width 100
    // give c0 0 and c1 15, and the bytes land from buffer offset 5.
    int32_t c0 = firstColumn > 0 ? firstColumn : 0;
    int64_t c1 = int64_t{firstColumn} + rowWidth;
    if (c1 > PageBits.width)
        c1 = PageBits.width;
    if (c1 <= c0)
        return;
    for (int32_t k = 0; k < rows; ++k) {
        // Rows above or below the page are skipped and stay zero.
        int64_t row = int64_t{firstRow} + k;
        if (row < 0 || row >= PageBits.height)
            continue;
        const uint32_t* pageRow = PageBits.rows + row * PageBits.wordsPerRow;
        // The offset c0 - firstColumn shifts the output when the rectangle starts left of the
        // page.
        UnpackBitRange(buffer + int64_t{k} * rowWidth + (c0 - firstColumn), pageRow, c0, c1 - c0);
    }
}

void BuildPageByteMap(ByteMap* map) {
    // Both pointers must be null, so a map is never built a second time over arrays that already
    // exist.
    EngineCheck(map->rowTable == nullptr && map->bytes == nullptr);
    EngineCheck(map->rowCount > 0 && map->rowWidth > 0);
    // Both arrays come from the arena; a failure stops at FailHeap instead of returning.
    if (ArenaAllocArray(map->bytes, int64_t{map->rowCount} * map->rowWidth, false) == 0 ||
        ArenaAllocArray(map->rowTable, map->rowCount, false) == 0)
        FailHeap();
    for (int32_t r = 0; r < map->rowCount; ++r)
        map->rowTable[r] = map->bytes + int64_t{r} * map->rowWidth;
    CopyPixelsToBytes(map->bytes, map->firstRow, map->firstColumn, map->rowCount, map->rowWidth);
}

void FreeByteMap(ByteMap* map) {
    // Both arrays go back to the arena; the map's position and size fields are left as they were.
    ArenaFreeArray(map->bytes);
    ArenaFreeArray(map->rowTable);
}

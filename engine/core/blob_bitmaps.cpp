/*
 * Manages each blob's own packed bitmap, which holds rows of width bits laid end to end. TrimBlob
 * shrinks a blob to the box of its black pixels by copying into a new bitmap and freeing the old
 * one. The split functions copy two column ranges of a source bitmap into two new blobs and trim
 * both. SplitBlobAtGap chooses the white column and passes it to SplitBlobAtColumn.
 */
#include "engine/core/blob_bitmaps.h"

#include <algorithm>

#include "engine/core/bit_ranges.h"
#include "engine/core/engine_arena.h"
#include "engine/core/engine_fault.h"
#include "engine/core/engine_state.h"

namespace {

int64_t BitmapWords(int32_t height, int32_t width) {
    // Rounds up to whole words: 3 rows of 20 bits are 60 bits, which is 2 words.
    return (int64_t{height} * width + 31) / 32;
}

// True when some row holds a black pixel in columns [c0, c1).
bool HasInkInColumns(const uint32_t* bits, int32_t height, int32_t width, int32_t c0, int32_t c1) {
    if (c1 <= c0)
        return false;
    for (int32_t r = 0; r < height; ++r)
        if (FindFirstSetBit(bits, int64_t{r} * width + c0, int64_t{r} * width + c1) >= 0)
            return true;
    return false;
}

// Copies columns [c0, c0 + w) of every source row into the blob's fresh bitmap.
void CopyColumns(Blob* blob, const uint32_t* source, int32_t sourceWidth, int32_t c0) {
    AllocBlobBitmap(blob);
    // The fresh bitmap is zeroed, so ORing each source row slice copies it. The source rows are
    // sourceWidth apart, while the blob's rows are its own width apart.
    for (int32_t r = 0; r < blob->height; ++r)
        OrBits(source, int64_t{r} * sourceWidth + c0, blob->pixels, int64_t{r} * blob->width,
               blob->width);
}

} // namespace

void AllocBlobBitmap(Blob* blob) {
    if (ArenaAllocArray(blob->pixels, BitmapWords(blob->height, blob->width)) == 0)
        FailHeap();
}

void FreeBlobPixels(Blob* blob) {
    ArenaFreeArray(blob->pixels);
}

int32_t GetBlobPixel(int32_t row, const Blob* blob, int32_t column) {
    if (row < 0 || row >= blob->height || column < 0 || column >= blob->width)
        return 0;
    return ReadBit(CheckEnginePointer(blob->pixels), int64_t{row} * blob->width + column);
}

void TrimBlob(Blob* blob) {
    int32_t h = blob->height;
    int32_t w = blob->width;
    const uint32_t* bits = blob->pixels;
    int32_t r0 = -1, r1 = -1;
    int64_t c0 = w, c1 = -1;
    // A blob without a bitmap counts as having no black pixels. r1 and c1 are exclusive ends, so
    // ink only in rows 2..3 and columns 4..6 gives top + 2, left + 4, height 2 and width 3.
    for (int32_t r = 0; bits != nullptr && r < h; ++r) {
        int64_t rowStart = int64_t{r} * w;
        int64_t first = FindFirstSetBit(bits, rowStart, rowStart + w);
        if (first < 0)
            continue;
        if (r0 < 0)
            r0 = r;
        r1 = r + 1;
        c0 = std::min(c0, first - rowStart);
        c1 = std::max(c1, FindLastSetBit(bits, rowStart, rowStart + w) - rowStart + 1);
    }
    // A blob with no black pixels is emptied in place and loses its bitmap; it stays wherever it
    // is listed.
    if (r0 < 0) {
        blob->top = -1;
        blob->left = -1;
        blob->height = 0;
        blob->width = 0;
        FreeBlobPixels(blob);
        return;
    }
    // The copy keeps the state and serial. The new bitmap is filled before the old one is freed,
    // because its rows are read from the old one.
    Blob trimmed = *blob;
    trimmed.top = blob->top + r0;
    trimmed.left = blob->left + static_cast<int32_t>(c0);
    trimmed.height = r1 - r0;
    trimmed.width = static_cast<int32_t>(c1 - c0);
    trimmed.pixels = nullptr;
    AllocBlobBitmap(&trimmed);
    for (int32_t r = r0; r < r1; ++r)
        OrBits(bits, int64_t{r} * w + c0, trimmed.pixels, int64_t{r - r0} * trimmed.width,
               trimmed.width);
    FreeBlobPixels(blob);
    *blob = trimmed;
}

void SplitBlobAtColumn(Blob* left, int32_t s, int32_t top, int32_t leftColumn, int32_t height,
                       int32_t width, const uint32_t* source, Blob* right) {
    // s > 0 and s < width - 1 leave each half at least one column. The halves' last field, the
    // serial, is set to -1.
    EngineCheck(s > 0 && s < width - 1);
    *left = {top, leftColumn, height, s, nullptr, kBlobLive, -1};
    *right = {top, leftColumn + s + 1, height, width - s - 1, nullptr, kBlobLive, -1};
    CopyColumns(left, source, width, 0);
    CopyColumns(right, source, width, s + 1);
    TrimBlob(left);
    TrimBlob(right);
}

int32_t SplitBlobAtGap(Blob* left, Blob* right, int32_t top, int32_t leftColumn, int32_t height,
                       int32_t width, const uint32_t* source) {
    // Only columns within 3/8 of the width from the middle are tried, nearest first and the right
    // side before the left. Width 16 gives a reach of 6 and tries columns 8, 9, 7, 10, 6, and so
    // on up to 13 and 3. Widths below 3 have a reach of 0 and never split.
    int32_t reach = width * 3 / 8;
    if (reach <= 0)
        return 0;
    int32_t m = width / 2;
    int32_t gap = -1;
    for (int32_t i = 0; i < reach && gap < 0; ++i) {
        if (m + i < width && IsBitColumnClear(width, source, height, m + i))
            gap = m + i;
        else if (m - i >= 0 && IsBitColumnClear(width, source, height, m - i))
            gap = m - i;
    }
    if (gap < 0)
        return 0;
    // Requiring ink on both sides also ensures 0 < gap < width - 1, which SplitBlobAtColumn
    // checks.
    if (!HasInkInColumns(source, height, width, 0, gap) ||
        !HasInkInColumns(source, height, width, gap + 1, width))
        return 0;
    SplitBlobAtColumn(left, gap, top, leftColumn, height, width, source, right);
    return 1;
}

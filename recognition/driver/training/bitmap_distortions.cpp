/*
 * Each distortion builds its output by asking, for every output pixel, which source pixel it comes
 * from. Reads outside the bitmap come back blank, so content brought in from an edge is empty.
 */
#include "recognition/driver/training/bitmap_distortions.h"

#include <algorithm>
#include <utility>

namespace {

// Rebuilds the bitmap pixel by pixel: source gives the ink of output pixel (x, y).
template <typename Source> void Remap(TrainingBitmap& bitmap, Source source) {
    // The copy carries the size and row layout. The source stays untouched until the swap, so no
    // output pixel feeds another.
    TrainingBitmap out = bitmap;
    std::fill(out.bytes.begin(), out.bytes.end(), 0);
    for (int32_t y = 0; y < bitmap.height; ++y) {
        for (int32_t x = 0; x < bitmap.width; ++x) {
            if (source(x, y))
                out.bytes[static_cast<size_t>(y) * out.RowBytes() + (x >> 3)] |=
                    static_cast<uint8_t>(1 << (x & 7));
        }
    }
    std::swap(bitmap.bytes, out.bytes);
}

int32_t ColumnShear(const TrainingBitmap& b, int32_t j) {
    // With width 8 and height 16, column 0 moves (8 - 0 - 1) * 16 / 40 = 2 pixels and column 7
    // does not move.
    return (b.width - j - 1) * b.height / (5 * b.width);
}

int32_t RowShear(const TrainingBitmap& b, int32_t i) {
    // With width 8 and height 16, rows 0 to 5 move 1 pixel (row 5: 10 * 8 / 80 = 1) and rows 6 to
    // 15 do not move.
    return (b.height - i - 1) * b.width / (5 * b.height);
}

} // namespace

void NarrowBitmap(TrainingBitmap& b) {
    const TrainingBitmap& src = b;
    // With width 16, output column 8 takes source column 10 - 2 = 8. Column 0 takes -2 and column
    // 15 takes 18 - 2 = 16, so both come out blank.
    Remap(b, [&](int32_t x, int32_t y) { return GetBitChecked(src, 10 * x / 8 - b.width / 8, y); });
}

void ShiftBitmapDown(TrainingBitmap& b) {
    const TrainingBitmap& src = b;
    Remap(b, [&](int32_t x, int32_t y) {
        return GetBitChecked(src, x - b.width / 8, y - b.height / 8);
    });
}

void ShiftBitmapUp(TrainingBitmap& b) {
    const TrainingBitmap& src = b;
    Remap(b, [&](int32_t x, int32_t y) {
        return GetBitChecked(src, x - b.width / 8, y + b.height / 8);
    });
}

void ShearBitmapDown(TrainingBitmap& b) {
    const TrainingBitmap& src = b;
    Remap(b, [&](int32_t x, int32_t y) { return GetBitChecked(src, x, y - ColumnShear(b, x)); });
}

void ShearBitmapUp(TrainingBitmap& b) {
    const TrainingBitmap& src = b;
    Remap(b, [&](int32_t x, int32_t y) { return GetBitChecked(src, x, y + ColumnShear(b, x)); });
}

void ShearBitmapLeft(TrainingBitmap& b) {
    const TrainingBitmap& src = b;
    Remap(b, [&](int32_t x, int32_t y) { return GetBitChecked(src, x + RowShear(b, y), y); });
}

void ShearBitmapRight(TrainingBitmap& b) {
    const TrainingBitmap& src = b;
    Remap(b, [&](int32_t x, int32_t y) { return GetBitChecked(src, x - RowShear(b, y), y); });
}

void ThickenBitmap(TrainingBitmap& b) {
    const TrainingBitmap& src = b;
    Remap(b, [&](int32_t x, int32_t y) {
        // An output pixel is inked when the source pixel, its left neighbour or its upper
        // neighbour is inked.
        return GetBitChecked(src, x, y) || GetBitChecked(src, x - 1, y) ||
               GetBitChecked(src, x, y - 1);
    });
}

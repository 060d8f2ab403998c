#pragma once
// What an image file's header says about the sprite area it needs.

#include <cstdint>

struct ImageFileInfo {
    int32_t areaSize;    // bytes: pixel bytes + 1024
    int32_t widthWords1; // row length in 32-bit words, minus 1
    int32_t heightRows1; // rows minus 1
    int32_t mode;        // 18, 20 or 21 for 1, 4 or 8 bits; left as it was for other depths
    int32_t dpi;
};

// Whether an image of that width and height (pixels) at the given row bytes can be held in a
// sprite area: both sizes 1..32767 and the area within the 32-bit size field. Every reader
// checks a header's sizes with this before it computes anything from them.
inline bool ImageSizeAcceptable(int64_t width, int64_t height, int64_t rowBytes) {
    constexpr int64_t kMaxDimension = 32767;
    return width >= 1 && height >= 1 && width <= kMaxDimension && height <= kMaxDimension &&
           rowBytes * height + 1024 <= INT32_MAX;
}

// The area size reported for the given row bytes and rows (pixel bytes + 1024).
inline int32_t ImageAreaSizeFor(int64_t rowBytes, int64_t rows) {
    return static_cast<int32_t>(rowBytes * rows + 1024);
}

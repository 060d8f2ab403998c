#pragma once
// The page image as the recognition stages receive it: the 1-bpp rows as loaded and the
// reading's private copy, from which the stave lines are erased and on which the stages may
// draw. Rows are rowBytes apart (a multiple of 4); pixel x of a row is bit (x mod 8) of byte
// x / 8, 1 = ink.

#include <cstdint>

struct PageBitmapView {
    const uint8_t* rows;
    uint8_t* copy;
    int32_t rowBytes;
    int32_t width;
    int32_t height;
};

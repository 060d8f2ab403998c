#pragma once
// Pixel access to the sprite of an area, for the page preparation steps.

#include <cstdint>

#include "platform/sprite_area.h"

struct PageRaster {
    uint8_t* pixels = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    int32_t rowBytes = 0;
    int32_t bits = 0; // per pixel

    uint8_t* Row(int32_t y) const { return pixels + int64_t{y} * rowBytes; }
    // 1-bit pages: true for black.
    bool Black(int32_t x, int32_t y) const { return (Row(y)[x >> 3] >> (x & 7)) & 1; }
    void SetBlack(int32_t x, int32_t y) const {
        Row(y)[x >> 3] |= static_cast<uint8_t>(1u << (x & 7));
    }
    void SetWhite(int32_t x, int32_t y) const {
        Row(y)[x >> 3] &= static_cast<uint8_t>(~(1u << (x & 7)));
    }
    // Any depth: 1 or 0 for a black or white pixel of a 1-bit page, else the grey level.
    int32_t Sample(int32_t x, int32_t y) const {
        const uint8_t* row = Row(y);
        switch (bits) {
        case 1:
            return (row[x >> 3] >> (x & 7)) & 1;
        case 4:
            return (x & 1) ? row[x >> 1] & 0x0F : row[x >> 1] >> 4;
        default:
            return row[x];
        }
    }
    // Any depth: whether the pixel is ink (set bit; grey level 0).
    bool Ink(int32_t x, int32_t y) const { return bits == 1 ? Black(x, y) : Sample(x, y) == 0; }
};

// The sprite of area (null area: an empty page).
inline PageRaster RasterOf(SpriteArea* area) {
    PageRaster page;
    if (area == nullptr)
        return page;
    SpriteInfo info{};
    SpriteHeader* header = SpriteHeaderOf(area);
    if (Sprite_ReadInfo(area, header->name, &info) != nullptr)
        return page;
    page.pixels = SpritePixels(area);
    page.width = info.width;
    page.height = info.height;
    page.rowBytes = SpriteHeaderRowBytes(header);
    page.bits = SpriteModeBits(info.mode);
    return page;
}

#pragma once
// Glyphs cut from pages that LilyPond engraved for the classifier tests (tests/data/classifier,
// rendered to 1-bit PBM at 300 dpi by the build, read with the stave tests' PBM reader): the ink of
// a page falls into bands of rows, a band into columns, a column into runs of rows; each run's ink
// box is one glyph, in reading order. Bitmaps in the samplers' layout (rows of 32-bit words, pixel
// x in bit x & 7 of byte x >> 3, 1 = ink), and written as 1-bit BMP files with the platform's
// writer.

#include "platform/bmp_file.h"
#include "platform/host_path.h"
#include "platform/sprite_area.h"
#include "tests/engine/symbols/stave_test_pages.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace engraved {

struct Glyph {
    int32_t width = 0;
    int32_t height = 0;
    int32_t wordsMinusOne = 0;
    std::vector<uint8_t> bytes;

    int32_t RowBytes() const { return (wordsMinusOne + 1) * 4; }
    bool Ink(int32_t x, int32_t y) const {
        return x >= 0 && y >= 0 && x < width && y < height &&
               ((bytes[static_cast<size_t>(y) * RowBytes() + (x >> 3)] >> (x & 7)) & 1);
    }
    void Set(int32_t x, int32_t y) {
        bytes[static_cast<size_t>(y) * RowBytes() + (x >> 3)] |= static_cast<uint8_t>(1 << (x & 7));
    }
    static Glyph Blank(int32_t w, int32_t h) {
        Glyph g;
        g.width = w;
        g.height = h;
        g.wordsMinusOne = (w + 31) / 32 - 1;
        g.bytes.assign(static_cast<size_t>(g.RowBytes()) * h, 0);
        return g;
    }
};

// Reads a binary PBM ("P4", 1 = black) through the stave tests' reader.
inline bool LoadPbm(const std::string& path, Glyph& page) {
    stave_test::TestPage read;
    if (!stave_test::LoadPbmPage(path, read))
        return false;
    // Words with pixel x in bit x & 31 are, little-endian, the bytes of the sprite layout.
    page = Glyph::Blank(read.width, read.height);
    std::memcpy(page.bytes.data(), read.words.data(), page.bytes.size());
    return true;
}

struct Box {
    int32_t x0, y0, x1, y1; // half-open
};

inline Glyph Cut(const Glyph& page, const Box& box) {
    Glyph g = Glyph::Blank(box.x1 - box.x0, box.y1 - box.y0);
    for (int32_t y = box.y0; y < box.y1; ++y)
        for (int32_t x = box.x0; x < box.x1; ++x)
            if (page.Ink(x, y))
                g.Set(x - box.x0, y - box.y0);
    return g;
}

// The ink box of the page within the box.
inline Box ShrinkToInk(const Glyph& page, const Box& box) {
    Box ink = {box.x1, box.y1, box.x0, box.y0};
    for (int32_t y = box.y0; y < box.y1; ++y)
        for (int32_t x = box.x0; x < box.x1; ++x)
            if (page.Ink(x, y)) {
                ink = {std::min(ink.x0, x), std::min(ink.y0, y), std::max(ink.x1, x + 1),
                       std::max(ink.y1, y + 1)};
            }
    return ink;
}

// Runs of indexes whose test holds, joined across gaps shorter than joinGap.
template <typename Test>
std::vector<std::pair<int32_t, int32_t>> Runs(int32_t from, int32_t to, int32_t joinGap, Test ink) {
    std::vector<std::pair<int32_t, int32_t>> runs;
    for (int32_t i = from; i < to; ++i) {
        if (!ink(i))
            continue;
        if (!runs.empty() && i - runs.back().second < joinGap)
            runs.back().second = i + 1;
        else
            runs.push_back({i, i + 1});
    }
    return runs;
}

// The glyph boxes of a page: bands of rows (joined across gaps under 40 rows), columns of a band
// (joined across gaps under 4 pixels), runs of rows of a column (split at any blank row), each
// shrunk to its ink.
inline std::vector<std::vector<Box>> GlyphBoxesByBand(const Glyph& page) {
    std::vector<std::vector<Box>> bands;
    auto rowInk = [&](int32_t y, int32_t x0, int32_t x1) {
        for (int32_t x = x0; x < x1; ++x)
            if (page.Ink(x, y))
                return true;
        return false;
    };
    for (auto [y0, y1] :
         Runs(0, page.height, 40, [&](int32_t y) { return rowInk(y, 0, page.width); })) {
        std::vector<Box> boxes;
        auto columnInk = [&](int32_t x) {
            for (int32_t y = y0; y < y1; ++y)
                if (page.Ink(x, y))
                    return true;
            return false;
        };
        for (auto [x0, x1] : Runs(0, page.width, 4, columnInk)) {
            for (auto [ry0, ry1] : Runs(y0, y1, 1, [&](int32_t y) { return rowInk(y, x0, x1); })) {
                boxes.push_back(ShrinkToInk(page, {x0, ry0, x1, ry1}));
            }
        }
        bands.push_back(boxes);
    }
    return bands;
}

// Writes the glyph as a 1-bit BMP file; false when the platform's writer refuses.
inline bool SaveBmp(const Glyph& glyph, const std::string& path) {
    const int64_t rowBytes = SpriteRowBytes(glyph.width, kSpriteMode1Bit);
    SpriteArea* area = AllocSpriteArea(kSpritePixelOffset + rowBytes * glyph.height);
    if (area == nullptr)
        return false;
    bool saved =
        Sprite_Create(area, "glyph", glyph.width, glyph.height, kSpriteMode1Bit) == nullptr;
    if (saved) {
        uint8_t* pixels = SpritePixels(area);
        for (int32_t y = 0; y < glyph.height; ++y)
            for (int32_t b = 0; b < glyph.RowBytes() && b < rowBytes; ++b)
                pixels[y * rowBytes + b] =
                    glyph.bytes[static_cast<size_t>(y) * glyph.RowBytes() + b];
        saved = Sprite_SaveBMP(area, WidePathFromHost(path).c_str()) == nullptr;
    }
    FreeSpriteArea(area);
    return saved;
}

} // namespace engraved

#pragma once
// A training glyph: a 1-bit BMP file loaded through the platform's BMP reader into a sprite, in
// the samplers' layout (rows of 32-bit words, pixel x in bit x & 7 of byte x >> 3, 1 = ink).

#include <cstdint>
#include <string>
#include <vector>

struct TrainingBitmap {
    int32_t width = 0;
    int32_t height = 0;
    int32_t wordsMinusOne = 0;
    std::vector<uint8_t> bytes; // rows of (wordsMinusOne + 1) * 4 bytes

    bool Ink(int32_t x, int32_t y) const {
        return (bytes[static_cast<size_t>(y) * RowBytes() + (x >> 3)] >> (x & 7)) & 1;
    }
    int32_t RowBytes() const { return (wordsMinusOne + 1) * 4; }
};

// Loads a 1-bit BMP; false with the reason in error when the file does not load or holds more
// than one bit a pixel.
bool LoadTrainingBitmap(const std::string& path, TrainingBitmap& bitmap, std::string& error);

// The pixel, or 0 outside the bitmap.
int32_t GetBitChecked(const TrainingBitmap& bitmap, int32_t x, int32_t y);

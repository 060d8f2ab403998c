#pragma once
// Stave position files: an image file may come with a small binary file beside it, its full
// name followed by ".stv" (page.tif.stv), that lists where the staves lie on the image, so that
// recognition need not locate them. The program reads such files and never writes them.
//
// Format, little-endian int32 values: the stave count n, then per stave, from the top of the
// page down: line count, joined (non-zero: same system bracket as the stave before), left x,
// top-line y, width, and the distance from the top line to the bottom line. Positions are
// pixels of the image, x to the right and y down. Only the first 64 staves are read.

#include <cstdint>

constexpr int32_t kMaxStaveFileStaves = 64;
constexpr int32_t kStaveRowFields = 20;
constexpr int32_t kStaveFileLines = 6;
constexpr int32_t kStaveLineSamples = 1024;

// The staves of a file as the page layout keeps them.
struct StaveFileLayout {
    int32_t staveCount = 0;
    // The fields of each stave's layout row: 0 left x, 1 top y, 2 right x, 3 bottom y, 4 slope
    // (0), 5 group number, 6 line count, 7 1, 8 and 9 the centre of the top line, 10 the top
    // line's y at the right end, 11 kind (1 for 4 or 6 lines, 2 for 3 lines or fewer, else 0),
    // 12-15 line spacing (0.0: not yet measured), 16 and 17 -1, 18 and 19 unused.
    int16_t rows[kMaxStaveFileStaves][kStaveRowFields] = {};
    // Each line's y below the top line; every one of its samples has this value (the lines are
    // straight and evenly spaced).
    int16_t lineOffsets[kMaxStaveFileStaves][kStaveFileLines] = {};
};

// The page image the file's staves lie on: its group test looks for ink joining two staves at
// their left ends (a system's barline or bracket).
struct StaveFilePage {
    const uint8_t* pixels = nullptr; // 1-bit rows, bit 0 leftmost, 1 black; null: no image
    int32_t width = 0;
    int32_t height = 0;
    int32_t rowBytes = 0;
    int32_t dpi = 300;
};

// Reads the file at path. Values are checked: the line count is kept to 1..6, positions and
// sizes to the image, and a file that ends early is refused. False (after an error box naming
// the file) when it cannot be opened or is cut short; layout is then unchanged.
bool ReadStaveFile(const char16_t* path, const StaveFilePage& page, StaveFileLayout* layout);
// Fills the line samples of one stave (lines beyond its count are left alone).
void FillStaveLineSamples(const StaveFileLayout& layout, int32_t stave,
                          int16_t samples[kStaveFileLines][kStaveLineSamples]);

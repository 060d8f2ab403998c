#pragma once
// Black-and-white conversion of grey pages. The page is divided into up to 128 x 128 cells;
// each cell gets its own grey threshold from the contrast of its edges, the thresholds are
// smoothed across neighbouring cells, and every pixel is compared with its cell's threshold.
// Before that the grey range is stretched, a negative page is inverted and a page whose strokes
// lie the wrong way is turned by 90 degrees.

#include <cstdint>

#include "platform/sprite_area.h"

// The grey image being converted: one byte a pixel, 0 black to 255 white.
struct GreyImage {
    int32_t width;    // pixels
    int32_t height;   // rows
    int32_t rowBytes; // distance between rows
    int32_t dpi;
    uint8_t* pixels; // first row
    int32_t size;    // width x height
};

// Cell thresholds: the cell of column cx and row cy is cells[cx x 128 + cy]. Pixel (x, y) lies
// in cell (x x nx / width, y x ny / height). 0 means no threshold was found: the cell turns
// white.
constexpr int32_t kGridCells = 128;
struct ThresholdGrid {
    uint8_t cells[kGridCells * kGridCells];
    int32_t nx;
    int32_t ny;
    // Each cell's threshold from its edges alone (-1: too few edges), kept with the digest and
    // sizes of the pixels it was measured on; a later grid of the same pixels measures no edges.
    int16_t edgeCells[kGridCells * kGridCells];
    bool edgesKept;
    uint64_t edgeDigest;
    int32_t edgeWidth;
    int32_t edgeHeight;
    int32_t edgeNx;
    int32_t edgeNy;
};

// Result bits of PrepareGreyPage.
enum : int32_t {
    kGreyPageInverted = 1,
    // The image was turned; the description points at a new buffer (from the C heap) that the
    // caller copies into a sprite and frees.
    kGreyPageTurned = 2,
};

// Selects the sprite of area by name and gives its first row and row bytes; false when the area
// holds no sprite of that name.
bool SelectPageSprite(SpriteArea* area, const char* name, uint8_t** pixels, int32_t* rowBytes);
// Describes the 8-bit sprite of area as a grey image at dpi.
void GetLoadedImageInfo(SpriteArea* area, int32_t dpi, GreyImage* image);
// Stretches, inverts and turns the image as needed and leaves a threshold grid for it.
int32_t PrepareGreyPage(GreyImage* image, ThresholdGrid* grid);
void ComputeThresholdGrid(const GreyImage& image, ThresholdGrid* grid, bool refine);
// Makes the 1-bit page (a new sprite "scanned" in *out); false when its memory cannot be had.
// The grid is recomputed (refined), or for a clean rasterised PDF page set from its darkest
// grey.
bool ThresholdToBlackAndWhite(const GreyImage& image, SpriteArea** out, ThresholdGrid* grid,
                              bool pdfPage);

// The threshold of the cell holding pixel (x, y).
inline uint8_t CellThreshold(const GreyImage& image, const ThresholdGrid& grid, int32_t x,
                             int32_t y) {
    const int32_t cx = static_cast<int32_t>(int64_t{x} * grid.nx / image.width);
    const int32_t cy = static_cast<int32_t>(int64_t{y} * grid.ny / image.height);
    return grid.cells[cx * kGridCells + cy];
}

#pragma once
// Grid features of the shape classifier: a glyph (a box of the 1-bit page bitmap) seen through
// a grid of cells, each cell the ink count (0-15) of 16 sample points.
//  - SampleGridCounts, AdjustGridInk, GridToSegmentLists: the 8x8 counts of a glyph and their
//    runs of ink and blank cells (PackedShape), for description matching (segment_lists.h);
//  - ExtractGridFeatures, SampleGridCells16, SampleGridCells8: the nibble grid (GridSample) that
//    the template scorers (grid_scoring.h) compare with the stored templates.
// Sample points come from GridOffsetTable (grid_offset_table.h): no division per point. Glyph
// sizes of 256 pixels or more have no table row and get the same offsets computed.
//
// The bitmap as the samplers see it: rows of 32-bit words, wordsMinusOne + 1 words a row, pixel
// x of a row in bit (x & 7) of byte (x >> 3), 1 = ink (the layout of a 1-bit sprite). The
// samplers do not check that the box lies inside the bitmap: callers pass boxes on the page.

#include <cstdint>

constexpr int32_t kGridCells = 64; // cells of the 8x8 count grid, row r column c at 8r + c
// A PackedShape of an 8x8 grid: its head and 16 lists of at most 4 runs.
constexpr int32_t kPackedShapeMaxBytes = 328;
constexpr int32_t kPackedShapeHeadBytes = 8;

// What the fast samplers read: the offset table, the glyph's size in pixels and the bitmap's
// row length in words minus one. Set by ExtractGridFeatures, or by a caller that samples many
// boxes of one size. Only the recognition thread samples.
struct GridSamplingContextRecord {
    const uint8_t* offsetTable;
    int32_t width;
    int32_t height;
    int32_t wordsMinusOne;
};
extern GridSamplingContextRecord GridSamplingContext;

// The 64 counts of the glyph whose top left pixel is (x0, y0); true when they sum to more than
// 56 (callers drop the glyph otherwise).
bool SampleGridCounts(const uint8_t* bitmap, int32_t wordsMinusOne, int32_t x0, int32_t y0,
                      int32_t width, int32_t height, uint8_t counts[kGridCells]);

// Moves the counts of 1-14 up or down together until the grid's ink percentage
// (floor(sum * 100 / 960)) comes within 5 of target, as far as each step brings it closer.
// Counts of 0 and 15 never change.
void AdjustGridInk(uint8_t counts[kGridCells], int32_t target);

// Writes the PackedShape of the grid (its row lists, then its column lists; a cell is ink at a
// count of 8 or more, and a single differing cell never splits a run) to out, which holds
// kPackedShapeMaxBytes. inkTarget -1 keeps the grid's own ink; any other value first adjusts the
// counts to it and is stored as the shape's ink. Always true.
bool GridToSegmentLists(uint8_t counts[kGridCells], int32_t inkTarget, uint8_t* out);

// Sets GridSamplingContext and samples the glyph into the nibbles of sample (a GridSample: two
// bytes of the caller's, then row r of 8 cells as the little-endian word at 2 + 4r, cell c in
// bits 4c..4c+3). 8 and 16 rows go through the fast samplers; any other row count samples, for
// cell row r, the height offsets r * rowSpan, stepping by rowStep, below (r + 1) * rowSpan.
void ExtractGridFeatures(const uint8_t* bitmap, int32_t x0, int32_t y0, int32_t width,
                         int32_t height, int32_t wordsMinusOne, int32_t rows, int32_t rowSpan,
                         int32_t rowStep, uint8_t* sample);

// The fast samplers: 16 or 8 cell rows of the glyph of GridSamplingContext's size at (x0, y0),
// written as row words to out (a GridSample plus 2).
void SampleGridCells16(const uint8_t* bitmap, int32_t x0, int32_t y0, uint8_t* out);
void SampleGridCells8(const uint8_t* bitmap, int32_t x0, int32_t y0, uint8_t* out);

// The offsets floor(k * size / parts) of the parts (64 or 32) sample points across a dimension
// of size pixels, from the table where it has the row.
void LoadGridOffsets(const uint8_t* table, int32_t size, int32_t parts, int32_t* out);

#pragma once
// Directional features of a glyph image: the glyph is resampled onto a 32 x 32 grid, smoothed,
// and the directions of its edges are summed over zones and packed into bytes (90 fine, 40
// coarse, 12 paired). FeatureDistance compares feature bytes with a stored prototype through a
// penalty table. The learned prototypes were made with exactly these steps and tables, so every
// rounding and band below is part of their format.

#include <cstdint>

// Builds the direction split, penalty and compression tables.
void InitFeatureTables();
void BuildDirectionTable();
void BuildPenaltyTable();
void BuildCompressTable();

// The three vectors of a glyph image (width x height bytes 0/1, row after row). coarse and
// paired may be null; paired is filled only with coarse. A width or height of 500 or more is an
// engine fault.
void ComputeDirectionalFeatures(uint8_t* fine, uint8_t* coarse, uint8_t* paired,
                                const uint8_t* image, int32_t width, int32_t height);
// The penalty sum of n feature bytes (n even; odd is an engine fault) against a prototype of
// n / 2 words, each holding two (mean byte, penalty row) pairs.
int32_t FeatureDistance(const uint8_t* features, const uint32_t* prototype, int32_t n);

// The steps, for passes that run them on their own.
// Fills FeatureGrid: the glyph over cells margin .. 31 - margin, each cell the sum of 9 samples.
void ResampleGlyphGrid(const uint8_t* image, int32_t width, int32_t height, int32_t margin);
// FeatureGrid into FeatureSmoothed.
void SmoothFeatureGrid();
// All 64 zones of DirectionZones from FeatureSmoothed.
void AccumulateDirectionZones();
void AccumulateZoneRow(int32_t band, int32_t firstRow, int32_t endRow);
void AccumulateZone(int32_t rowBand, int32_t firstRow, int32_t endRow, int32_t columnBand,
                    int32_t firstColumn, int32_t endColumn);
// The feature bytes from DirectionZones; coarse and paired may be null.
void BuildFeatureBytes(uint8_t* fine, uint8_t* coarse, uint8_t* paired);

// Zone sums of one plane (the low or high half, as each sum's layout says) into values[first..].
void SumZones5x3(int32_t* values, int32_t first, int32_t plane);
void SumZones3x4(int32_t* values, int32_t first, int32_t plane);
void SumZones3x3(int32_t* values, int32_t first, int32_t plane);
void SumZones3x2(int32_t* values, int32_t first, int32_t plane);
void SumZones2x3(int32_t* values, int32_t first, int32_t plane);
void SumZoneQuadrants(int32_t* values, int32_t first, int32_t plane);

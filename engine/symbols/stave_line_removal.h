#pragma once
// Stave-line removal: before the page's blobs are taken a second time (for arcs, curves and
// symbols) the stave lines are erased from the page bitmap, keeping the pixels where an object
// crosses a line, so that symbols touching the lines stand alone.
//
// Every black pixel in a band around each line gets a line-crossing score in a ByteMap of the
// page (how far black runs reach up and down through it in nine directions); a Gaussian-weighted
// mean of the scores around a pixel decides whether it belongs to a crossing object.
//
// Reads: PageBits, EngineStaves, PageLineThickness. Writes: PageBits (line pixels cleared).

#include <cstdint>

#include "engine/core/engine_records.h"

// The ByteMap codes of the removal: white, a black pixel not scored, the kept mark of a scored
// pixel. A scored pixel holds its score 0..32; the low six bits read white as 0 and an unscored
// black pixel as 32.
inline constexpr uint8_t kLineMapWhite = 64;
inline constexpr uint8_t kLineMapBlack = 224;
inline constexpr uint8_t kLineMapKept = 128;
inline constexpr uint8_t kLineMapScoreMask = 63;
inline constexpr int32_t kLineScoreMax = 32;

inline constexpr int32_t kStaveLineKernelCapacity = 10000;
// The widest kernel as a dense square (a line under 16 pixels gives a radius of at most 19).
inline constexpr int32_t kStaveLineKernelSide = 64;

struct StaveLineKernelEntry {
    int32_t row;
    int32_t column;
    int32_t weight;
};

// A two-dimensional Gaussian: its entries of weight above 0 and their weight total.
struct StaveLineKernel {
    StaveLineKernelEntry entries[kStaveLineKernelCapacity];
    int32_t count;
    int64_t total;
    int32_t radius; // the largest row or column offset of an entry
    // The same weights as rows of a square from (-radius, -radius), 0 where no entry is, for the
    // pixels whose whole neighbourhood lies inside the map; unused when the radius is too large.
    int32_t dense[kStaveLineKernelSide * kStaveLineKernelSide];
};

// The whole removal as the page pipeline runs it: the ByteMap of the page, the scoring of every
// black pixel near every line of every stave, RemoveStaveLinePixels, the ByteMap released.
void RemoveStaveLines();
// The page's ByteMap recoded to kLineMapWhite and kLineMapBlack.
void PrepareLineByteMap(ByteMap* map);
void ScoreAllStaveLinePixels(ByteMap* map);
void ScoreStaveLinePixelsOfLine(ByteMap* map, int32_t stave, int32_t line);
// The pixel's line-crossing score into the map: reach a rows up and down, the line's row.
void ScoreStaveLinePixel(ByteMap* map, int32_t row, int32_t column, int32_t reach, int32_t lineRow);
// The value f of one slope (quarter columns per row) of ScoreStaveLinePixel.
double MeasureSlopeRun(int32_t row, int32_t column, int32_t reach, int32_t slope, double base);
// Marks the kept pixels of the map and clears the other scored pixels in the page bitmap.
void RemoveStaveLinePixels(ByteMap* map);
// The kernel for sigma (pixels); its radius is three sigma.
void BuildStaveLineKernel(StaveLineKernel* kernel, double sigma);
// Step 2 of RemoveStaveLinePixels for one scored byte: sets kLineMapKept when the weighted mean
// of its neighbourhood's scores is above half the largest score.
void SmoothStaveLineScoreAt(ByteMap* map, const StaveLineKernel& kernel, int32_t row,
                            int32_t column);
// exp(-(x^2 + y^2) / (2 s^2)) / (s sqrt(2 pi)).
double GaussianDensity2D(double x, double y, double s);

#pragma once
// Band objects (EngineObjectKind 5), the page's slur and tie candidates: chains of short
// vertical black runs in neighbouring columns, followed across breaks by extrapolating the
// stroke's own curvature, scored as arcs and kept with their two ends, their arc radius and the
// side to which they bulge.
//
// Reads: PageBits, VerticalSegments (with their stave-line marks), EngineStaves, PageStaveSpace.
// Writes: BandObjects, ObjectIndex (kinds 10 and 11).

#include <cstdint>

#include "engine/core/engine_records.h"

// One column of a band: its black run, or one interpolated across a break.
struct BandSpan {
    int32_t top;
    int32_t end; // exclusive
    int32_t gap; // 1 when interpolated
};

struct BandObject {
    int32_t spanCount;
    BandSpan* spans; // spanCount columns from firstColumn
    int32_t radius;  // of the arc through the ends and the middle, pixels
    int32_t firstRow;
    int32_t firstColumn;
    int32_t secondRow;
    int32_t lastColumn; // inclusive
    int32_t top;
    int32_t bottom;
    int32_t bulgesUp;
    int32_t removed;
    int32_t distance; // below 1,024, lower is better
};

inline constexpr int32_t kBandStep = 100;
inline constexpr int32_t kBandRejected = 3000;
inline constexpr int32_t kBandAccepted = 1024; // scores from here on make no band

struct BandState {
    BandObject* bands;
    int32_t count;
    int32_t capacity;
    // During the stage: the chain being traced, one span per page column.
    BandSpan* spans;
    int32_t spanCount;  // segments taken into the chain
    int64_t spanLength; // their summed lengths
};
extern BandState BandObjects;

// The page stage.
void FindBands();
void FreeBands();
void ReserveBands();
void IndexBands();
void RemoveOverlappingBands();

// Steps of the trace, on the chain in BandObjects.spans.
void TraceBand(const GroupNode* group);
// Extends the chain beyond column b, away from a; returns the new end column.
int32_t ExtendChain(int32_t a, int32_t b);
// The stroke's row at a column near the end b of the chain from a: row = slope x + offset.
void FitChainEnd(int32_t a, int32_t b, double* slope, double* offset);
// The page segment of column x holding row r that continues the chain, or -1.
int32_t FindChainSegment(int32_t r, int32_t x);
// Fills the columns strictly between a and b from their spans, marked as interpolated.
void FillChainGap(int32_t a, int32_t b);
// The band's score over columns a .. n - 1; kBandRejected when it is no arc.
int32_t BandScore(int32_t a, int32_t n);
void MakeBand(int32_t a, int32_t n);
int32_t BandsOverlap(int32_t i, int32_t j);
void DropShorterBand(int32_t i, int32_t j);

// Accessors; an index outside the list is an engine fault.
EnginePoint GetBandFirstPoint(int32_t i);
EnginePoint GetBandSecondPoint(int32_t i);
int32_t GetBandDistance(int32_t i);
int32_t GetBandBulge(int32_t i);
int32_t GetBandRadius(int32_t i);
int32_t GetBandMiddleRow(int32_t i, int32_t column);
int32_t IsBandRemoved(int32_t i);
void RemoveBandFromIndex(int32_t i);

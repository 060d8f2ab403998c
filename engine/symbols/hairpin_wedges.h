#pragma once
// The hairpin test: whether a blob is a wedge-shaped crescendo or diminuendo sign, a long, low
// component of two thin strokes that start together at one end and run apart towards the other.
// The page pipeline runs it over every blob of the page (engine/pipeline/hairpin_candidates.h).
//
// Reads: PageStaveSpace.

#include <cstdint>

#include "engine/core/engine_records.h"

inline constexpr int32_t kHairpinStoredRuns = 4;

// One column of a blob: its black runs from the top (start row, end row exclusive; the first
// four stored) and how many there are in all.
struct HairpinColumn {
    int32_t count;
    int32_t starts[kHairpinStoredRuns];
    int32_t ends[kHairpinStoredRuns];
};

// +1 when the blob is a hairpin opening to the right (a crescendo), -1 when it opens to the left,
// 0 when it is none.
int32_t TestHairpin(const Blob& blob);
// Mirrors the columns so that the wedge's point is at column 0: 1 when no mirroring was needed,
// -1 when the columns were mirrored, 0 when the blob has no ink.
int32_t NormaliseHairpinOrientation(HairpinColumn* columns, int32_t width);
// The stroke trace: 1 when the lines from row f at column 0 to f + m and f + t at the wide end
// run along the columns' runs.
int32_t TestHairpinStrokes(int32_t width, const HairpinColumn* columns, int32_t f, int32_t m,
                           int32_t t);

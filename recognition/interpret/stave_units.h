#pragma once
// The small stave services every interpretation stage shares: the stave size units in which the
// stage thresholds are written, the lookup of the stave a record names, the count of the staves
// of a group that carry notes, and a robust typical value of a list of measurements.

#include "score/page_arrays.h"

#include <cstdint>

// The units of the stave passed last to SetStaveUnits: about 4 % of the stave height in pixels,
// its half, and the unrounded value.
extern int32_t StaveUnit;
extern int32_t HalfStaveUnit;
extern float StaveUnitExact;

// Sets the three units for staves[staveIndex]; a stave of an unknown kind leaves them alone.
void SetStaveUnits(const StaveRecord* staves, int32_t staveIndex);
// Index of the record for stave value n (groupPosition n + 1) within the group that begins at
// groupStart; -1 when there is none.
int32_t FindStaveInGroup(const StaveRecord* staves, int32_t staveCount, int32_t groupStart,
                         int32_t n);
// Staves of kind 0 or 2 from groupStart to the end of its group.
int32_t CountStavesInGroup(const StaveRecord* staves, int32_t staveCount, int32_t groupStart);
// The mean of the largest cluster of values lying within tolerance of one value (the first
// such value wins ties); 0 for an empty list.
int32_t ClusterAverage(const int32_t* values, int32_t count, int32_t tolerance);

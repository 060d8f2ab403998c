#pragma once
// Small integer operations over profiles and tables that the passes share: maximum finders, a
// sub-sample peak locator, table interpolation, least-squares sums and record compaction.

#include <cstdint>

#include "engine/core/engine_records.h"

// The first index of the largest value among first..last; first when last < first + 1.
int32_t ArgMaxInRange(const int32_t* values, int32_t first, int32_t last);
// The index of the largest value among 0..n (n + 1 values), the last of equal largest values.
int32_t LastArgMaxInRange(const int32_t* values, int32_t n);
// The position x1024 of the peak in first..last: the middle of the run of largest values,
// refined by the parabola through its neighbours.
int32_t PeakPositionInRange(const int32_t* values, int32_t first, int32_t last);
// Copies source, keeping a value only where no value up to n places to its left is larger and
// every value up to n places to its right is smaller; others become 0.
void KeepLocalMaxima(int32_t* destination, const int32_t* source, int32_t count, int32_t n);
// Piecewise-linear lookup in ascending xs; the end values beyond the ends.
int32_t InterpolateTable(const int32_t* xs, const int32_t* ys, int32_t count, int32_t x);
// Clamps *value into [low, high]; returns max(low, the value before clamping).
int32_t ClampInPlace(int32_t low, int32_t* value, int32_t high);
// n x Sum(x y) - Sum(x) x Sum(y), summed in 64 bits.
double ScaledCovariance(const int32_t* x, const int32_t* y, int32_t n);
double SumIntArray(const int32_t* values, int32_t n);
// The least-squares line through n points.
void FitLine(const int32_t* ys, const int32_t* xs, FittedLine* result, int32_t n);
// Moves the records the predicate answers 0 for to the front, in order; returns their number.
int32_t CompactRecords(int32_t count, void* records, int32_t recordSize,
                       int32_t (*predicate)(const void* record));
// The curve cost of a fit: c in the high 32 bits and, in the low 32 bits, c plus a penalty for
// short strong fits (a < 250 and b < 350).
int64_t FixedCurveCost(int32_t a, int32_t b);

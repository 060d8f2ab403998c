#pragma once
// The engine's small sorting routines.

#include <cstdint>

// Ascending by the low 16 bits of each value read as a signed number.
void SortByLowHalf(int32_t* values, int32_t n);
void InsertionSortByLowHalf(int32_t* values, int32_t n);
// Records of five int32, stably ascending by the first and then the second value.
void InsertionSortPairs(int32_t* records, int32_t n);
// The C runtime's quicksort over n records of size bytes.
void SortRecords(void* records, int32_t n, int32_t size, int (*compare)(const void*, const void*));

#pragma once
// The Gaussian kernel table and the density helpers the statistical classifiers build their
// distributions with: a bump of weight b spread over an int32 array with a standard deviation
// of w entries adds about b x 1024 in all (1/1024 units).
//
// Writes: KernelTable, KernelTableReady.

#include <cstdint>

inline constexpr int32_t kKernelTableSize = 1024;
// Entry i: round(255 exp(-x^2 / 2)) with x = i / 256; 0 from entry 904 on.
extern uint8_t KernelTable[kKernelTableSize];
extern int32_t KernelTableReady;

// Fills the table and marks it ready; FillKernelTable leaves the mark alone.
void BuildKernelTable();
void FillKernelTable();
// Adds a bump centred on an entry of an array of n entries (entries outside it are skipped).
// The table must be ready, w > 0 and 0 <= b < 1024, else an engine fault.
void AddKernelBump(int32_t* values, int32_t centre, int32_t w, int32_t b, int32_t n);
// Adds b x 1024 / count to each of count entries.
void AddUniformFloor(int32_t* values, int32_t b, int32_t count);

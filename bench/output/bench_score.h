#pragma once
// The score the output benchmarks walk and export: 8 staves of pages of beamed eighths,
// triplets and slurs (see bench_score.cpp).

#include <cstdint>

constexpr int32_t kStaves = 8;

// Makes the open score: slot 0 holds only page ends, slots 1-8 the pages of music.
void MakeScore(int32_t pages);

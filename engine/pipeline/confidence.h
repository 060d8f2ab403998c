#pragma once
// Percentages of confidence from the engine's match distances (x1024, lower is better), as the
// application shows and weighs recognised objects.

#include <cstdint>

// floor(exp(-d / 1477.3) x 100 + 0.5): 100 at distance 0, falling by half about every 1024.
int32_t ConfidenceFromDistance(int32_t distance);
// Moves a percentage nine tenths of the way towards 100: floor((100 - x) x 0.9 + x + 0.5).
int32_t StretchConfidence(int32_t percentage);
int32_t ConfidenceFromDistanceStretched(int32_t distance);

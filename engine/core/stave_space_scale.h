#pragma once
// Thresholds given as percentages of a stave space (kept x1024) turned into whole pixels.

#include <cstdint>

// p percent of the x1024 quantity x in whole pixels, rounded half away from zero, with the sign
// of p x x. Percentages above 20479 are taken in whole hundreds so the product stays in range.
int32_t PercentOfScaled(int32_t p, int32_t x);
// PercentOfScaled(p, PageStaveSpace), at least 1 for p >= 0 and at most -1 for p < 0.
int32_t PercentOfPageSpace(int32_t p);

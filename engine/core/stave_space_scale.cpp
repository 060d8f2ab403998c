/*
 * Turns percentage thresholds of a stave space, kept x1024, into whole pixels; PercentOfPageSpace
 * applies this to the page's stave space and never lets a threshold round to zero.
 */
#include "engine/core/stave_space_scale.h"

#include <cstdlib>

#include "engine/core/engine_state.h"

int32_t PageStaveSpace = 0;

int32_t PercentOfScaled(int32_t p, int32_t x) {
    int64_t a = std::llabs(int64_t{p});
    int64_t result;
    // The divisor 102400 is 100 percent times 1024. For example, p = 50 and x = 20480 give
    // (1024000 + 51200) / 102400 = 10 pixels.
    if (a <= 20479) {
        int64_t t = int64_t{x} * a;
        result = t >= 0 ? (t + 51200) / 102400 : (t - 51200) / 102400;
    } else {
        int64_t t = int64_t{x} * ((a + 50) / 100);
        result = t >= 0 ? (t + 512) / 1024 : (t - 512) / 1024;
    }
    return static_cast<int32_t>(p < 0 ? -result : result);
}

int32_t PercentOfPageSpace(int32_t p) {
    int32_t pixels = PercentOfScaled(p, PageStaveSpace);
    if (p >= 0)
        return pixels < 1 ? 1 : pixels;
    return pixels > -1 ? -1 : pixels;
}

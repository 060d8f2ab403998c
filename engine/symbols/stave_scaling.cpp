/*
 * Turns percentages of stave space into pixel thresholds, detects whether the stave widths grow or
 * shrink down the page, and maps points between the page and its deskewed frame. Every skew helper
 * reads PageSkew, which ComputePageSkew or UseStaveSearchSkew must set first.
 */
#include "engine/symbols/stave_scaling.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/core/engine_fault.h"
#include "engine/core/engine_state.h"
#include "engine/core/fixed_point.h"
#include "engine/symbols/engine_staves.h"

// A percentage of 0 counts as positive and gives 1.
static int32_t AtLeastOnePixel(int32_t percentage, int32_t pixels) {
    return percentage >= 0 ? std::max(pixels, 1) : std::min(pixels, -1);
}

int32_t PercentOfStaveSpace(int32_t stave, int32_t percentage) {
    return AtLeastOnePixel(percentage, PercentOfScaled(percentage, GetEngineStaveSpace(stave)));
}

int32_t PercentOfMaxStaveSpace(int32_t percentage) {
    return std::max(PercentOfScaled(percentage, MaxStaveSpace), 1);
}

// PageStaveSpace is x1024 and the percentage is x100; for example, 20480 at 50 gives 10.0.
double PercentOfPageSpaceExact(int32_t percentage) {
    return double(PageStaveSpace) * percentage / 102400.0;
}

void CheckStaveColumns() {
    StaveColumnTrend = 0;
    if (EngineStaveCount < 2)
        return;
    TrendFirstColumn = EngineStaves[0].firstColumn;
    TrendEndColumn = EngineStaves[0].endColumn;
    // For example, PageStaveSpace 20480 gives a = 5, and staves at 100..900 and then 102..899 move
    // both sides by less than 5, which ends shrinking.
    const int32_t a = std::max(PageStaveSpace / 4096, 2); // a quarter space, pixels
    bool growing = true;
    bool shrinking = true;
    for (int32_t i = 1; i < EngineStaveCount; ++i) {
        const EngineStave& above = EngineStaves[i - 1];
        const EngineStave& s = EngineStaves[i];
        const int32_t f = s.firstColumn, e = s.endColumn;
        const int32_t fc = above.firstColumn, ec = above.endColumn;
        // At least one side must move by a quarter space or more, not both by a pixel only.
        shrinking = shrinking && f >= fc + 1 && e <= ec - 1 && !(f < fc + a && e > ec - a);
        growing = growing && f <= fc - 1 && e >= ec + 1 && !(f > fc - a && e < ec + a);
        // While the widths grow, the trend columns follow the latest and widest stave; when they
        // only shrink, they stay those of the first stave.
        if (growing) {
            TrendFirstColumn = f;
            TrendEndColumn = e;
        }
        if (!growing && !shrinking)
            return;
    }
    StaveColumnTrend = growing ? 1 : -1;
}

void ComputePageSkew() {
    double widths = 0, weighted = 0;
    for (int32_t i = 0; i < EngineStaveCount; ++i) {
        const double w = EngineStaves[i].endColumn - EngineStaves[i].firstColumn;
        widths += w;
        weighted += w * EngineStaves[i].skew;
    }
    if (widths != 0) // no staves, or none with width, leave the skew as it is
        PageSkew = static_cast<int32_t>(std::llround(weighted / widths));
}

void UseStaveSearchSkew() {
    PageSkew = StaveSearchSkew;
}

int32_t SkewRowOffset() {
    return PageSkew <= 0 ? static_cast<int32_t>(-int64_t{PageSkew} * PageBits.height) : 0;
}

int32_t SkewColumnOffset() {
    return PageSkew > 0 ? static_cast<int32_t>(int64_t{PageSkew} * PageBits.width) : 0;
}

// For example, PageSkew 10 on a page 1000 wide gives e = 10000, so row 50, column 0 maps to row
// 40, column 0, and SkewPoint(40, 0) gives back row 50; with PageSkew 0 a point is unchanged.
EnginePoint DeskewPoint(int32_t row, int32_t column) {
    const int64_t c = PageSkew;
    const int64_t e = c > 0 ? c * PageBits.width : 0;
    const int64_t d = c > 0 ? 512 : 512 - c * PageBits.height;
    const int64_t y = std::max<int64_t>(0, row - ((e - column * c + 512) >> 10));
    const int64_t x = std::max<int64_t>(0, column - ((d + row * c) >> 10));
    return {static_cast<int32_t>(y), static_cast<int32_t>(x)};
}

EnginePoint SkewPoint(int32_t row, int32_t column) {
    const int64_t c = PageSkew;
    const int64_t e = c > 0 ? c * PageBits.width : 0;
    const int64_t d = c > 0 ? 512 : 512 - c * PageBits.height;
    const int64_t y = row + ((e - column * c + 512) >> 10);
    const int64_t x = column + ((d + row * c) >> 10);
    EngineCheck(y >= 0 && x >= 0);
    return {static_cast<int32_t>(y), static_cast<int32_t>(x)};
}

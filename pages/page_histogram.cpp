// The grey-level histogram of a loaded page and the inversion of negatives.
#include <algorithm>

#include "pages/page_raster.h"
#include "pages/page_images.h"
#include "pages/page_preparation.h"
#include "pages/step_progress.h"

namespace {
// The step name shown in the progress window while a negative is inverted.
constexpr int32_t kMsgInverting = 10098;
}

void ComputeImageHistogram(double* histogram, int32_t levels) {
    std::fill(histogram, histogram + levels, 0.0);
    const PageRaster page = RasterOf(LoadedImageArea);
    // Zero when the page is under four pixels wide or high; the histogram then stays all zero.
    const int64_t samples = int64_t{page.width / 4} * (page.height / 4);
    if (page.pixels == nullptr || samples == 0)
        return;
    for (int32_t y = 0; y < page.height; y += 4)
        for (int32_t x = 0; x < page.width; x += 4) {
            const int32_t level = page.Sample(x, y);
            // Levels at or beyond levels are skipped rather than written past the array.
            if (level < levels)
                histogram[level] += 1;
        }
    for (int32_t i = 0; i < levels; ++i)
        histogram[i] /= static_cast<double>(samples);
}

// Finds the occupied range [lo, hi), splits it at its middle and compares the mass on each side.
// Example: 256 levels with lo = 10 and hi = 250 give mid = 130, so lower sums bins 10..129. With
// two levels, lo = 0, hi = 2 and mid = 1, so lower is bin 0 and upper is bin 1.
void InvertIfNegative(double* histogram, int32_t levels) {
    int32_t lo = 0;
    while (lo < levels && histogram[lo] == 0)
        ++lo;
    int32_t hi = levels;
    while (hi > lo && histogram[hi - 1] == 0)
        --hi;
    // With one occupied level or none there is nothing to split, so a plain page is never
    // inverted.
    if (hi - lo <= 1)
        return;
    const int32_t mid = lo + (hi - lo) / 2;
    double lower = 0;
    double upper = 0;
    for (int32_t i = lo; i < mid; ++i)
        lower += histogram[i];
    for (int32_t i = mid; i < hi; ++i)
        upper += histogram[i];
    // Two levels: bin 1 is black. More levels: level 0 is black.
    const bool negative = levels == 2 ? lower <= upper : upper <= lower;
    if (!negative)
        return;

    ShowPreparationStep(kMsgInverting);
    const PageRaster page = RasterOf(LoadedImageArea);
    for (int32_t y = 0; y < page.height; ++y) {
        uint8_t* row = page.Row(y);
        for (int32_t i = 0; i < page.rowBytes; ++i)
            row[i] = static_cast<uint8_t>(~row[i]);
        // Inverting whole bytes also sets the padding bits past width, so they are cleared again.
        ClearRowPadding(row, page.width, page.bits, page.rowBytes);
        if (y % 64 == 0)
            SetStepProgress(100 * y / page.height);
    }
    // Recomputed so the caller's histogram describes the inverted image.
    ComputeImageHistogram(histogram, levels);
}

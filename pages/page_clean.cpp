// Cleaning a 1-bit page: pinholes and small gaps in the ink are filled, isolated pixels and small
// specks on the paper removed. Pixels change in place, so later pixels see earlier changes.
// Only mixed bytes (neither all white nor all black) are looked at.
#include <algorithm>

#include "pages/page_raster.h"
#include "pages/page_images.h"
#include "pages/page_preparation.h"
#include "pages/preparation_services.h"
#include "pages/step_progress.h"
#include "platform/settings_groups.h"

namespace {

constexpr int32_t kMsgCleaning = 10289;
// Pinholes and gaps are filled only on pages with at least this many holes per black pixel.
constexpr double kNoisyHoleRatio = 0.0005;
constexpr int32_t kMaxCleaningPasses = 6;
// Pixels this far from the left and right edges are left alone.
constexpr int32_t kEdgeSkip = 8;

bool IsMixed(uint8_t byte) {
    return byte != 0 && byte != 0xFF;
}

struct Cleaner {
    PageRaster page;

    bool B(int32_t x, int32_t y) const {
        return x >= 0 && y >= 0 && x < page.width && y < page.height && page.Black(x, y);
    }

    // Calls visit(x) for the pixels of mixed bytes of row y with from <= x < to; visit returns
    // the next x to look at.
    template <typename Visit>
    void ForMixedPixels(int32_t y, int32_t from, int32_t to, Visit visit) const {
        const uint8_t* row = page.Row(y);
        int32_t x = from;
        while (x < to) {
            if (!IsMixed(row[x >> 3])) {
                x = (x | 7) + 1;
                continue;
            }
            x = visit(x);
        }
    }

    // Holes (white pixels closed in by black on all four sides) per black pixel, sampled on every
    // 7th row and every other byte.
    double HoleRatio() const {
        int64_t black = 0;
        int64_t holes = 0;
        for (int32_t y = 1; y < page.height - 1; y += 7)
            for (int32_t x = kEdgeSkip; x < page.width - kEdgeSkip; x += 16) {
                const uint8_t byte = page.Row(y)[x >> 3];
                if (byte == 0xFF) {
                    black += 8;
                    continue;
                }
                if (byte == 0)
                    continue;
                for (int32_t i = 0; i < 8; ++i) {
                    const int32_t px = (x & ~7) + i;
                    if (B(px, y))
                        ++black;
                    else if (B(px, y - 1) && B(px - 1, y) && B(px + 1, y) && B(px, y + 1))
                        ++holes;
                }
            }
        return black == 0 ? 0 : static_cast<double>(holes) / static_cast<double>(black);
    }

    bool FillPinholes(int32_t pass) {
        bool changed = false;
        for (int32_t y = 1; y <= page.height - 2; ++y) {
            ForMixedPixels(y, kEdgeSkip, page.width - kEdgeSkip, [&](int32_t x) {
                if (!B(x, y) && (B(x, y - 1) || B(x - 1, y - 1)) &&
                    (B(x - 1, y) || B(x - 1, y + 1)) && (B(x, y + 1) || B(x + 1, y + 1)) &&
                    (B(x + 1, y) || B(x + 1, y - 1))) {
                    page.SetBlack(x, y);
                    changed = true;
                }
                return x + 1;
            });
            SetStepProgress(4 * pass + 4 * y / page.height);
        }
        return changed;
    }

    // Whether pixels [x0, x0 + n) of row y (or rows [y0, y0 + n) of column x) are all of the
    // colour black.
    bool RowIs(int32_t y, int32_t x0, int32_t n, bool black) const {
        for (int32_t x = x0; x < x0 + n; ++x)
            if (B(x, y) != black)
                return false;
        return true;
    }
    bool ColumnIs(int32_t x, int32_t y0, int32_t n, bool black) const {
        for (int32_t y = y0; y < y0 + n; ++y)
            if (B(x, y) != black)
                return false;
        return true;
    }

    // One pass over the square windows up to maxSize pixels: a window of pixels of the
    // opposite colour walled in on four sides by the colour wall is painted in the wall's
    // colour. Gaps: wall black (white gaps in ink). Specks: wall white (black specks on paper).
    bool FillWalledWindows(bool wallBlack, int32_t maxSize, int32_t sizeStep, int32_t progressFrom,
                           int32_t progressSpan) {
        bool changed = false;
        for (int32_t y = 1; y <= page.height - maxSize - 2; ++y) {
            ForMixedPixels(y, kEdgeSkip, page.width - maxSize - kEdgeSkip, [&](int32_t x) {
                if (B(x, y) == wallBlack)
                    return x + 1;
                for (int32_t k = 2; k <= maxSize; k += sizeStep)
                    for (int32_t xs = std::max(x - k + 1, 0); xs <= x; ++xs) {
                        if (!RowIs(y - 1, xs, k, wallBlack) || !RowIs(y + k, xs, k, wallBlack) ||
                            !ColumnIs(xs - 1, y, k, wallBlack) ||
                            !ColumnIs(xs + k, y, k, wallBlack))
                            continue;
                        for (int32_t yy = y; yy < y + k; ++yy)
                            for (int32_t xx = xs; xx < xs + k; ++xx)
                                wallBlack ? page.SetBlack(xx, yy) : page.SetWhite(xx, yy);
                        changed = true;
                        return xs + k + 1;
                    }
                return x + 1;
            });
            SetStepProgress(progressFrom + progressSpan * y / page.height);
        }
        return changed;
    }

    void RemoveIsolatedPixels() {
        for (int32_t y = 1; y <= page.height - 2; ++y) {
            ForMixedPixels(y, kEdgeSkip, page.width - kEdgeSkip, [&](int32_t x) {
                if (B(x, y) && !B(x - 1, y - 1) && !B(x, y - 1) && !B(x + 1, y - 1) &&
                    !B(x - 1, y) && !B(x + 1, y) && !B(x - 1, y + 1) && !B(x, y + 1) &&
                    !B(x + 1, y + 1))
                    page.SetWhite(x, y);
                return x + 1;
            });
            SetStepProgress(60 + 10 * y / page.height);
        }
    }
};

} // namespace

void CleanPageImage() {
    const int32_t dpi = CurrentPageResolution;
    if (dpi < 100)
        return;
    Cleaner cleaner{RasterOf(PageImageArea)};
    if (cleaner.page.pixels == nullptr || cleaner.page.bits != 1)
        return;
    ShowPreparationStep(kMsgCleaning);
    const int32_t gapSize = dpi / 100;
    const int32_t speckSize = dpi / 150;
    const bool noisy =
        !GeneralSettings.readHandwrittenMusic && cleaner.HoleRatio() > kNoisyHoleRatio;
    if (noisy) {
        for (int32_t pass = 0; pass < kMaxCleaningPasses && cleaner.FillPinholes(pass); ++pass) {
        }
        // Gaps are left alone on a page whose staves came from a stave position file.
        if (StaveFileFlag == 0)
            for (int32_t pass = 0;
                 pass < kMaxCleaningPasses &&
                 cleaner.FillWalledWindows(true, gapSize, std::max(dpi / 200, 1), 24 + 6 * pass, 6);
                 ++pass) {
            }
    }
    if (speckSize >= 1) {
        cleaner.RemoveIsolatedPixels();
        for (int32_t pass = 0;
             pass < kMaxCleaningPasses &&
             cleaner.FillWalledWindows(false, speckSize, std::max(dpi / 300, 1), 70 + 5 * pass, 5);
             ++pass) {
        }
    }
}

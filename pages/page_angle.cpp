// Finding the angle of the stave lines and whether a page lies on its side.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

#include "pages/page_raster.h"
#include "pages/page_images.h"
#include "pages/page_preparation.h"
#include "pages/step_progress.h"
#include "platform/alloc_or_report.h"

namespace {

constexpr int32_t kMsgNoMemoryToRead = 10024;
constexpr int32_t kMsgFindingAngle = 10103;
constexpr int32_t kMsgCheckingOnSide = 10102;

// Cache slot of an angle: 0.05 degree a slot, -182.4 to +182.35 degrees.
constexpr double kSlotsPerDegree = 20;
constexpr int32_t kSlotOfZero = 3648;
// Rays sample the page every this many pixels along their length.
constexpr int32_t kRaySampleStep = 16;
// A dark margin is a line of bytes of which at least this fraction hold ink.
constexpr double kMarginInkFraction = 0.30;

struct RaySum {
    int64_t sum = 0;
    bool leftPage = false; // the sweep of offsets has run off the page
};

// Samples the ray of offset k (the points (t c - k s, k c + t s)) every 16 pixels outward from
// t0 in both directions until each side leaves the image. A point leaving through the side
// edges of a steep ray, or through the top or bottom of a shallow one, means the sweep has left
// the page.
RaySum SumAlongRay(const PageRaster& page, int32_t t0, bool steep, double c, double s, int32_t k) {
    RaySum result;
    const double kx = -k * s;
    const double ky = k * c;
    for (int32_t direction = -1; direction <= 1; direction += 2) {
        int32_t t = direction < 0 ? t0 - kRaySampleStep : t0;
        for (;; t += direction * kRaySampleStep) {
            const double xd = t * c + kx;
            const double yd = ky + t * s;
            if (xd < 0 || xd >= page.width) {
                result.leftPage |= steep;
                break;
            }
            if (yd < 0 || yd >= page.height) {
                result.leftPage |= !steep;
                break;
            }
            result.sum += page.Sample(static_cast<int32_t>(xd), static_cast<int32_t>(yd));
        }
    }
    result.sum *= 4;
    return result;
}

// The projection score of one angle: how sharply the sums of neighbouring rays differ, which
// peaks when the rays run along the stave lines.
double ScoreAngle(const PageRaster& page, int32_t t0, int32_t s0, bool steep, double c, double s) {
    const int32_t step = std::clamp(CurrentPageResolution / 100, 1, 4);
    // Every ray beyond this offset is off the page; the bound only guards against a sweep that
    // never reports leaving.
    const int32_t reach = page.width + page.height + kRaySampleStep;
    double score = 0;
    for (int32_t direction = -1; direction <= 1; direction += 2) {
        int32_t k = direction < 0 ? s0 - 4 : s0;
        for (; std::abs(k - s0) <= reach; k += direction * step) {
            const RaySum a = SumAlongRay(page, t0, steep, c, s, k);
            const RaySum b = SumAlongRay(page, t0, steep, c, s, k + 1);
            if (a.leftPage || b.leftPage)
                break;
            const double d = static_cast<double>(a.sum - b.sum);
            score += d * d;
        }
    }
    return score;
}

int32_t SlotOf(double angle) {
    return std::clamp(static_cast<int32_t>(std::trunc(kSlotsPerDegree * angle + kSlotOfZero)), 0,
                      kAngleCacheSlots - 1);
}

// Dark margins of a page, which the run counts leave out.
struct Margins {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
};

// Whether the byte column holding pixel x has ink in fewer than 30 % of the rows 1..height-3.
bool ColumnMostlyClear(const PageRaster& page, int32_t x) {
    if (x < 0 || x >= page.width)
        return false;
    int32_t inked = 0;
    for (int32_t y = 1; y <= page.height - 3; ++y)
        inked += page.bits == 1 ? page.Row(y)[x >> 3] != 0 : page.Ink(x, y);
    return inked < kMarginInkFraction * (page.height - 3);
}

// Whether the bytes of row y (those at x = 0, 8, ... up to width - 2) cover fewer than 30 % of
// its width with ink.
bool RowMostlyClear(const PageRaster& page, int32_t y) {
    if (y < 0 || y >= page.height)
        return false;
    int32_t inked = 0;
    for (int32_t x = 0; x <= page.width - 2; x += 8)
        inked += page.bits == 1 ? page.Row(y)[x >> 3] != 0 : page.Ink(x, y);
    return 8 * inked < kMarginInkFraction * (page.width - 3);
}

Margins FindDarkMargins(const PageRaster& page) {
    Margins m{};
    for (int32_t x = 8;; x += 8) {
        if (x > page.width / 4) {
            m.left = x;
            break;
        }
        if (ColumnMostlyClear(page, x)) {
            m.left = x + 8;
            break;
        }
    }
    for (int32_t x = page.width - 8;; x -= 8) {
        if (x < 3 * page.width / 4) {
            m.right = x;
            break;
        }
        if (ColumnMostlyClear(page, x)) {
            m.right = x - 8;
            break;
        }
    }
    for (int32_t y = 8;; ++y) {
        if (y > page.height / 4) {
            m.top = y;
            break;
        }
        if (RowMostlyClear(page, y)) {
            m.top = y + 8;
            break;
        }
    }
    for (int32_t y = page.height - 8;; --y) {
        if (y < 3 * page.height / 4) {
            m.bottom = y;
            break;
        }
        if (RowMostlyClear(page, y)) {
            m.bottom = y - 8;
            break;
        }
    }
    m.left = std::max(m.left, 0);
    m.top = std::max(m.top, 0);
    m.right = std::min(m.right, page.width);
    m.bottom = std::min(m.bottom, page.height);
    return m;
}

bool InkAt(const PageRaster& page, int32_t x, int32_t y) {
    return x >= 0 && y >= 0 && x < page.width && y < page.height && page.Ink(x, y);
}

// Sums the lengths of the runs of at least minRun pixels with ink in a band three pixels wide,
// along every 4th row (horizontal) or column.
uint64_t SumLongRuns(const PageRaster& page, const Margins& m, int32_t minRun, bool horizontal,
                     int32_t progressFrom) {
    uint64_t total = 0;
    const int32_t lineFrom = horizontal ? m.top : m.left;
    const int32_t lineTo = horizontal ? m.bottom : m.right;
    const int32_t alongFrom = horizontal ? m.left : m.top;
    const int32_t alongTo = horizontal ? m.right : m.bottom;
    for (int32_t line = lineFrom; line < lineTo; line += 4) {
        int64_t run = 0;
        for (int32_t at = alongFrom; at < alongTo; ++at) {
            const bool ink = horizontal ? InkAt(page, at, line - 1) || InkAt(page, at, line) ||
                                              InkAt(page, at, line + 1)
                                        : InkAt(page, line - 1, at) || InkAt(page, line, at) ||
                                              InkAt(page, line + 1, at);
            if (ink) {
                ++run;
                continue;
            }
            if (run >= minRun)
                total += static_cast<uint64_t>(run);
            run = 0;
        }
        if (run >= minRun)
            total += static_cast<uint64_t>(run);
        SetStepProgress(progressFrom + 50 * (line - lineFrom) / std::max(lineTo - lineFrom, 1));
    }
    return total;
}

} // namespace

bool IsPageOnSide(SpriteArea** area, int32_t /*levels*/) {
    ShowPreparationStep(kMsgCheckingOnSide);
    const PageRaster page = RasterOf(*area);
    if (page.pixels == nullptr)
        return false;
    const Margins margins = FindDarkMargins(page);
    int32_t minRun = CurrentPageResolution / 4;
    uint64_t horizontal = SumLongRuns(page, margins, minRun, true, 0);
    uint64_t vertical = SumLongRuns(page, margins, minRun, false, 50);
    if (uint64_t{static_cast<uint32_t>(page.width)} * vertical ==
        uint64_t{static_cast<uint32_t>(page.height)} * horizontal) {
        minRun = CurrentPageResolution / 32;
        horizontal = SumLongRuns(page, margins, minRun, true, 0);
        vertical = SumLongRuns(page, margins, minRun, false, 50);
    }
    // Long vertical runs prevail: the stave lines run down the page.
    return uint64_t{static_cast<uint32_t>(page.width)} * vertical >
           uint64_t{static_cast<uint32_t>(page.height)} * horizontal;
}

double SearchPageAngle(double* cache, SpriteArea* image, int32_t /*levels*/, double centre,
                       double halfRange, double step) {
    const PageRaster page = RasterOf(image);
    const int32_t cx = page.width / 2;
    const int32_t cy = page.height / 2;
    double best = centre;
    double bestScore = -1.0;
    for (double a = centre - halfRange; a <= centre + halfRange; a += step) {
        const int32_t slot = SlotOf(a);
        double score = cache[slot];
        if (score == -1.0) {
            const double r = a * std::numbers::pi / 180;
            // The image centre in the turned frame.
            const auto t0 = static_cast<int32_t>(std::trunc(cx * std::cos(-r) - cy * std::sin(-r)));
            const auto s0 = static_cast<int32_t>(std::trunc(cy * std::cos(-r) + cx * std::sin(-r)));
            const bool steep = a > 45 || a < -45;
            score = ScoreAngle(page, t0, s0, steep, std::cos(r), std::sin(r));
            cache[slot] = score;
        }
        // Only a strictly higher score replaces the best: the first of equals stays.
        if (score > bestScore) {
            bestScore = score;
            best = a;
        }
    }
    // A page without lines scores 0 at every angle; it has no angle to correct, so it stays as
    // it is rather than taking the first angle tried.
    if (bestScore <= 0)
        return centre;
    cache[SlotOf(best)] = bestScore;
    return best;
}

double FindPageAngle(int32_t levels) {
    void* block = nullptr;
    if (!AllocOrReport(&block, sizeof(double) * kAngleCacheSlots, kMsgNoMemoryToRead, false))
        return 0;
    auto* cache = static_cast<double*>(block);
    std::fill(cache, cache + kAngleCacheSlots, -1.0);

    const bool onSide = IsPageOnSide(&LoadedImageArea, levels);
    ShowPreparationStep(kMsgFindingAngle);
    struct Pass {
        double halfRange;
        double step;
        int32_t progressAfter;
    };
    // Narrowing from 0.4 to 0.05 degree steps, each pass centred on the last one's answer.
    const Pass passes[] = {{8, 0.4, 57}, {0.2, 0.2, 71}, {0.1, 0.1, 86}, {0.05, 0.05, 100}};
    double angle = onSide ? 90 : 0;
    for (const Pass& pass : passes) {
        angle = SearchPageAngle(cache, LoadedImageArea, levels, angle, pass.halfRange, pass.step);
        SetStepProgress(pass.progressAfter);
    }
    std::free(cache);
    return angle;
}

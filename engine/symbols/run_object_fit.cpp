// The band of one group of chains: the least-squares centre line of its runs, extended to where
// the ink stops, and its score from slope, spread, borders, ends and fill.

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "engine/core/engine_arena.h"
#include "engine/core/engine_fault.h"
#include "engine/core/engine_state.h"
#include "engine/core/fixed_point.h"
#include "engine/core/grouping.h"
#include "engine/core/integer_profiles.h"
#include "engine/core/pixel_queries.h"
#include "engine/core/stave_space_scale.h"
#include "engine/symbols/run_objects.h"
#include "engine/symbols/stave_search_state.h"

namespace {

// Group items here are chain indices, checked against the chain count before use.
const RunChain& ChainOf(const GroupNode* node) {
    CheckEngineIndex(node->item, RunObjects.chainCount);
    return RunObjects.chains[node->item];
}

bool Black(int32_t row, int32_t column) {
    return IsOnPage(row, column) && PagePixel(row, column) != 0;
}

// Whether the band goes on at a column: at least 4 of 5 pixels across its middle half black.
bool BandGoesOn(int32_t x, int32_t y, int32_t s6, int32_t s3) {
    // The probes lie at the centre and at a sixth and a third of the thickness on either side; any
    // probe off the page ends the band.
    if (x < 0 || x >= PageBits.width || y - s3 < 0 || y + s3 >= PageBits.height || y - s6 < 0 ||
        y + s6 >= PageBits.height)
        return false;
    const int32_t black =
        Black(y - s6, x) + Black(y + s6, x) + Black(y + s3, x) + Black(y - s3, x) + Black(y, x);
    return black >= 4;
}

void AppendRunObject(const RunObject& object) {
    // Capacity is tested here, when a band qualifies: a full list faults only then.
    CheckEngineIndex(RunObjects.count, RunObjects.capacity);
    RunObjects.objects[RunObjects.count++] = object;
}

// The largest rise of the black count over k columns near a column, rows [r0, r1).
int32_t LargestRise(int32_t from, int32_t to, int32_t k, int32_t r0, int32_t r1, int32_t dir) {
    // Each column in [from, to) is compared with the one k columns away in direction dir, so a
    // band end shows as a drop from inside to outside. The answer is 0 when no column has more
    // black than its partner.
    int32_t best = 0;
    for (int32_t x = from; x < to; ++x)
        best =
            std::max(best, CountBlackInColumn(x, r0, r1) - CountBlackInColumn(x + dir * k, r0, r1));
    return best;
}

} // namespace

// Follows the line from row i at x0 to row j at x1. A column counts when the row 5 % of a space
// above and the row one below show a border: white over black for the upper edge, black over white
// for the lower. Columns with a probe off the page count nothing.
int32_t CountBorderColumns(int32_t i, int32_t x0, int32_t j, int32_t x1, bool upper) {
    const double above = PageStaveSpace * 5 / 102400.0;
    const double step = double(j - i) / (x1 - x0);
    const int32_t height = PageBits.height;
    int32_t count = 0;
    for (int32_t x = std::max(x0, 0); x < std::min(x1, PageBits.width); ++x) {
        const double h = i + step * (x - x0);
        const int32_t a = RoundHalfAway(h - above);
        const int32_t b = RoundHalfAway(h) + 1;
        if (a < 0 || a >= height || b < 0 || b >= height)
            continue;
        const bool blackAbove = PagePixel(a, x) != 0;
        const bool blackBelow = PagePixel(b, x) != 0;
        count += (upper ? !blackAbove && blackBelow : blackAbove && !blackBelow) ? 1 : 0;
    }
    return count;
}

// c is half the thickness in pixels. Each edge is sought at every pair of end rows within e rows
// of that edge's row at the two ends, e being about a line thickness plus a tenth of a space plus
// 2, and the best count is kept.
int32_t RunBorderCost(const RunFit& fit) {
    const int32_t c = (fit.thickness / 2 + 512) >> 10;
    const int32_t e = (PageLineThickness + 2012 + (10 * PageStaveSpace + 50) / 100) >> 10;
    auto best = [&](int32_t offset, bool upper) {
        int32_t most = 0;
        for (int32_t i = fit.y0 + offset - e; i <= fit.y0 + offset + e; ++i)
            for (int32_t j = fit.y1 + offset - e; j <= fit.y1 + offset + e; ++j)
                most = std::max(most, CountBorderColumns(i, fit.x0, j, fit.x1, upper));
        return most;
    };
    // A perfect band gives two border columns per column; a target over three spaces is pulled
    // halfway back to three spaces. The shortfall in 1024ths is squared and doubled: a target of
    // 100 with counts of 50 gives w 512 and cost 512.
    const int64_t counts = int64_t{best(-c, true)} + best(c, false);
    int64_t v = 2 * int64_t{fit.x1 - fit.x0};
    const int32_t p300 = PercentOfPageSpace(300);
    if (v > p300)
        v = (v + p300) / 2;
    if (counts >= v)
        return 0;
    const int64_t w = 1024 * (v - counts) / v;
    return static_cast<int32_t>(2 * (w * w / 1024));
}

// At each end, the largest drop in black over rows u plus half the thickness around the end is
// weighed against the thickness c. A drop short of c costs its squared shortfall in 1024ths, up to
// 1024. Example: c 6 and a drop of 3 give w 512 and cost 256.
int32_t RunEndCost(const RunFit& fit) {
    const int32_t k = PercentOfPageSpace(8);
    const int32_t m = std::max(k + 1, PercentOfPageSpace(15));
    const int32_t u = std::max(m, PercentOfPageSpace(30));
    const int32_t a = (fit.thickness / 2 + 512) >> 10;
    const int32_t rise = LargestRise(fit.x0 - m, fit.x0 + m, k, fit.y0 - u - a, fit.y0 + u + a, -1);
    const int32_t fall = LargestRise(fit.x1 - m, fit.x1 + m, k, fit.y1 - u - a, fit.y1 + u + a, 1);
    const int64_t c = (fit.thickness + 512) >> 10;
    int64_t cost = 0;
    for (int64_t change : {int64_t{rise}, int64_t{fall}})
        if (c > 0 && change < c) {
            const int64_t w = 1024 * (c - change) / c;
            cost += w * w / 1024;
        }
    return static_cast<int32_t>(std::min<int64_t>(cost, INT32_MAX));
}

int32_t ScoreRunObject(const RunFit& fit) {
    const double g = 5.0 * PageStaveSpace / 102400;
    const double e = std::exp(-0.05 * fit.runs);
    int64_t score = RoundHalfAway(250 * std::fabs(fit.slope));
    // g is 5 % of a space in pixels. e blends the spread term, from 75 for few runs towards 75 x
    // the spread per run in units of g squared for many runs.
    score += RoundHalfAway(75 * (fit.spread / fit.runs / (g * g) * (1 - e) + e));
    score += RunBorderCost(fit);
    score += RunEndCost(fit);
    // The band's middle three quarters are black.
    const int32_t h = (3 * fit.thickness / 8 + 512) >> 10;
    int64_t white = 0;
    int64_t total = 0;
    for (int32_t x = fit.x0; x < fit.x1; ++x) {
        const int32_t r = fit.y0 + static_cast<int32_t>(DivideRoundHalfAway(
                                       int64_t{fit.y1 - fit.y0} * (x - fit.x0), fit.x1 - fit.x0));
        white += 2 * h - 1 - CountBlackInColumn(x, r - h + 1, r + h);
        total += 2 * h - 1;
    }
    if (total > 0) {
        const double share = double(white) / double(total);
        score += static_cast<int64_t>(200000 * share * share);
    }
    const int32_t p400 = PercentOfPageSpace(400);
    // A band longer than four spaces has its score shrunk in proportion, so one eight spaces long
    // keeps half its score.
    if (fit.x1 - fit.x0 > p400)
        score = score * p400 / (fit.x1 - fit.x0);
    return static_cast<int32_t>(std::min<int64_t>(score, INT32_MAX));
}

// A group whose head chain counts no more than half a space of runs, or fewer than half the
// columns it spans, gives no band.
void FitRunObject(const GroupNode* group) {
    const RunChain& head = ChainOf(group);
    int32_t n = 0;
    int32_t first = INT32_MAX;
    int32_t last = INT32_MIN;
    for (const GroupNode* node = group; node != nullptr; node = node->next) {
        const RunChain& chain = ChainOf(node);
        n += chain.ownCount;
        first = std::min(first, chain.runs[0].column);
        last = std::max(last, chain.runs[chain.ownCount - 1].column);
    }
    if (head.count <= PercentOfPageSpace(50) || head.count < (last - first) / 2)
        return;
    // ys holds twice each run's middle row, which keeps the sums in integers.
    ArenaScratch<int32_t> xs(n, false);
    ArenaScratch<int32_t> ys(n, false);
    int64_t length = 0;
    int32_t k = 0;
    for (const GroupNode* node = group; node != nullptr; node = node->next) {
        const RunChain& chain = ChainOf(node);
        for (int32_t r = 0; r < chain.ownCount; ++r) {
            xs[k] = chain.runs[r].column;
            ys[k] = chain.runs[r].top + chain.runs[r].end;
            length += chain.runs[r].end - chain.runs[r].top;
            ++k;
        }
    }
    // The centre line row = a / 2 x + b / 2 through the doubled middles.
    const double sxx = ScaledCovariance(xs.get(), xs.get(), n);
    const double sxy = ScaledCovariance(xs.get(), ys.get(), n);
    const double syy = ScaledCovariance(ys.get(), ys.get(), n);
    // Runs all in one column (sxx 0) get a flat line and no spread.
    const double a = sxx > 0 ? sxy / sxx : 0;
    const double b = (SumIntArray(ys.get(), n) - a * SumIntArray(xs.get(), n)) / n;
    const double spread = sxx > 0 ? (syy - sxy * sxy / sxx) / n : 0;
    auto centre = [a, b](int32_t x) { return a / 2 * x + b / 2; };
    RunFit fit{};
    fit.slope = a / 2;
    // The residual variance per run is quartered because the rows were doubled; the thickness
    // below is the mean run length x1024.
    fit.spread = spread / 4;
    fit.runs = n;
    fit.thickness = static_cast<int32_t>(DivideRoundHalfAway(1024 * length, n));
    const int32_t s6 = (fit.thickness / 6 + 512) >> 10;
    const int32_t s3 = (fit.thickness / 3 + 512) >> 10;
    // Starting one column outside the runs, the band grows in each direction while BandGoesOn
    // holds at the centre line's row.
    int32_t x = first - 1;
    while (BandGoesOn(x, RoundHalfAway(centre(x)), s6, s3))
        --x;
    fit.x0 = x + 1;
    fit.y0 = RoundHalfAway(centre(x));
    x = last + 1;
    while (BandGoesOn(x, RoundHalfAway(centre(x)), s6, s3))
        ++x;
    fit.x1 = x;
    fit.y1 = RoundHalfAway(centre(x));
    // A band that runs up to the page's right edge stops at column width and is dropped here, as
    // are ends off the page.
    if (fit.y0 < 0 || fit.y0 >= PageBits.height || fit.y1 < 0 || fit.y1 >= PageBits.height ||
        fit.x0 < 0 || fit.x0 >= PageBits.width || fit.x1 < 0 || fit.x1 >= PageBits.width)
        return;
    const int32_t score = ScoreRunObject(fit);
    const int32_t columns = fit.x1 - fit.x0 + 1;
    // One band can give both classes: up to three spaces long under the short limit, and from 1.25
    // spaces long under the long limit. ReserveRunObjects leaves two slots per group for this.
    if (columns <= PercentOfPageSpace(300) && score < kRunShortLimit)
        AppendRunObject({fit.x0, fit.x1, fit.y0, fit.y1, fit.thickness, score, 1});
    if (columns >= PercentOfPageSpace(125) && score < kRunLongLimit)
        AppendRunObject({fit.x0, fit.x1, fit.y0, fit.y1, fit.thickness, score, 0});
}

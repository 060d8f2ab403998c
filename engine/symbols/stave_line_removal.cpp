/*
 * Erases the stave lines from the page bitmap while keeping the pixels where other objects cross
 * them. RemoveStaveLines recodes the page into a ByteMap, then scores every black pixel in a band
 * around each stave line by how far black runs reach up and down through it along nine slopes,
 * writing the score over the pixel's code. RemoveStaveLinePixels smooths those scores with a
 * Gaussian kernel, marks a pixel kept when its weighted mean exceeds half the top score, and
 * clears every scored pixel left unmarked, so all scoring must finish before smoothing reads the
 * map.
 */
#include "engine/symbols/stave_line_removal.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "engine/core/engine_arena.h"
#include "engine/core/engine_fault.h"
#include "engine/core/engine_state.h"
#include "engine/core/fixed_point.h"
#include "engine/core/page_bitmap.h"
#include "engine/core/pixel_queries.h"
#include "engine/symbols/engine_staves.h"

namespace {

// The sqrt(2 pi) of the density, as the kernel has always used it.
constexpr double kRootTwoPi = 2.50662827;
constexpr int32_t kSlopeSteps = 4; // slopes -4/4 .. 4/4 column per row

// The column of a slanted stroke m rows from the start: quarter columns, truncated.
int32_t SlopeColumn(int32_t column, int32_t slope, int32_t m) {
    // The added 2 rounds to the nearest column when the numerator is non-negative; for example,
    // column 10, slope 3 and m 2 give (40 + 2 + 6) / 4 = 12.
    return (4 * column + 2 + slope * m) / 4;
}

bool BlackAt(int32_t row, int32_t column) {
    return column >= 0 && column < PageBits.width && PagePixel(row, column) != 0;
}

} // namespace

double GaussianDensity2D(double x, double y, double s) {
    return std::exp(-(x * x + y * y) / (2 * s * s)) / (s * kRootTwoPi);
}

// Walks up along -slope and down along +slope, so both walks follow one straight stroke through
// the pixel. Each m stops at the first white pixel, the page edge or reach + 1, so a side with k
// black pixels gives (2k + 1) / (2 reach + 2). For example, reach 4 with 2 black pixels above and
// none below gives up = 0.5, down = 0.1 and f = 0.05 + base.
double MeasureSlopeRun(int32_t row, int32_t column, int32_t reach, int32_t slope, double base) {
    int32_t m = 1;
    while (row - m >= row - reach && row - m >= 0 && row - m < PageBits.height &&
           BlackAt(row - m, SlopeColumn(column, -slope, m)))
        ++m;
    const double up = (2.0 * m - 1) / (2.0 * reach + 2);
    m = 1;
    while (row + m < PageBits.height && row + m <= row + reach &&
           BlackAt(row + m, SlopeColumn(column, slope, m)))
        ++m;
    const double down = (2.0 * m - 1) / (2.0 * reach + 2);
    return down * up + base;
}

void ScoreStaveLinePixel(ByteMap* map, int32_t row, int32_t column, int32_t reach,
                         int32_t lineRow) {
    EngineCheck(reach > 0);
    // The base grows from 0 on the line's own row to 0.2 at reach rows away, so pixels off the
    // line score higher for the same runs.
    const double base = 0.2 * std::abs(lineRow - row) / reach;
    double sum = 0;
    for (int32_t slope = -kSlopeSteps; slope <= kSlopeSteps; ++slope) {
        const double f = MeasureSlopeRun(row, column, reach, slope, base);
        const double f2 = f * f;
        const double f4 = f2 * f2;
        // The mean of the eighth powers follows the largest f, so one slope with long runs both
        // ways dominates the score.
        sum += f4 * f4;
    }
    // The eighth root as three square roots: the same value, far cheaper than pow.
    const double e = std::sqrt(std::sqrt(std::sqrt(sum / (2 * kSlopeSteps + 1))));
    // For example, e = 0.5 scores 16, exactly the smoothing threshold; the clamp keeps a base
    // above 1 from pushing the byte past 32 into the code bits.
    const int32_t score = RoundHalfAway(e * kLineScoreMax);
    map->rowTable[row - map->firstRow][column - map->firstColumn] =
        static_cast<uint8_t>(std::min(score, kLineScoreMax));
}

void BuildStaveLineKernel(StaveLineKernel* kernel, double sigma) {
    kernel->count = 0;
    kernel->total = 0;
    kernel->radius = 0;
    std::memset(kernel->dense, 0, sizeof kernel->dense);
    const int32_t r = static_cast<int32_t>(3 * sigma);
    for (int32_t p = -r; p <= r; ++p)
        for (int32_t q = -r; q <= r; ++q) {
            const int32_t w =
                static_cast<int32_t>(std::floor(GaussianDensity2D(q, p, sigma) * 1024 + 0.5));
            if (w <= 0)
                continue;
            CheckEngineIndex(kernel->count, kStaveLineKernelCapacity);
            kernel->entries[kernel->count++] = {p, q, w};
            kernel->total += w;
            kernel->radius = std::max({kernel->radius, std::abs(p), std::abs(q)});
        }
    const int32_t radius = kernel->radius;
    // A kernel too wide for the dense square keeps only its entry list, and SmoothStaveLineScoreAt
    // then always takes its per-entry path.
    if (2 * radius + 1 > kStaveLineKernelSide)
        return;
    for (int32_t k = 0; k < kernel->count; ++k) {
        const StaveLineKernelEntry& entry = kernel->entries[k];
        kernel->dense[(entry.row + radius) * kStaveLineKernelSide + entry.column + radius] =
            entry.weight;
    }
}

void SmoothStaveLineScoreAt(ByteMap* map, const StaveLineKernel& kernel, int32_t row,
                            int32_t column) {
    const int32_t radius = kernel.radius;
    const int32_t side = 2 * radius + 1;
    int64_t e = 0;
    // Near the map's edges each entry is checked, and cells outside count as 0 while the total
    // stays whole, which lowers the mean there.
    if (side <= kStaveLineKernelSide && row >= radius && row + radius < map->rowCount &&
        column >= radius && column + radius < map->rowWidth) {
        // Inside the map: the dense square, a contiguous row of bytes at a time.
        for (int32_t p = 0; p < side; ++p) {
            const uint8_t* bytes = map->rowTable[row - radius + p] + (column - radius);
            const int32_t* weights = kernel.dense + p * kStaveLineKernelSide;
            int32_t sum = 0;
            for (int32_t q = 0; q < side; ++q)
                sum += (bytes[q] & kLineMapScoreMask) * weights[q];
            e += sum;
        }
    } else {
        for (int32_t k = 0; k < kernel.count; ++k) {
            const StaveLineKernelEntry& entry = kernel.entries[k];
            const int32_t r = row + entry.row;
            const int32_t c = column + entry.column;
            if (r < 0 || r >= map->rowCount || c < 0 || c >= map->rowWidth)
                continue;
            e += int64_t{map->rowTable[r][c] & kLineMapScoreMask} * entry.weight;
        }
    }
    // This is the weighted mean above 16, kept in integers.
    if (2 * e > int64_t{kLineScoreMax} * kernel.total)
        map->rowTable[row][column] |= kLineMapKept;
}

namespace {

// Whether a row of the map holds a scored byte (one without the white and black codes' bit 64),
// eight bytes at a time: most rows of a page hold none.
bool RowHasScoredBytes(const uint8_t* bytes, int32_t width) {
    // Only a scored byte, with or without the kept bit, lacks bit 64; ~word & kBit64 is non-zero
    // when any of the eight bytes does.
    constexpr uint64_t kBit64 = 0x4040404040404040ull;
    int32_t c = 0;
    for (; c + 8 <= width; c += 8) {
        uint64_t word = 0;
        std::memcpy(&word, bytes + c, 8);
        if ((~word & kBit64) != 0)
            return true;
    }
    for (; c < width; ++c)
        if ((bytes[c] & kLineMapWhite) == 0)
            return true;
    return false;
}

} // namespace

void RemoveStaveLinePixels(ByteMap* map) {
    // Large (some 120 kB): one per call, freed however the call ends.
    auto kernel = std::make_unique<StaveLineKernel>();
    // For example, a 5-pixel line (PageLineThickness 5120) gives sigma 2.048 and a radius of at
    // most 6.
    BuildStaveLineKernel(kernel.get(), PageLineThickness * 0.0004);
    // The rows are flagged once, before smoothing; smoothing adds only bit 128, so the flags stay
    // right for the clearing pass.
    ArenaScratch<uint8_t> scoredRows(map->rowCount);
    for (int32_t r = 0; r < map->rowCount; ++r)
        scoredRows[r] = RowHasScoredBytes(map->rowTable[r], map->rowWidth) ? 1 : 0;
    for (int32_t r = 0; r < map->rowCount; ++r) {
        if (scoredRows[r] == 0)
            continue;
        for (int32_t c = 0; c < map->rowWidth; ++c)
            if ((map->rowTable[r][c] & kLineMapWhite) == 0)
                SmoothStaveLineScoreAt(map, *kernel, r, c);
    }
    // A pixel is cleared only when it was scored and left without the kept bit; the map
    // coordinates are shifted back to page coordinates.
    for (int32_t r = 0; r < map->rowCount; ++r) {
        if (scoredRows[r] == 0)
            continue;
        const uint8_t* bytes = map->rowTable[r];
        for (int32_t c = 0; c < map->rowWidth; ++c)
            if ((bytes[c] & (kLineMapWhite | kLineMapKept)) == 0)
                ClearRowSpan(r + map->firstRow, c + map->firstColumn, c + map->firstColumn + 1);
    }
}

void PrepareLineByteMap(ByteMap* map) {
    *map = {};
    map->rowCount = PageBits.height;
    map->rowWidth = PageBits.width;
    BuildPageByteMap(map);
    const int64_t bytes = int64_t{map->rowCount} * map->rowWidth;
    // The copy holds 0 (white) or 1 (black): recoded without a branch.
    for (int64_t i = 0; i < bytes; ++i)
        map->bytes[i] =
            static_cast<uint8_t>(kLineMapWhite + (kLineMapBlack - kLineMapWhite) * map->bytes[i]);
}

void ScoreStaveLinePixelsOfLine(ByteMap* map, int32_t stave, int32_t line) {
    const EngineStave& s = EngineStaves[stave];
    CheckEngineIndex(line, s.lineCount);
    const int32_t space = s.staveSpace;
    const int32_t thickness = s.lineThickness;
    const int32_t spread = s.lineSpread;
    // All stave measures are x1024. For example, space 10240, spread 512 and thickness 3072 give
    // reach1024 1024 and limit (1280 + 768 + 512) >> 10 = 2, and a line at y = 102400 is scored
    // over rows 98 to 102 with lineRow 100.
    const int32_t reach1024 = spread + space / 20;
    const int32_t limit = (space / 8 + spread * 3 / 2 + 512) >> 10;
    const int32_t end = std::min(s.endColumn, PageBits.width);
    for (int32_t c = std::max(s.firstColumn, 0); c < end; ++c) {
        const int32_t y = s.lines[line][c];
        const int32_t lineRow = (y + 512) >> 10;
        const int32_t first = std::max((y - reach1024 - thickness / 2 + 512) >> 10, 0);
        const int32_t last = std::min((y + reach1024 + thickness / 2 + 512) >> 10, PageBits.height);
        for (int32_t row = first; row < last; ++row)
            if (PagePixel(row, c) != 0)
                ScoreStaveLinePixel(map, row, c, limit, lineRow);
    }
}

void ScoreAllStaveLinePixels(ByteMap* map) {
    // A pixel in the bands of two lines keeps the score written last, taken against the later
    // line's row.
    for (int32_t i = 0; i < EngineStaveCount; ++i)
        for (int32_t line = 0; line < EngineStaves[i].lineCount; ++line)
            ScoreStaveLinePixelsOfLine(map, i, line);
}

void RemoveStaveLines() {
    ByteMap map{};
    PrepareLineByteMap(&map);
    struct Release {
        ByteMap* map;
        ~Release() { FreeByteMap(map); }
    } release{&map};
    ScoreAllStaveLinePixels(&map);
    RemoveStaveLinePixels(&map);
}

#include "pages/bw_conversion.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "pages/page_images.h"
#include "pages/step_progress.h"

namespace {

constexpr int32_t kMsgNoMemoryToProcess = 10012;

// Cells of at least this many pixels either way are not searched for faint strokes.
constexpr int32_t kMaxRefinedCell = 1024;
// Strokes are looked for against the profile this many pixels above and below (or left and
// right).
constexpr int32_t kStrokeReach = 8;
// Pixels darker than this count towards a negative page.
constexpr int32_t kMidGrey = 128;
// At most this fraction of a cell's samples may fall below its threshold.
constexpr double kMaxDarkFraction = 0.4;

struct Pixels {
    const uint8_t* base;
    int32_t rowBytes;
    int32_t operator()(int32_t x, int32_t y) const { return base[int64_t{y} * rowBytes + x]; }
};

// Counts of every 2nd pixel of every 2nd row inside [x0, x1) x [y0, y1).
void SampleHistogram(const GreyImage& image, int32_t x0, int32_t x1, int32_t y0, int32_t y1,
                     int64_t histogram[256]) {
    std::fill(histogram, histogram + 256, 0);
    for (int32_t y = y0 + (y0 & 1); y < y1; y += 2) {
        const uint8_t* row = image.pixels + int64_t{y} * image.rowBytes;
        for (int32_t x = x0 + (x0 & 1); x < x1; x += 2)
            ++histogram[row[x]];
    }
}

// Looks along 2-pixel strips of one cell for faint strokes: strip means that are darker than the
// profile kStrokeReach pixels away on both sides. Counts the stroke points and keeps the
// lightest of them. alongRows: the strips are pairs of columns and the profile runs down them;
// otherwise pairs of rows with the profile across.
void FindStrokes(const GreyImage& image, int32_t x0, int32_t x1, int32_t y0, int32_t y1,
                 bool alongRows, std::vector<int32_t>& profile, int32_t* count, int32_t* lightest) {
    const Pixels p{image.pixels, image.rowBytes};
    const int32_t stripFrom = alongRows ? x0 : y0;
    const int32_t stripTo = alongRows ? x1 : y1;
    const int32_t runFrom = alongRows ? y0 : x0;
    const int32_t runTo = alongRows ? y1 : x1;
    const int32_t runLimit = alongRows ? image.height : image.width;
    const int32_t stripLimit = alongRows ? image.width : image.height;
    const int32_t length = runTo - runFrom + 2 * kStrokeReach;
    profile.resize(static_cast<size_t>(length));
    for (int32_t s = stripFrom; s < stripTo; s += 2) {
        const int32_t s2 = std::min(s + 1, stripLimit - 1);
        for (int32_t i = 0; i < length; ++i) {
            const int32_t r = runFrom - kStrokeReach + i;
            if (r < 0 || r >= runLimit)
                profile[static_cast<size_t>(i)] = 255;
            else if (alongRows)
                profile[static_cast<size_t>(i)] = (p(s, r) + p(s2, r)) / 2;
            else
                profile[static_cast<size_t>(i)] = (p(r, s) + p(r, s2)) / 2;
        }
        for (int32_t i = kStrokeReach; i < length - kStrokeReach; ++i) {
            const int32_t v = profile[static_cast<size_t>(i)];
            // The middle of a stroke: neither neighbour is darker.
            if (profile[static_cast<size_t>(i - 1)] < v || profile[static_cast<size_t>(i + 1)] < v)
                continue;
            const int32_t before = profile[static_cast<size_t>(i - kStrokeReach)];
            const int32_t after = profile[static_cast<size_t>(i + kStrokeReach)];
            const int32_t margin = std::max(24, std::max(v, std::max(before, after)) / 8);
            if (before - v > margin && after - v > margin) {
                ++*count;
                *lightest = std::max(*lightest, v);
            }
        }
    }
}

// The contrast an edge needs, by the lighter of its two values: at least the page's minimum
// contrast, and a sixth (first pass) or an eighth (second pass) of the lighter value.
struct EdgeContrast {
    uint8_t bySixth[256];
    uint8_t byEighth[256];

    explicit EdgeContrast(int32_t minContrast) {
        for (int32_t v = 0; v < 256; ++v) {
            bySixth[v] = static_cast<uint8_t>(std::max(minContrast, v / 6));
            byEighth[v] = static_cast<uint8_t>(std::max(minContrast, v / 8));
        }
    }
};

// The threshold of one cell from the contrast of its edges alone; -1 when the cell has too few
// edges to tell.
int32_t EdgeThreshold(const GreyImage& image, int32_t x0, int32_t x1, int32_t y0, int32_t y1,
                      const EdgeContrast& contrast, size_t capacity, std::vector<uint8_t>& first,
                      std::vector<uint8_t>& second) {
    const Pixels p{image.pixels, image.rowBytes};
    // Pairs of a centre and the mean 3 pixels away across it, on a 4-pixel lattice. Only the
    // first `capacity` pairs count; they are all written without a check each, and cut after.
    const int32_t yEnd = std::min(y1, image.height - 4);
    const int32_t xEnd = std::min(x1, image.width - 4);
    // The lattice positions from `from` in steps of 4 below `end`, leaving out those below 3.
    auto steps = [](int32_t from, int32_t end) {
        while (from < 3)
            from += 4;
        return from < end ? (end - from + 3) / 4 : 0;
    };
    size_t points = 0;
    for (int32_t xOffset = 0; xOffset <= 2; xOffset += 2)
        for (int32_t yOffset = 0; yOffset <= 2; yOffset += 2)
            points += size_t(steps(y0 + yOffset, yEnd)) * size_t(steps(x0 + xOffset, xEnd));
    if (first.size() < 4 * points) {
        first.resize(4 * points);
        second.resize(4 * points);
    }
    uint8_t* a = first.data();
    uint8_t* b = second.data();
    size_t written = 0;
    for (int32_t xOffset = 0; xOffset <= 2; xOffset += 2)
        for (int32_t yOffset = 0; yOffset <= 2; yOffset += 2)
            for (int32_t y = y0 + yOffset; y < yEnd; y += 4) {
                if (y < 3)
                    continue;
                for (int32_t x = x0 + xOffset; x < xEnd; x += 4) {
                    if (x < 3)
                        continue;
                    const auto hC = static_cast<uint8_t>((p(x, y) + p(x + 1, y)) / 2);
                    const auto vC = static_cast<uint8_t>((p(x, y) + p(x, y + 1)) / 2);
                    a[written] = vC;
                    b[written] = static_cast<uint8_t>((p(x - 3, y) + p(x - 3, y + 1)) / 2);
                    a[written + 1] = vC;
                    b[written + 1] = static_cast<uint8_t>((p(x + 3, y) + p(x + 3, y + 1)) / 2);
                    a[written + 2] = hC;
                    b[written + 2] = static_cast<uint8_t>((p(x, y - 3) + p(x + 1, y - 3)) / 2);
                    a[written + 3] = hC;
                    b[written + 3] = static_cast<uint8_t>((p(x, y + 3) + p(x + 1, y + 3)) / 2);
                    written += 4;
                }
            }
    const size_t m = std::min(written, capacity);
    int32_t dark = 255;
    for (size_t i = 0; i < m; ++i)
        dark = std::min(dark, int32_t(std::min(a[i], b[i])));

    // The edges at a sixth, and at an eighth for a cell with too few of those, in one pass
    // without branches: the pairs are many and their outcomes unpredictable.
    int64_t edgesBySixth = 0;
    int64_t edgesByEighth = 0;
    int32_t thresholdBySixth = 0;
    int32_t thresholdByEighth = 0;
    for (size_t i = 0; i < m; ++i) {
        const int32_t lighter = std::max(first[i], second[i]);
        const int32_t darker = std::min(first[i], second[i]);
        const int32_t difference = (darker > dark ? lighter - darker : -1);
        const bool bySixth = difference >= contrast.bySixth[lighter];
        const bool byEighth = difference >= contrast.byEighth[lighter];
        edgesBySixth += bySixth;
        edgesByEighth += byEighth;
        thresholdBySixth = std::max(thresholdBySixth, bySixth ? darker : 0);
        thresholdByEighth = std::max(thresholdByEighth, byEighth ? darker : 0);
    }
    int64_t edges = edgesBySixth;
    int32_t threshold = thresholdBySixth;
    if (edgesBySixth < static_cast<int64_t>(m / 4)) {
        edges += edgesByEighth;
        threshold = thresholdByEighth;
    }
    if (static_cast<double>(edges) < std::max(static_cast<double>(m) / 60 + 0.5, 4.0))
        return -1;
    return threshold;
}

// The threshold of one cell: its edge threshold, raised to the lightest faint stroke when
// refined, and lowered so that at most kMaxDarkFraction of the cell falls below it. 0 for a cell
// without an edge threshold.
int32_t CellThreshold(const GreyImage& image, int32_t x0, int32_t x1, int32_t y0, int32_t y1,
                      int32_t threshold, bool refine, std::vector<int32_t>& profile) {
    if (threshold < 0)
        return 0;
    if (refine && x1 - x0 < kMaxRefinedCell && y1 - y0 < kMaxRefinedCell) {
        int32_t count = 0;
        int32_t lightest = 0;
        FindStrokes(image, x0, x1, y0, y1, true, profile, &count, &lightest);
        FindStrokes(image, x0, x1, y0, y1, false, profile, &count, &lightest);
        if (count > 3 && lightest > threshold)
            threshold = lightest;
    }

    int64_t histogram[256];
    SampleHistogram(image, x0, x1, y0, y1, histogram);
    int64_t samples = 0;
    for (int32_t level = 0; level < 256; ++level)
        samples += histogram[level];
    if (samples > 0) {
        int64_t cumulative = 0;
        for (int32_t level = 0; level <= threshold && level < 256; ++level) {
            cumulative += histogram[level];
            if (static_cast<double>(cumulative) / static_cast<double>(samples) > kMaxDarkFraction) {
                threshold = std::min(threshold, std::max(level - 1, 0));
                break;
            }
        }
    }
    return threshold;
}

// Each cell takes the trimmed mean of the non-zero thresholds within 3 cells of it.
void SmoothGrid(ThresholdGrid* grid) {
    uint8_t before[kGridCells * kGridCells];
    std::memcpy(before, grid->cells, sizeof before);
    int32_t values[49];
    for (int32_t cx = 0; cx < grid->nx; ++cx)
        for (int32_t cy = 0; cy < grid->ny; ++cy) {
            int32_t n = 0;
            for (int32_t i = std::max(cx - 3, 0); i <= std::min(cx + 3, grid->nx - 1); ++i)
                for (int32_t j = std::max(cy - 3, 0); j <= std::min(cy + 3, grid->ny - 1); ++j)
                    if (const uint8_t t = before[i * kGridCells + j]; t != 0)
                        values[n++] = t;
            if (n == 0)
                continue;
            std::sort(values, values + n);
            const auto from = static_cast<int32_t>(0.33333 * n + 0.5);
            const int32_t to = std::min(static_cast<int32_t>(0.66667 * n + 0.5), n - 1);
            int32_t sum = 0;
            for (int32_t k = from; k <= to; ++k)
                sum += values[k];
            const int32_t count = to - from + 1;
            grid->cells[cx * kGridCells + cy] = static_cast<uint8_t>((sum + count / 2) / count);
        }
}

// Column and row measures of how dark the strokes crossing them are: the lightest dark sample
// of every window, summed. The larger measure tells which way the strokes run.
int64_t StrokeMeasure(const GreyImage& image, const ThresholdGrid& grid, bool columns) {
    const Pixels p{image.pixels, image.rowBytes};
    const int32_t window = std::max(10 * image.width / 210, 1);
    const int32_t step = std::max(10 * image.width / 3360, 2);
    const int32_t lines = columns ? image.width : image.height;
    const int32_t span = columns ? image.height : image.width;
    int64_t total = 0;
    for (int32_t line = 1; line < lines - 1; line += 2) {
        for (int32_t start = 0; start < span - window; start += window) {
            const int32_t threshold = columns ? CellThreshold(image, grid, line, start)
                                              : CellThreshold(image, grid, start, line);
            int32_t lightestDark = 0;
            for (int32_t at = start; at < start + window; at += step) {
                const int32_t c = columns
                                      ? std::min({p(line - 1, at), p(line, at), p(line + 1, at)})
                                      : std::min({p(at, line - 1), p(at, line), p(at, line + 1)});
                if (c < threshold)
                    lightestDark = std::max(lightestDark, c);
            }
            total += lightestDark;
        }
    }
    return total;
}

// Whether every sample is pure black or pure white.
bool IsTwoLevelPage(const GreyImage& image) {
    for (int32_t y = 0; y < image.height; y += 2) {
        const uint8_t* row = image.pixels + int64_t{y} * image.rowBytes;
        for (int32_t x = 0; x < image.width; x += 2)
            if (row[x] != 0 && row[x] != 255)
                return false;
    }
    return true;
}

// A digest of the image's pixels: the edge thresholds a grid keeps are used again only for the
// very pixels they were measured on.
uint64_t PixelDigest(const GreyImage& image) {
    uint64_t digest =
        0x9E3779B97F4A7C15ull ^ (uint64_t(uint32_t(image.width)) << 32) ^ uint32_t(image.height);
    for (int32_t y = 0; y < image.height; ++y) {
        const uint8_t* row = image.pixels + int64_t{y} * image.rowBytes;
        uint64_t sum = 0;
        int32_t x = 0;
        for (; x + 8 <= image.width; x += 8) {
            uint64_t word;
            std::memcpy(&word, row + x, 8);
            sum = (sum ^ word) * 0x100000001B3ull + (sum >> 29);
        }
        for (; x < image.width; ++x)
            sum = (sum ^ row[x]) * 0x100000001B3ull;
        digest = (digest ^ sum) * 0xFF51AFD7ED558CCDull;
        digest ^= digest >> 33;
    }
    return digest;
}

} // namespace

bool SelectPageSprite(SpriteArea* area, const char* name, uint8_t** pixels, int32_t* rowBytes) {
    SpriteHeader* header = nullptr;
    if (Sprite_Select(area, name, &header) != nullptr)
        return false;
    *pixels = SpritePixels(area);
    *rowBytes = SpriteHeaderRowBytes(header);
    return true;
}

void GetLoadedImageInfo(SpriteArea* area, int32_t dpi, GreyImage* image) {
    SpriteInfo info{};
    Sprite_ReadInfo(area, SpriteHeaderOf(area)->name, &info);
    image->width = info.width;
    image->height = info.height;
    image->rowBytes = SpriteHeaderRowBytes(SpriteHeaderOf(area));
    image->dpi = dpi;
    image->pixels = SpritePixels(area);
    image->size = info.width * info.height;
}

void ComputeThresholdGrid(const GreyImage& image, ThresholdGrid* grid, bool refine) {
    const int32_t w = image.width;
    const int32_t h = image.height;

    // The white level: the grey that the lightest thousandth of the page reaches.
    int64_t histogram[256];
    SampleHistogram(image, 0, w, 0, h, histogram);
    const int64_t lightCount = int64_t{w / 2} * (h / 2) / 1000;
    int32_t white = 0;
    int64_t sum = 0;
    for (int32_t level = 255; level >= 0; --level) {
        sum += histogram[level];
        if (sum >= lightCount) {
            white = level;
            break;
        }
    }
    const EdgeContrast contrast(std::clamp(64 - (255 - white) / 2, 16, 32));

    int32_t nx = kGridCells;
    int32_t ny = kGridCells;
    if (h < w)
        ny = static_cast<int32_t>(128.0 * h / w + 0.5);
    else
        nx = static_cast<int32_t>(128.0 * w / h + 0.5);
    while (w / std::max(nx, 1) < 16 && nx > 32)
        nx -= 8;
    while (h / std::max(ny, 1) < 32 && ny > 32)
        ny -= 8;
    // A page many times taller than wide (or wider than tall) still has one cell across it.
    grid->nx = std::max(nx, 1);
    grid->ny = std::max(ny, 1);
    std::memset(grid->cells, 0, sizeof grid->cells);
    // The refined grid of the pixels the first grid was measured on (the usual order of a page's
    // conversion) takes the edge thresholds from there: they are most of the cost.
    const uint64_t digest = PixelDigest(image);
    const bool kept = grid->edgesKept && grid->edgeDigest == digest &&
                      grid->edgeWidth == image.width && grid->edgeHeight == image.height &&
                      grid->edgeNx == grid->nx && grid->edgeNy == grid->ny;

    const size_t capacity =
        static_cast<size_t>(std::max<int64_t>(int64_t{h / grid->ny} * (w / grid->nx), 1));
    std::vector<uint8_t> first(capacity);
    std::vector<uint8_t> second(capacity);
    std::vector<int32_t> profile;
    profile.reserve(kMaxRefinedCell + 2 * kStrokeReach);
    for (int32_t cx = 0; cx < grid->nx; ++cx) {
        const auto x0 = static_cast<int32_t>(int64_t{w} * cx / grid->nx);
        const auto x1 = static_cast<int32_t>(int64_t{w} * (cx + 1) / grid->nx);
        for (int32_t cy = 0; cy < grid->ny; ++cy) {
            const auto y0 = static_cast<int32_t>(int64_t{h} * cy / grid->ny);
            const auto y1 = static_cast<int32_t>(int64_t{h} * (cy + 1) / grid->ny);
            const int32_t cell = cx * kGridCells + cy;
            if (!kept)
                grid->edgeCells[cell] = static_cast<int16_t>(
                    EdgeThreshold(image, x0, x1, y0, y1, contrast, capacity, first, second));
            grid->cells[cell] = static_cast<uint8_t>(
                CellThreshold(image, x0, x1, y0, y1, grid->edgeCells[cell], refine, profile));
        }
    }
    grid->edgesKept = true;
    grid->edgeDigest = digest;
    grid->edgeWidth = image.width;
    grid->edgeHeight = image.height;
    grid->edgeNx = grid->nx;
    grid->edgeNy = grid->ny;
    SmoothGrid(grid);
}

int32_t PrepareGreyPage(GreyImage* image, ThresholdGrid* grid) {
    const int32_t w = image->width;
    const int32_t h = image->height;
    const Pixels p{image->pixels, image->rowBytes};

    // Stretch the grey range to 0..255.
    int32_t lo = 255;
    int32_t hi = 0;
    for (int32_t y = 0; y < h; y += 2)
        for (int32_t x = 0; x < w; x += 2) {
            lo = std::min(lo, p(x, y));
            hi = std::max(hi, p(x, y));
        }
    if (lo < hi && !(lo == 0 && hi == 255)) {
        uint8_t stretch[256];
        for (int32_t v = 0; v < 256; ++v) {
            const double s = std::min(255.0 / (hi - lo) * (v - lo) + 0.5, 255.0);
            stretch[v] = static_cast<uint8_t>(std::max(std::trunc(s), 0.0));
        }
        for (int32_t y = 0; y < h; ++y) {
            uint8_t* row = image->pixels + int64_t{y} * image->rowBytes;
            for (int32_t x = 0; x < w; ++x)
                row[x] = stretch[row[x]];
        }
    }
    ComputeThresholdGrid(*image, grid, false);
    SetStepProgress(20);

    // A page whose central half is mostly dark is a negative. Dark is below mid-grey of the
    // stretched range: the cell thresholds cannot tell, since no more than 40 % of a cell ever
    // falls below its threshold.
    int32_t result = 0;
    int64_t darkCount = 0;
    for (int32_t y = h / 4; y < 3 * h / 4; ++y)
        for (int32_t x = w / 4; x < 3 * w / 4; ++x)
            darkCount += p(x, y) < kMidGrey;
    if (darkCount >= int64_t{w} * h / 8) {
        for (int32_t y = 0; y < h; ++y) {
            uint8_t* row = image->pixels + int64_t{y} * image->rowBytes;
            for (int32_t x = 0; x < w; ++x)
                row[x] = static_cast<uint8_t>(255 - row[x]);
        }
        ComputeThresholdGrid(*image, grid, false);
        result |= kGreyPageInverted;
    }
    SetStepProgress(40);

    const int64_t columnMeasure = StrokeMeasure(*image, *grid, true);
    SetStepProgress(45);
    const int64_t rowMeasure = StrokeMeasure(*image, *grid, false);
    SetStepProgress(50);
    if (columnMeasure >= rowMeasure)
        return result;

    // Turn 90 degrees clockwise: new pixel (i, x) is old pixel (x, h - 1 - i).
    const int32_t newRowBytes = (h + 3) & ~3;
    const int64_t newSize = int64_t{newRowBytes} * w;
    auto* turned = static_cast<uint8_t*>(std::calloc(static_cast<size_t>(newSize), 1));
    if (turned == nullptr)
        return 0;
    constexpr int32_t kTile = 64; // keeps the column reads of the old image in cache
    for (int32_t x0 = 0; x0 < w; x0 += kTile)
        for (int32_t i0 = 0; i0 < h; i0 += kTile)
            for (int32_t x = x0; x < std::min(x0 + kTile, w); ++x) {
                uint8_t* out = turned + int64_t{x} * newRowBytes;
                for (int32_t i = i0; i < std::min(i0 + kTile, h); ++i)
                    out[i] = static_cast<uint8_t>(p(x, h - 1 - i));
            }
    image->width = h;
    image->height = w;
    image->rowBytes = newRowBytes;
    image->pixels = turned;
    image->size = static_cast<int32_t>(newSize);
    return result | kGreyPageTurned;
}

bool ThresholdToBlackAndWhite(const GreyImage& image, SpriteArea** out, ThresholdGrid* grid,
                              bool pdfPage) {
    const int32_t w = image.width;
    const int32_t h = image.height;
    bool singleThreshold = false;
    if (pdfPage) {
        // A rasterised page is clean: mostly pure white, so one threshold halfway to its
        // darkest grey serves the whole page.
        int64_t whiteCount = 0;
        int32_t darkest = 255;
        const Pixels p{image.pixels, image.rowBytes};
        for (int32_t y = 0; y < h; y += 2)
            for (int32_t x = 0; x < w; x += 2) {
                const int32_t v = p(x, y);
                if (v == 255)
                    ++whiteCount;
                else
                    darkest = std::min(darkest, v);
            }
        const int64_t samples = std::max<int64_t>(int64_t{w / 2} * (h / 2), 1);
        if (static_cast<double>(whiteCount) / static_cast<double>(samples) >= 0.8) {
            singleThreshold = true;
            std::memset(grid->cells, std::max(255 - (255 - darkest) / 2, 192), sizeof grid->cells);
        }
    }
    if (!singleThreshold && IsTwoLevelPage(image)) {
        // A black-and-white page stored with grey levels has no grey edges to measure a
        // threshold from; its own two levels say where the ink is.
        singleThreshold = true;
        std::memset(grid->cells, 128, sizeof grid->cells);
    }
    if (singleThreshold) {
        grid->nx = std::max(grid->nx, 1);
        grid->ny = std::max(grid->ny, 1);
    }
    if (!singleThreshold)
        ComputeThresholdGrid(image, grid, true);
    SetStepProgress(80);

    SpriteArea* area = NewPageSprite(w, h, kSpriteMode1Bit, kMsgNoMemoryToProcess);
    if (area == nullptr)
        return false;
    const int32_t outRowBytes = SpriteHeaderRowBytes(SpriteHeaderOf(area));
    uint8_t* outPixels = SpritePixels(area);
    // Each output byte takes the threshold of the cell holding its first pixel.
    const int32_t bytesPerRow = (w + 7) / 8;
    std::vector<int32_t> cellColumn(static_cast<size_t>(bytesPerRow));
    for (int32_t b = 0; b < bytesPerRow; ++b)
        cellColumn[static_cast<size_t>(b)] =
            static_cast<int32_t>(int64_t{8} * b * grid->nx / w) * kGridCells;
    for (int32_t y = 0; y < h; ++y) {
        const uint8_t* in = image.pixels + int64_t{y} * image.rowBytes;
        uint8_t* row = outPixels + int64_t{y} * outRowBytes;
        const uint8_t* cells = grid->cells + static_cast<int32_t>(int64_t{y} * grid->ny / h);
        for (int32_t b = 0; b < bytesPerRow; ++b) {
            const int32_t threshold = cells[cellColumn[static_cast<size_t>(b)]];
            const int32_t x = 8 * b;
            const int32_t n = std::min(8, w - x);
            uint32_t bits = 0;
            for (int32_t j = 0; j < n; ++j)
                bits |= static_cast<uint32_t>(in[x + j] < threshold) << j;
            row[b] = static_cast<uint8_t>(bits);
        }
    }
    SetStepProgress(90);
    *out = area;
    return true;
}

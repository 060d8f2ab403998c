/*
 * Turns a 0/1 glyph image into direction feature bytes through a chain of global arrays.
 * ResampleGlyphGrid fills FeatureGrid, SmoothFeatureGrid fills FeatureSmoothed,
 * AccumulateDirectionZones fills DirectionZones, and BuildFeatureBytes sums zone groups into the
 * fine, coarse and paired bytes. Each step reads what the one before wrote, so the steps run in
 * that order and for one glyph at a time. InitFeatureTables must run before accumulation or
 * FeatureDistance, as both read its tables.
 */
#include "engine/core/directional_features.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/core/engine_fault.h"
#include "engine/core/engine_state.h"
#include "engine/core/smoothing.h"

// Filled symmetrically, so the entry for magnitudes (a, b) equals the one for (b, a).
DirectionShare DirectionSplitTable[kDirectionTableSide * kDirectionTableStride];
// Rows are a prototype's penalty bytes; columns are the absolute difference from its mean byte.
uint8_t FeaturePenaltyTable[256][256];
uint8_t FeatureCompressTable[kFeatureCompressSize];
uint8_t FeatureGrid[kFeatureGridSize][kFeatureGridSize];
int32_t FeatureSmoothed[kFeatureSmoothedRows][kFeatureGridSize];
// Indexed by plane, then zone (row band * 8 + column band). Each word holds the diagonal share sum
// in its high 16 bits and the axis share sum in its low 16 bits.
uint32_t DirectionZones[4][64];

namespace {

constexpr int32_t kResampleShift = 22;
constexpr int32_t kDirectionMax = kDirectionTableSide - 1;

// The planes of the direction sums and which half of a zone word holds what.
enum : int32_t { kPlaneUp = 0, kPlaneDown = 1, kPlaneLeft = 2, kPlaneRight = 3 };

// Zone bands over the 30 x 30 zone cells: first cell of each band and the end of the last.
// Column bands 3 and 4 are empty, so their zones stay 0.
constexpr int32_t kRowBandStart[9] = {0, 6, 10, 12, 15, 18, 20, 24, 30};
constexpr int32_t kColumnBandStart[9] = {0, 7, 10, 15, 15, 15, 20, 23, 30};

// Groups of zone rows or columns: first and last band of each.
struct BandGroup {
    int32_t first;
    int32_t last;
};

// S(grid row, column), 0 outside grid rows 1..30 and columns 0..31.
int32_t Smoothed(int32_t gridRow, int32_t column) {
    // Only these bounds are needed because AccumulateZone asks only for columns c + 1 and c + 3
    // with c >= 0. Grid row 0, row 31 and column 32 read as 0, so border zones see a blank edge.
    if (gridRow < 1 || gridRow > kFeatureSmoothedRows || column > 31)
        return 0;
    return FeatureSmoothed[gridRow - 1][column];
}

int32_t ZoneHalf(uint32_t word, bool high) {
    return static_cast<int32_t>(high ? word >> 16 : word & 0xFFFF);
}

// Sums the half of one plane over every (row group, column group) pair, row group by row group.
void SumZoneGroups(int32_t* values, int32_t first, int32_t plane, bool high, const BandGroup* rows,
                   int32_t rowGroups, const BandGroup* columns, int32_t columnGroups) {
    int32_t k = first;
    for (int32_t rg = 0; rg < rowGroups; ++rg) {
        for (int32_t cg = 0; cg < columnGroups; ++cg) {
            int32_t sum = 0;
            for (int32_t r = rows[rg].first; r <= rows[rg].last; ++r)
                for (int32_t c = columns[cg].first; c <= columns[cg].last; ++c)
                    sum += ZoneHalf(DirectionZones[plane][r * 8 + c], high);
            values[k++] = sum;
        }
    }
}

constexpr BandGroup kFiveGroups[5] = {{0, 0}, {1, 2}, {3, 4}, {5, 6}, {7, 7}};
constexpr BandGroup kThreeGroups[3] = {{0, 1}, {2, 5}, {6, 7}};
// Column bands 3 and 4 are empty, so these four groups still cover every column.
constexpr BandGroup kFourColumnGroups[4] = {{0, 0}, {1, 2}, {5, 6}, {7, 7}};
constexpr BandGroup kTwoGroups[2] = {{0, 3}, {4, 7}};

} // namespace

void BuildDirectionTable() {
    std::memset(DirectionSplitTable, 0, sizeof DirectionSplitTable);
    for (int32_t i = 0; i <= kDirectionMax; ++i) {
        for (int32_t j = 0; j <= i; ++j) {
            // The (0, 0) entry stays zero from the memset, so a flat spot adds nothing.
            if (i == 0 && j == 0)
                continue;
            // g grows from 0 when j is 0 to its largest when j equals i, and h grows with the
            // length of (i, j). The first share falls and the second rises with g, and both scale
            // with h.
            double g = std::atan2(double(j), double(i)) / 0.785398164;
            double h = std::sqrt(double(i) * i + double(j) * j) / 318.19815;
            DirectionShare share{static_cast<uint8_t>(std::trunc((1.0 - g) * h * 255.0)),
                                 static_cast<uint8_t>(std::trunc(h * g * 255.0))};
            DirectionSplitTable[j * kDirectionTableStride + i] = share;
            DirectionSplitTable[i * kDirectionTableStride + j] = share;
        }
    }
}

void BuildPenaltyTable() {
    for (int32_t r = 0; r < 256; ++r) {
        // s widens with the row r. For small d the penalty grows with d; once d^4 passes 12100 *
        // s^4 it becomes a constant for that row.
        double s = std::sqrt((r / 2.0) * (r / 2.0) + 9.0);
        double s2 = s * s;
        for (int32_t d = 0; d < 256; ++d) {
            double d2 = double(d) * d;
            double d4 = d2 * d2;
            double e = d4 > 12100.0 * s2 * s2
                           ? std::log(s) + std::sqrt(12100.0) / 4.0
                           : std::log(s) + d2 / (2.0 * (d4 / (12100.0 * s2) + s2));
            // Eight times e, capped at 255.4 and rounded half up, so every entry fits in a byte.
            FeaturePenaltyTable[r][d] =
                static_cast<uint8_t>(std::floor(std::min(255.4, 8.0 * e) + 0.5));
        }
    }
}

void BuildCompressTable() {
    for (int32_t v = 0; v < kFeatureCompressSize; ++v) {
        // About v to the power 0.75, halved and rounded, then capped at 255. For example, v = 16
        // gives 4 and v = 256 gives 32.
        long rounded = std::lround(std::sqrt(std::sqrt(double(v))) * std::sqrt(double(v)) * 0.5);
        FeatureCompressTable[v] = static_cast<uint8_t>(std::min(255L, rounded));
    }
}

void InitFeatureTables() {
    BuildDirectionTable();
    BuildPenaltyTable();
    BuildCompressTable();
}

void ResampleGlyphGrid(const uint8_t* image, int32_t width, int32_t height, int32_t margin) {
    std::memset(FeatureGrid, 0, sizeof FeatureGrid);
    int64_t n = kFeatureGridSize - 2 * margin;
    int64_t w22 = int64_t{width} << kResampleShift;
    int64_t h22 = int64_t{height} << kResampleShift;
    // d is a cell's pitch in image pixels, c the centre of the first cell and t a third of the
    // pitch. Each cell samples its centre and one third of a pitch to either side, on both axes.
    int64_t dx = w22 / n, tx = w22 / (3 * n), cx = w22 / (2 * n);
    int64_t dy = h22 / n, ty = h22 / (3 * n), cy = h22 / (2 * n);
    for (int64_t k = 0; k < n; ++k) {
        int64_t rows[3] = {(cy + k * dy - ty) >> kResampleShift, (cy + k * dy) >> kResampleShift,
                           (cy + k * dy + ty) >> kResampleShift};
        for (int64_t l = 0; l < n; ++l) {
            int64_t columns[3] = {(cx + l * dx - tx) >> kResampleShift,
                                  (cx + l * dx) >> kResampleShift,
                                  (cx + l * dx + tx) >> kResampleShift};
            // Samples outside the image are skipped, so a 0/1 image gives sums of 0 to 9, and a
            // zero width or height leaves every cell 0. With width 26 and margin 3 the pitch is
            // one pixel, and all three columns of cell l fall on pixel l.
            int32_t sum = 0;
            for (int64_t row : rows) {
                if (row < 0 || row >= height)
                    continue;
                for (int64_t column : columns)
                    if (column >= 0 && column < width)
                        sum += image[row * width + column];
            }
            FeatureGrid[margin + k][margin + l] = static_cast<uint8_t>(sum);
        }
    }
}

void SmoothFeatureGrid() {
    SmoothFeatureMap(FeatureSmoothed, FeatureGrid);
}

void AccumulateZone(int32_t rowBand, int32_t firstRow, int32_t endRow, int32_t columnBand,
                    int32_t firstColumn, int32_t endColumn) {
    uint32_t low[4] = {};
    uint32_t high[4] = {};
    for (int32_t r = firstRow; r < endRow; ++r) {
        for (int32_t c = firstColumn; c < endColumn; ++c) {
            // a and b are the smoothed values two columns apart on row r; p and q are the same two
            // columns two rows lower.
            int32_t a = Smoothed(r, c + 1);
            int32_t b = Smoothed(r, c + 3);
            int32_t p = Smoothed(r + 2, c + 1);
            int32_t q = Smoothed(r + 2, c + 3);
            int32_t t = (a + b) - (p + q); // upper minus lower
            int32_t u = (a + p) - (b + q); // left minus right
            // Magnitudes are divided by 16 and capped at the table's last index. For example, t =
            // 40 and u = -100 give tm = 2 and um = 6, a horizontal edge.
            int32_t tm = std::min(std::abs(t) >> 4, kDirectionMax);
            int32_t um = std::min(std::abs(u) >> 4, kDirectionMax);
            DirectionShare share = DirectionSplitTable[um * kDirectionTableStride + tm];
            // Equal magnitudes go to the vertical axis.
            bool horizontal = um > tm;
            int32_t diagonalPlane;
            int32_t axisPlane;
            // The signs pick the quadrant. Its diagonal share goes to one plane and its axis share
            // to the plane of the dominant axis. In the example, t >= 0 and u < 0 file the
            // diagonal under up and the axis under right.
            if (t >= 0 && u >= 0) {
                diagonalPlane = kPlaneLeft; // up-left
                axisPlane = horizontal ? kPlaneLeft : kPlaneUp;
            } else if (t >= 0) {
                diagonalPlane = kPlaneUp; // up-right
                axisPlane = horizontal ? kPlaneRight : kPlaneUp;
            } else if (u < 0) {
                diagonalPlane = kPlaneRight; // down-right
                axisPlane = horizontal ? kPlaneRight : kPlaneDown;
            } else {
                diagonalPlane = kPlaneDown; // down-left
                axisPlane = horizontal ? kPlaneLeft : kPlaneDown;
            }
            high[diagonalPlane] += share.diagonal;
            low[axisPlane] += share.axis;
        }
    }
    // Every plane's word is rewritten, so nothing from an earlier glyph lingers. Each half keeps
    // only the low 16 bits of its sum.
    int32_t zone = rowBand * 8 + columnBand;
    for (int32_t plane = 0; plane < 4; ++plane)
        DirectionZones[plane][zone] = (high[plane] << 16) | (low[plane] & 0xFFFF);
}

void AccumulateZoneRow(int32_t band, int32_t firstRow, int32_t endRow) {
    for (int32_t c = 0; c < 8; ++c)
        AccumulateZone(band, firstRow, endRow, c, kColumnBandStart[c], kColumnBandStart[c + 1]);
}

void AccumulateDirectionZones() {
    for (int32_t r = 0; r < 8; ++r)
        AccumulateZoneRow(r, kRowBandStart[r], kRowBandStart[r + 1]);
}

// The 5 x 3, 3 x 4, 3 x 2 and 2 x 3 sums read the axis half, and the 3 x 3 and quadrant sums read
// the diagonal half. They write 15, 12, 9, 6, 6 and 4 values.
void SumZones5x3(int32_t* values, int32_t first, int32_t plane) {
    SumZoneGroups(values, first, plane, false, kFiveGroups, 5, kThreeGroups, 3);
}

void SumZones3x4(int32_t* values, int32_t first, int32_t plane) {
    SumZoneGroups(values, first, plane, false, kThreeGroups, 3, kFourColumnGroups, 4);
}

void SumZones3x3(int32_t* values, int32_t first, int32_t plane) {
    SumZoneGroups(values, first, plane, true, kThreeGroups, 3, kThreeGroups, 3);
}

void SumZones3x2(int32_t* values, int32_t first, int32_t plane) {
    SumZoneGroups(values, first, plane, false, kThreeGroups, 3, kTwoGroups, 2);
}

void SumZones2x3(int32_t* values, int32_t first, int32_t plane) {
    SumZoneGroups(values, first, plane, false, kTwoGroups, 2, kThreeGroups, 3);
}

void SumZoneQuadrants(int32_t* values, int32_t first, int32_t plane) {
    SumZoneGroups(values, first, plane, true, kTwoGroups, 2, kTwoGroups, 2);
}

void BuildFeatureBytes(uint8_t* fine, uint8_t* coarse, uint8_t* paired) {
    // Fine layout: up and down axis at 0 and 15, left and right axis at 30 and 42, then nine
    // diagonal values each for left, right, up and down from 54.
    int32_t f[90];
    SumZones5x3(f, 0, kPlaneUp);
    SumZones5x3(f, 15, kPlaneDown);
    SumZones3x4(f, 30, kPlaneLeft);
    SumZones3x4(f, 42, kPlaneRight);
    SumZones3x3(f, 54, kPlaneLeft);
    SumZones3x3(f, 63, kPlaneRight);
    SumZones3x3(f, 72, kPlaneUp);
    SumZones3x3(f, 81, kPlaneDown);
    for (int32_t k = 0; k < 90; ++k)
        fine[k] = f[k] < kFeatureCompressSize ? FeatureCompressTable[f[k]] : 255;
    if (coarse == nullptr)
        return;
    // Coarse layout: six axis values each for up, down, left and right at 0, 6, 12 and 18, then
    // four diagonal quadrants each for left, right, up and down from 24.
    int32_t g[40];
    SumZones3x2(g, 0, kPlaneUp);
    SumZones3x2(g, 6, kPlaneDown);
    SumZones2x3(g, 12, kPlaneLeft);
    SumZones2x3(g, 18, kPlaneRight);
    SumZoneQuadrants(g, 24, kPlaneLeft);
    SumZoneQuadrants(g, 28, kPlaneRight);
    SumZoneQuadrants(g, 32, kPlaneUp);
    SumZoneQuadrants(g, 36, kPlaneDown);
    for (int32_t k = 0; k < 40; ++k)
        coarse[k] = g[k] < 8160 ? static_cast<uint8_t>(g[k] / 32) : 255;
    if (paired == nullptr)
        return;
    // Up with down of one zone group, then left with right.
    for (int32_t i = 0; i < 6; ++i)
        paired[i] = static_cast<uint8_t>((coarse[i] + coarse[i + 6]) >> 1);
    // For example, paired[6] is (coarse[12] + coarse[18]) >> 1; each average rounds down and fits
    // in a byte.
    for (int32_t i = 6; i < 12; ++i)
        paired[i] = static_cast<uint8_t>((coarse[i + 6] + coarse[i + 12]) >> 1);
}

void ComputeDirectionalFeatures(uint8_t* fine, uint8_t* coarse, uint8_t* paired,
                                const uint8_t* image, int32_t width, int32_t height) {
    EngineCheck(width < kGlyphImageLimit && height < kGlyphImageLimit);
    EngineCheck(width >= 0 && height >= 0);
    // Margin 3 leaves a blank three-cell border around a 26 x 26 image of the glyph.
    ResampleGlyphGrid(image, width, height, 3);
    SmoothFeatureGrid();
    AccumulateDirectionZones();
    BuildFeatureBytes(fine, coarse, paired);
}

int32_t FeatureDistance(const uint8_t* features, const uint32_t* prototype, int32_t n) {
    EngineCheck((n & 1) == 0);
    int32_t sum = 0;
    for (int32_t i = 0; i < n / 2; ++i) {
        uint32_t w = prototype[i];
        // For the first feature, each word holds a mean byte in bits 0-7 and a penalty row in bits
        // 8-15; bits 16-31 hold the same for the second. For example, feature 10 against mean 14
        // reads column 4 of its row.
        int32_t first = std::abs(int32_t{features[2 * i]} - static_cast<int32_t>(w & 255));
        int32_t second =
            std::abs(int32_t{features[2 * i + 1]} - static_cast<int32_t>((w >> 16) & 255));
        sum += FeaturePenaltyTable[(w >> 8) & 255][first] + FeaturePenaltyTable[w >> 24][second];
    }
    return sum;
}

// The big-symbol stage's inner step: one glyph box sampled with SampleGridCells16 and scored
// against every group of a 60-group 8x16 template table. The goal is under 10 microseconds on
// one core, so that a dense page's template scan stays near 100 ms.

#include "recognition/driver/grid_features.h"
#include "recognition/driver/grid_offset_table.h"
#include "recognition/driver/grid_scoring.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

constexpr int32_t kGroups = 60;
constexpr int32_t kBoxWidth = 40;
constexpr int32_t kBoxHeight = 96;
constexpr int32_t kPageWidth = kGroups * kBoxWidth;
constexpr int32_t kPageHeight = kBoxHeight;

// A strip of 60 glyph-like shapes, one a box (ellipses of varied size and place, some with a
// stem), and a table whose group g is sampled from box g: a scanned box matches one group and
// differs from the others, as on a page.
struct Scan {
    std::vector<uint8_t> table = std::vector<uint8_t>(kGridOffsetTableBytes);
    int32_t wordsMinusOne = (kPageWidth + 31) / 32 - 1;
    std::vector<uint8_t> page;
    std::vector<uint8_t> templates = std::vector<uint8_t>(kGroups * 8 * kTemplate16Bytes, 0);

    explicit Scan(uint8_t mask) {
        FillGridOffsetTable(table.data());
        GridOffsetTable = table.data();
        const size_t rowBytes = static_cast<size_t>(wordsMinusOne + 1) * 4;
        page.assign(rowBytes * kPageHeight, 0);
        for (int32_t g = 0; g < kGroups; ++g) {
            const double cx = g * kBoxWidth + 8 + g % 5 * 6, cy = 20 + g % 7 * 9;
            const double rx = 5 + g % 4 * 3, ry = 6 + g % 6 * 4;
            for (int32_t y = 0; y < kPageHeight; ++y)
                for (int32_t x = g * kBoxWidth; x < (g + 1) * kBoxWidth; ++x) {
                    const double dx = (x - cx) / rx, dy = (y - cy) / ry;
                    const bool stem = g % 3 == 0 && x == static_cast<int32_t>(cx + rx) && y > cy;
                    if (dx * dx + dy * dy <= 1.0 || stem)
                        page[y * rowBytes + x / 8] |= static_cast<uint8_t>(1 << (x % 8));
                }
        }
        GridSamplingContext = {GridOffsetTable, kBoxWidth, kBoxHeight, wordsMinusOne};
        for (int32_t g = 0; g < kGroups; ++g) {
            uint8_t sample[2 + 64];
            SampleGridCells16(page.data(), g * kBoxWidth, 0, sample + 2);
            for (int32_t r = 0; r < 8; ++r) {
                uint8_t* record = templates.data() + (g * 8 + r) * kTemplate16Bytes;
                record[0] = static_cast<uint8_t>(g);
                record[kTemplateMaskByte] = mask;
                std::memcpy(record + 8, sample + 2, 64);
            }
        }
    }
};

void ScanBoxes(benchmark::State& state, uint8_t mask) {
    Scan scan(mask);
    int32_t g = 0;
    for (auto _ : state) {
        GridSamplingContext = {GridOffsetTable, kBoxWidth, kBoxHeight, scan.wordsMinusOne};
        uint8_t sample[2 + 64];
        SampleGridCells16(scan.page.data(), g * kBoxWidth + g % 3, 0, sample + 2);
        int32_t best = 0;
        for (int32_t group = 0; group < kGroups; ++group) {
            const int32_t score =
                BestPrototypeScore(sample, scan.templates.data() + group * 8 * kTemplate16Bytes);
            best = score > best ? score : best;
        }
        benchmark::DoNotOptimize(best);
        g = (g + 7) % kGroups;
    }
    GridOffsetTable = nullptr;
}

void BM_SampleAndScore60Groups(benchmark::State& state) {
    ScanBoxes(state, 0);
}
BENCHMARK(BM_SampleAndScore60Groups);

// Weight 95: the matching group is a near miss and tries its shifted copies too.
void BM_SampleAndScore60GroupsNearMiss(benchmark::State& state) {
    ScanBoxes(state, 0x50);
}
BENCHMARK(BM_SampleAndScore60GroupsNearMiss);

// The sampling alone, to tell it from the scoring.
void BM_SampleOnly(benchmark::State& state) {
    Scan scan(0);
    int32_t g = 0;
    for (auto _ : state) {
        GridSamplingContext = {GridOffsetTable, kBoxWidth, kBoxHeight, scan.wordsMinusOne};
        uint8_t sample[2 + 64];
        SampleGridCells16(scan.page.data(), g * kBoxWidth + g % 3, 0, sample + 2);
        benchmark::DoNotOptimize(sample);
        g = (g + 7) % kGroups;
    }
    GridOffsetTable = nullptr;
}
BENCHMARK(BM_SampleOnly);

} // namespace

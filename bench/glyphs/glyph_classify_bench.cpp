// The glyph classifier on one glyph against no class records (its features alone) and against
// 800, every one admitting the glyph's
// size, so that each is measured: the classifier's worst case on a page. The records are
// random prototypes over a fixed seed; the glyph a drawn sharp-like lattice 18 x 48 pixels on a
// 20-pixel stave space.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "engine/core/directional_features.h"
#include "engine/core/engine_arena.h"
#include "engine/core/engine_reset.h"
#include "engine/core/engine_state.h"
#include "engine/core/fixed_point.h"
#include "engine/core/page_bitmap.h"
#include "engine/symbols/engine_staves.h"
#include "engine/symbols/glyph_classes.h"
#include "engine/symbols/glyph_matching.h"

namespace {

constexpr int32_t kSpace = 20;
constexpr int32_t kWidth = 18;
constexpr int32_t kHeight = 48;

void BM_ClassifyGlyph(benchmark::State& state) {
    ArenaCreate();
    InitFixedPointTables();
    InitFeatureTables();
    std::vector<uint32_t> rows(size_t(1024 / 32) * 1024, 0);
    SetPageBitmap(rows.data(), 1024, 1024, 0);
    EngineStave& s = EngineStaves[EngineStaveCount++];
    AllocEngineStaveArrays(&s);
    s.lineCount = 5;
    s.staveSpace = kSpace * 1024;
    s.firstColumn = 0;
    s.endColumn = 1000;
    for (int32_t j = 0; j < kMaxStaveLines; ++j)
        for (int32_t c = 0; c < 1024; ++c)
            s.lines[j][c] = (600 + j * kSpace) * 1024;
    PageStaveSpace = kSpace * 1024;

    std::mt19937 random(20261214);
    std::vector<GlyphClassRecord> records(size_t(state.range(0)));
    const int32_t codes[] = {90, 91, 92, 150, 101, 61, 63, 71, 306, 402, 80, 40};
    for (size_t k = 0; k < records.size(); ++k) {
        GlyphClassRecord& r = records[k];
        r = {};
        r.words[10] = codes[k % std::size(codes)];
        for (int32_t w = 11; w < 58; ++w)
            r.words[w] = int32_t(random() & 0x3FFF3FFF);
        r.words[59] = 100000;
        r.words[61] = 100000;
    }
    GlyphClassRecords = records.data();
    GlyphClassRecordCount = int32_t(records.size());

    std::vector<uint8_t> glyph(size_t(kWidth) * kHeight, 0);
    for (int32_t y = 0; y < kHeight; ++y)
        for (int32_t x = 0; x < kWidth; ++x)
            glyph[size_t(y) * kWidth + x] =
                (x >= 3 && x < 6) || (x >= 12 && x < 15) || (y % 16 >= 14) ? 1 : 0;
    const EngineBox box = {300, 500, 300 + kWidth, 500 + kHeight};
    for (auto _ : state) {
        int32_t anchor = 0;
        benchmark::DoNotOptimize(ClassifyGlyph(glyph.data(), box, &anchor));
    }
    GlyphClassRecords = nullptr;
    GlyphClassRecordCount = 0;
    ResetEngine();
}
BENCHMARK(BM_ClassifyGlyph)->Arg(0)->Arg(kMaxGlyphClassRecords)->Unit(benchmark::kMicrosecond);

} // namespace

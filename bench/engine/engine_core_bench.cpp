// Benchmarks of the engine's page-wide core services on synthetic A4 pages.

#include <benchmark/benchmark.h>

#include <vector>

#include "bench/engine/synthetic_page.h"
#include "engine/core/blobs.h"
#include "engine/core/engine_arena.h"
#include "engine/core/engine_reset.h"
#include "engine/core/engine_state.h"
#include "engine/core/page_bitmap.h"
#include "engine/core/smoothing.h"
#include "engine/core/vertical_segments.h"

namespace {

const SyntheticPage& PageAt(int32_t dpi) {
    static const SyntheticPage page300 = MakeSyntheticPage(300);
    static const SyntheticPage page600 = MakeSyntheticPage(600);
    return dpi == 600 ? page600 : page300;
}

// Installing a page collects all its vertical segments.
void BM_SetPageBitmap(benchmark::State& state) {
    const SyntheticPage& page = PageAt(static_cast<int32_t>(state.range(0)));
    ArenaCreate();
    for (auto _ : state) {
        SetPageBitmap(page.rows.data(), page.width, page.height, 0);
        benchmark::DoNotOptimize(VerticalSegmentCount);
        state.PauseTiming();
        state.counters["segments"] = VerticalSegmentCount;
        FreeVerticalSegments();
        FreePageBitmap();
        state.ResumeTiming();
    }
    ResetEngine();
}
BENCHMARK(BM_SetPageBitmap)->Arg(300)->Arg(600)->Unit(benchmark::kMillisecond);

// The first blob stage of the pipeline on an installed page.
void BM_ExtractPageBlobs(benchmark::State& state) {
    const SyntheticPage& page = PageAt(static_cast<int32_t>(state.range(0)));
    ArenaCreate();
    SetPageBitmap(page.rows.data(), page.width, page.height, 0);
    PageStaveSpace = page.staveSpace * 1024;
    int32_t blobs = 0;
    for (auto _ : state) {
        ExtractPageBlobs();
        blobs = GetBlobCount();
        FreeBlobs();
    }
    state.counters["blobs"] = blobs;
    ResetEngine();
}
BENCHMARK(BM_ExtractPageBlobs)->Arg(300)->Arg(600)->Unit(benchmark::kMillisecond);

// Wide smoothing of a page-height profile, as the stave search smooths row histograms.
void BM_GaussianSmoothWide(benchmark::State& state) {
    const SyntheticPage& page = PageAt(300);
    std::vector<int32_t> source(page.height);
    for (int32_t r = 0; r < page.height; ++r)
        source[r] = (r * 7919) % 2000 + (r % 83 == 0 ? 500000 : 0);
    std::vector<int32_t> profile(page.height);
    ArenaCreate();
    double sigma = static_cast<double>(state.range(0));
    for (auto _ : state) {
        profile = source;
        GaussianSmoothWide(profile.data(), page.height, sigma, 1);
        benchmark::DoNotOptimize(profile.data());
    }
    ResetEngine();
}
BENCHMARK(BM_GaussianSmoothWide)->Arg(12)->Arg(60)->Arg(200)->Unit(benchmark::kMicrosecond);

// What a page costs before and after its stages: the arena made and dropped, with (1) or
// without (0) a page installed in between.
void BM_EngineCycle(benchmark::State& state) {
    const SyntheticPage& page = PageAt(300);
    for (auto _ : state) {
        ArenaCreate();
        if (state.range(0) > 0)
            SetPageBitmap(page.rows.data(), page.width, page.height, 0);
        ResetEngine();
    }
}
BENCHMARK(BM_EngineCycle)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

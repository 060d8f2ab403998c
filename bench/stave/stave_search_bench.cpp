// The stave search on an A4 page at 300 dpi: a LilyPond-engraved piano page when the build has
// rendered one, else a page drawn here with eight staves and notes. Each iteration installs the
// page (which collects its vertical segments) and runs the whole search, as the stave location
// does.

#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/engine_arena.h"
#include "engine/core/engine_reset.h"
#include "engine/core/page_bitmap.h"
#include "engine/symbols/engine_staves.h"
#include "engine/pipeline/stave_search_entry.h"
#include "tests/engine/symbols/stave_test_pages.h"

using namespace stave_test;

namespace {

TestPage DrawnA4Page() {
    TestPage page = BlankPage(2480, 3508);
    for (int32_t i = 0; i < 8; ++i) {
        DrawnStave s;
        s.top = 250 + i * 12 * 20.8;
        s.space = 20.8;
        s.left = 200;
        s.right = page.width - 200;
        DrawStaveLines(page, s);
        DrawNotes(page, s, 17 + i);
    }
    return page;
}

TestPage BenchPage(const char* score) {
    TestPage page;
#ifdef SG_STAVE_PAGES
    if (LoadPbmPage(std::string(SG_STAVE_PAGES) + "/" + score + "-300.pbm", page))
        return page;
#endif
    (void)score;
    return DrawnA4Page();
}

void SearchPage(benchmark::State& state, const TestPage& page) {
    int32_t staves = 0;
    for (auto _ : state) {
        ArenaCreate();
        SetPageBitmap(page.Rows(), page.width, page.height, 0);
        benchmark::DoNotOptimize(RunStaveSearch(nullptr));
        staves = GetEngineStaveCount();
        ResetStaveSearch();
        ResetEngine();
    }
    state.counters["staves"] = staves;
}

void BM_StaveSearchEngravedPiano(benchmark::State& state) {
    static const TestPage page = BenchPage("grand_staff");
    SearchPage(state, page);
}
BENCHMARK(BM_StaveSearchEngravedPiano)->Unit(benchmark::kMillisecond);

void BM_StaveSearchEngravedQuartet(benchmark::State& state) {
    static const TestPage page = BenchPage("quartet");
    SearchPage(state, page);
}
BENCHMARK(BM_StaveSearchEngravedQuartet)->Unit(benchmark::kMillisecond);

void BM_StaveSearchDrawn(benchmark::State& state) {
    static const TestPage page = DrawnA4Page();
    SearchPage(state, page);
}
BENCHMARK(BM_StaveSearchDrawn)->Unit(benchmark::kMillisecond);

} // namespace

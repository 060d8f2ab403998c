// The object stages of the page pipeline on a dense LilyPond-engraved A4 piano page at 300 dpi
// (when the build has rendered one; the benchmarks report an error otherwise). The page is
// installed and its staves found once per benchmark; each iteration then runs one stage on a
// fresh object index, with the page bitmap put back after stages that erase pixels.

#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/engine_arena.h"
#include "engine/core/engine_reset.h"
#include "engine/core/object_index.h"
#include "engine/core/page_bitmap.h"
#include "engine/core/blobs.h"
#include "engine/core/directional_features.h"
#include "engine/pipeline/hairpin_candidates.h"
#include "engine/symbols/band_objects.h"
#include "engine/symbols/barline_candidates.h"
#include "engine/symbols/engine_staves.h"
#include "engine/symbols/notehead_objects.h"
#include "engine/symbols/run_objects.h"
#include "engine/symbols/short_lines.h"
#include "engine/symbols/stave_line_removal.h"
#include "engine/symbols/stave_scaling.h"
#include "engine/pipeline/stave_search_entry.h"
#include "tests/engine/symbols/stave_test_pages.h"

using namespace stave_test;

namespace {

// The engine with the dense page installed and the stages before the object modules run;
// released at the end of the benchmark.
class PreparedPage {
public:
    explicit PreparedPage(benchmark::State& state) {
        static TestPage page;
#ifdef SG_STAVE_PAGES
        if (page.width == 0)
            LoadPbmPage(std::string(SG_STAVE_PAGES) + "/grand_staff-300.pbm", page);
#endif
        if (page.width == 0) {
            state.SkipWithError("no engraved page (the build makes it with lilypond and gs)");
            return;
        }
        ArenaCreate();
        SetPageBitmap(page.Rows(), page.width, page.height, 0);
        if (RunStaveSearch(nullptr) != kStaveSearchFound) {
            state.SkipWithError("the stave search failed");
            return;
        }
        ComputePageSkew();
        CheckStaveColumns();
        ready_ = true;
    }
    ~PreparedPage() {
        ClearShortLines();
        FreeBands();
        ResetRunObjects();
        FreeNoteheads();
        ResetStaveSearch();
        ResetEngine();
    }
    bool Ready() const {
        return ready_;
    }

private:
    bool ready_ = false;
};

// A fresh object index for the next run of a stage.
void RenewObjectIndex() {
    FreeObjectIndex();
    BuildObjectIndex();
}

// Runs a stage that enters its objects into the object index, on a fresh index each time, and
// reports the number of objects it made.
void RunIndexedStage(benchmark::State& state, void (*stage)(), const char* counter,
                     int32_t (*count)()) {
    PreparedPage prepared(state);
    if (!prepared.Ready())
        return;
    for (auto _ : state) {
        state.PauseTiming();
        RenewObjectIndex();
        state.ResumeTiming();
        stage();
    }
    state.counters[counter] = count();
}

void BM_ShortLines(benchmark::State& state) {
    RunIndexedStage(state, FindShortHorizontalLines, "lines", GetShortLineCount);
}
BENCHMARK(BM_ShortLines)->Unit(benchmark::kMillisecond);

void BM_BarlineCandidates(benchmark::State& state) {
    RunIndexedStage(state, FindBarlineCandidates, "candidates",
                    [] { return BarlineCandidates.count; });
}
BENCHMARK(BM_BarlineCandidates)->Unit(benchmark::kMillisecond);

void BM_RunObjects(benchmark::State& state) {
    RunIndexedStage(state, FindRunObjects, "runs", [] { return RunObjects.count; });
}
BENCHMARK(BM_RunObjects)->Unit(benchmark::kMillisecond);

// The notehead search and the check of every candidate against one blank prototype per head
// type (the learned ones are not trained yet), after the ledger lines, as on the page.
void BM_Noteheads(benchmark::State& state) {
    PreparedPage prepared(state);
    if (!prepared.Ready())
        return;
    InitFeatureTables();
    NoteheadPrototype prototypes[kHeadTypeCount] = {};
    for (int32_t t = 0; t < kHeadTypeCount; ++t)
        prototypes[t].words[0] = kHeadTypes[t];
    NoteheadPrototypes = {prototypes, kHeadTypeCount};
    BuildObjectIndex();
    FindShortHorizontalLines();
    for (auto _ : state) {
        state.PauseTiming();
        RenewObjectIndex();
        state.ResumeTiming();
        FindNoteheads();
    }
    state.counters["kept"] = NoteheadSearch.lists[0].count + NoteheadSearch.lists[1].count +
                             NoteheadSearch.lists[2].count + NoteheadSearch.lists[3].count;
    NoteheadPrototypes = {};
}
BENCHMARK(BM_Noteheads)->Unit(benchmark::kMillisecond);

void BM_Bands(benchmark::State& state) {
    RunIndexedStage(state, FindBands, "bands", [] { return BandObjects.count; });
}
BENCHMARK(BM_Bands)->Unit(benchmark::kMillisecond);

// The hairpin test over the page's blobs (taken once, as the pipeline's blob stage does).
void BM_Hairpins(benchmark::State& state) {
    PreparedPage prepared(state);
    if (!prepared.Ready())
        return;
    ExtractPageBlobs();
    for (auto _ : state)
        FindHairpins();
    state.counters["blobs"] = GetBlobCount();
    state.counters["hairpins"] = HairpinCandidates.count;
}
BENCHMARK(BM_Hairpins)->Unit(benchmark::kMillisecond);

void BM_StaveLineRemoval(benchmark::State& state) {
    PreparedPage prepared(state);
    if (!prepared.Ready())
        return;
    for (auto _ : state) {
        state.PauseTiming();
        SavePageBitmap();
        state.ResumeTiming();
        RemoveStaveLines();
        state.PauseTiming();
        RestorePageBitmap();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StaveLineRemoval)->Unit(benchmark::kMillisecond);

} // namespace

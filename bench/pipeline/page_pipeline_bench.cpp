// The engine's page road on a 300 dpi A4 page of twelve staves: the driver's staves set up and
// the page pipeline run (with the stages built so far), and the finishing of a long bar whose
// chords arrive in reverse order, the worst case of the bar's entry sort.

#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/engine_arena.h"
#include "engine/core/engine_reset.h"
#include "engine/core/page_bitmap.h"
#include "engine/pipeline/engine_entry.h"
#include "engine/pipeline/page_pipeline.h"
#include "engine/pipeline/recognition_staves.h"
#include "engine/result/result_builder.h"
#include "engine/result/result_records.h"
#include "tests/engine/symbols/stave_test_pages.h"

namespace {

constexpr int32_t kPageWidth = 2480;
constexpr int32_t kPageHeight = 3508;
constexpr int32_t kStaves = 12;

// The page is stored with the flat stave records and line samples that SetupRecognitionStaves
// reads for kStaves staves.
struct DrivenPage {
    stave_test::TestPage page;
    std::vector<int16_t> records;
    std::vector<int16_t> samples;
};

const DrivenPage& A4Page() {
    static const DrivenPage driven = [] {
        DrivenPage d;
        d.page = stave_test::BlankPage(kPageWidth, kPageHeight);
        for (int32_t i = 0; i < kStaves; ++i) {
            stave_test::DrawnStave s;
            // Staves start 260 rows apart, from row 300 for stave 0 to row 3160 for stave 11.
            s.top = 300 + 260 * i;
            s.space = 24;
            s.thickness = 3;
            s.left = 200;
            s.right = 2300;
            stave_test::DrawStaveLines(d.page, s);
            stave_test::DrawNotes(d.page, s, 11 + i);
            // Each stave adds kStaveRecordFields values to one flat array, so stave i's record
            // begins at i × kStaveRecordFields.
            std::vector<int16_t> record(kStaveRecordFields, 0);
            const int32_t top = int32_t(s.LineCentre(0));
            record[kRecordLeft] = int16_t(s.left);
            record[kRecordRight] = int16_t(s.right);
            record[kRecordTop] = int16_t(top);
            record[kRecordLineCount] = 5;
            // Pairs the staves into groups 0, 0, 1, 1, … 5, 5.
            record[kRecordGroup] = int16_t(i / 2);
            d.records.insert(d.records.end(), record.begin(), record.end());
            for (int32_t j = 0; j < kDriverLinesPerStave; ++j)
                for (int32_t k = 0; k < kDriverLineSamples; ++k)
                    d.samples.push_back(j < 5 ? int16_t(int32_t(s.LineCentre(j)) - top) : 0);
        }
        return d;
    }();
    return driven;
}

// Order: cleanup is registered, then the arena, then the bitmap, and then the staves, which are
// set up over that bitmap.
void StartPage(const DrivenPage& d) {
    RegisterEngineCleanup();
    ArenaCreate();
    SetPageBitmap(d.page.Rows(), d.page.width, d.page.height, 0);
    SetupRecognitionStaves(d.records.data(), d.samples.data(), kStaves);
}

// Times the whole start of a page together with the ResetEngine that undoes it.
void BM_SetupRecognitionStaves(benchmark::State& state) {
    const DrivenPage& d = A4Page();
    for (auto _ : state) {
        StartPage(d);
        ResetEngine();
    }
}
BENCHMARK(BM_SetupRecognitionStaves)->Unit(benchmark::kMillisecond);

void BM_RecognisePage(benchmark::State& state) {
    const DrivenPage& d = A4Page();
    for (auto _ : state) {
        // Only RecognisePage is timed. Both the setup and the reset stay outside the timing.
        state.PauseTiming();
        StartPage(d);
        state.ResumeTiming();
        benchmark::DoNotOptimize(RecognisePage(kRecognitionProgressFactor));
        state.PauseTiming();
        ResetEngine();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_RecognisePage)->Unit(benchmark::kMillisecond);

void BM_FinishReversedBar(benchmark::State& state) {
    const DrivenPage& d = A4Page();
    // The page and staves are set up once. Only the result structures are rebuilt in each
    // iteration.
    StartPage(d);
    const int32_t chords = int32_t(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        FreePageResult();
        CreatePageResult();
        AddResultPage("bench");
        AddResultBar(0, 0);
        ResultBar* bar = LastResultBar(0, 0);
        // Chords are added right to left, at column 210 + 20k. With 16 chords the first sits at
        // 530 and the last at 230, and with 100 chords they run from 2210 to 230. All of them lie
        // left of the barline at column 2290.
        for (int32_t k = chords; k > 0; --k) {
            ResultChord chord = InitResultChord();
            chord.stemTopRow = 280;
            chord.stemBottomRow = 360;
            chord.stemTopColumn = chord.stemBottomColumn = 210 + 20 * k;
            AddResultChordEntry(bar, chord, 0);
        }
        AddResultBarline(0, 0, {kBarlineSingle, 2290, 2090, 2092, 0}, 2289, 2292);
        state.ResumeTiming();
        // Only finishing the bar is timed, with the chord entries still in reverse column order.
        FinishResultBar(0, 0);
    }
    ResetEngine();
}
BENCHMARK(BM_FinishReversedBar)->Arg(16)->Arg(100)->Unit(benchmark::kMicrosecond);

} // namespace

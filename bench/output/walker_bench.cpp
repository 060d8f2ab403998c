// Walking and indexing a whole score: the bar index over every staff, then each staff walked to
// its end with its time-signature queue. Scores of 10 to 100 pages of 8 staves; the time should
// grow in proportion to the length (every chord is fitted on a copy of the walker's clock, and
// look-ahead readers copy the open states).

#include "bench/output/bench_score.h"
#include "output/walker/bar_index.h"
#include "output/walker/walker.h"
#include "score/score_state.h"

#include <benchmark/benchmark.h>

namespace {

// Reads a staff to its end.
struct WholeStaff : CSGReader {
    int32_t chords = 0;
    void OnChord(const ChordEvent& c) override {
        ++chords;
        CSGReader::OnChord(c);
    }
    void OnBarEnd() override {}
    void OnPageEnd() override {}
};

void WalkAndIndex(benchmark::State& state) {
    MakeScore(static_cast<int32_t>(state.range(0)));
    for (auto _ : state) {
        CSGReaderIndexer index;
        index.BuildIndex();
        int32_t chords = 0;
        for (int32_t slot = 1; slot <= kStaves; ++slot) {
            WholeStaff walker;
            walker.BeginRead(index.QueueForStaff(slot));
            walker.SetStream(ScoreStreams[slot], slot);
            walker.Read(0);
            chords += walker.chords;
        }
        benchmark::DoNotOptimize(chords);
    }
    state.SetComplexityN(state.range(0));
}

// The same as a writer walks it: beams, tuplets and slurs are counted and measured ahead.
struct WritingStaff : WholeStaff {
    bool IsWriter() const override { return true; }
};

void WalkAsWriter(benchmark::State& state) {
    MakeScore(static_cast<int32_t>(state.range(0)));
    for (auto _ : state) {
        for (int32_t slot = 1; slot <= kStaves; ++slot) {
            WritingStaff walker;
            walker.BeginRead(TimeSignatureQueue());
            walker.SetStream(ScoreStreams[slot], slot);
            walker.Read(0);
            benchmark::DoNotOptimize(walker.chords);
        }
    }
    state.SetComplexityN(state.range(0));
}

} // namespace

// Scores of 10, 25, 50 and 100 pages; the fit says how the time grows with the length.
#define SG_SCORE_LENGTHS                                                                           \
    Arg(10)->Arg(25)->Arg(50)->Arg(100)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond)
BENCHMARK(WalkAndIndex)->SG_SCORE_LENGTHS;
BENCHMARK(WalkAsWriter)->SG_SCORE_LENGTHS;

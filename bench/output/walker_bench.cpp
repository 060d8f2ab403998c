// Walking and indexing a whole score: the bar index over every staff, then each staff walked to
// its end with its time-signature queue. Scores of 10 to 100 pages of 8 staves; the time should
// grow in proportion to the length (every chord is fitted on a copy of the walker's clock, and
// look-ahead readers copy the open states).

#include "output/walker/bar_index.h"
#include "output/walker/walker.h"
#include "score/score_state.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr int32_t kStaves = 8;

void Put(std::vector<uint8_t>& s, std::initializer_list<uint8_t> bytes) {
    s.insert(s.end(), bytes.begin(), bytes.end());
}

// One page of a staff: five rows of four 4/4 bars, each bar a beamed group of four eighths, a
// triplet of eighths, and a slur over a quarter.
void AppendPage(std::vector<uint8_t>& s) {
    for (int32_t row = 0; row < 5; ++row) {
        for (int32_t bar = 0; bar < 4; ++bar) {
            Put(s, {0x0C, 4 << 2, 0, 0, 0xC0, 14});
            for (int32_t i = 0; i < 3; ++i)
                Put(s, {0x0C, 4 << 2, 0, 0, 0x40, static_cast<uint8_t>(13 + i)});
            Put(s, {0x06, 32, 0, 3, 15});
            for (int32_t i = 0; i < 3; ++i)
                Put(s, {0x0C, 4 << 2, 0, 0, 0, static_cast<uint8_t>(12 + i)});
            Put(s, {0x0E, 32, 0, 0, 0});
            Put(s, {0x0C, 5 << 2, 0, 0, 0, 16});
            Put(s, {0x00, 0x03, 0x80});
        }
        Put(s, {0x80});
    }
    Put(s, {0x88});
}

void MakeScore(int32_t pages) {
    StreamVersion = kCurrentStreamVersion;
    StaffCount = kStaves + 1;
    for (int32_t slot = 0; slot <= kStaves; ++slot) {
        std::vector<uint8_t> s;
        if (slot == 0) {
            for (int32_t p = 0; p < pages; ++p)
                Put(s, {0x88});
        } else {
            Put(s, {0x09, 0}); // treble clef
            Put(s, {4 << 3 | 3, 5});
            for (int32_t p = 0; p < pages; ++p)
                AppendPage(s);
        }
        Put(s, {0x90});
        std::free(ScoreStreams[slot]);
        ScoreStreams[slot] = static_cast<uint8_t*>(std::malloc(s.size()));
        std::memcpy(ScoreStreams[slot], s.data(), s.size());
        ScoreStreamLengths[slot] = static_cast<int32_t>(s.size());
        StaffProperties[slot].lineCount = 5;
    }
}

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

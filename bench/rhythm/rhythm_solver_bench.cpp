// The rhythm solver over a page of bars as recognition leaves them: most bars fit, others miss a
// dot, hide a triplet, hold two voices or carry a stray note, as a dense piano page does.
#include <benchmark/benchmark.h>

#include "platform/settings_groups.h"
#include "recognition/interpret/rhythm_solver.h"
#include "recognition/interpret/rhythm_write_back.h"
#include "score/score_record.h"

#include <cstdint>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Duration codes as they are packed into a chord's second byte by Chord.
constexpr int kEighth = 4, kQuarter = 5, kHalf = 6, kWhole = 7;

// Appends a six-byte chord. The second byte holds dots in bits 6 to 7, the code in bits 2 to 5 and
// sameTime in bit 0. The fifth byte sets 0x80 for the first chord of a beam, 0x40 for beamed and
// 0x20 for a down stem. For example, Chord(bar, kQuarter) makes 0x0C, 20, 0, 0, 0, 16.
void Chord(Bytes& bar, int code, int dots = 0, bool beamed = false, bool beamFirst = false,
           bool stemDown = false, bool sameTime = false, uint8_t head = 16) {
    bar.insert(
        bar.end(),
        {uint8_t{0x0C}, static_cast<uint8_t>(dots << 6 | code << 2 | sameTime), 0, 0,
         static_cast<uint8_t>((beamed ? 0x40 : 0) | (beamFirst ? 0x80 : 0) | (stemDown ? 0x20 : 0)),
         head});
}

// Only the first chord of the group is marked as the beam's start.
void Beam(Bytes& bar, int n, int code = kEighth) {
    for (int i = 0; i < n; ++i)
        Chord(bar, code, 0, true, i == 0);
}

// The bars of one staff of a 4/4 page, in reading order; a twelfth of them do not fit.
std::vector<Bytes> PageOfBars() {
    std::vector<Bytes> bars;
    for (int system = 0; system < 12; ++system)
        for (int staff = 0; staff < 2; ++staff)
            for (int b = 0; b < 4; ++b) {
                Bytes bar;
                // The index runs from 0 to 95 in order, so each of the twelve cases comes up eight
                // times: cases 0 to 3 make 32 bars and the default makes 64.
                switch ((system * 8 + staff * 4 + b) % 12) {
                case 0: // a missed dot
                    Chord(bar, kQuarter);
                    Chord(bar, kEighth);
                    Chord(bar, kHalf);
                    Beam(bar, 2);
                    break;
                case 1: // an unmarked triplet
                    Beam(bar, 3);
                    Chord(bar, kQuarter);
                    Chord(bar, kHalf);
                    break;
                case 2: // two voices
                    Chord(bar, kHalf);
                    // The down-stemmed quarters with sameTime set and head 9 form the second
                    // voice.
                    Chord(bar, kQuarter, 0, false, false, true, true, 9);
                    Chord(bar, kQuarter, 0, false, false, true, false, 9);
                    Chord(bar, kHalf);
                    Chord(bar, kHalf, 0, false, false, true, true, 9);
                    break;
                case 3: // a stray whole note
                    for (int q = 0; q < 4; ++q)
                        Chord(bar, kQuarter);
                    Chord(bar, kWhole);
                    break;
                // Four beamed eighths and two quarters.
                default: // a bar that fits
                    Beam(bar, 4);
                    Chord(bar, kQuarter);
                    Chord(bar, kQuarter);
                    break;
                }
                bars.push_back(bar);
            }
    return bars;
}

void BM_SolvePageOfBars(benchmark::State& state) {
    GeneralSettings.advancedCorrection = true;
    RecognitionPageRecord.resolution = 300;
    RecognitionPageRecord.anchorCount = 0;
    const std::vector<Bytes> bars = PageOfBars();
    std::vector<Bytes> buffers;
    // Each working buffer is padded by BarRewriteGrowthBound beyond the bar's own bytes, giving
    // the solver room to rewrite the bar in place.
    for (const Bytes& bar : bars) {
        Bytes buffer = bar;
        buffer.resize(bar.size() + static_cast<size_t>(BarRewriteGrowthBound(
                                       bar.data(), 0, static_cast<int32_t>(bar.size()))));
        buffers.push_back(buffer);
    }
    for (auto _ : state) {
        int64_t total = 0;
        for (size_t i = 0; i < bars.size(); ++i) {
            // Restores the bar's original bytes before each solve. Padding bytes past the bar are
            // not reset.
            std::copy(bars[i].begin(), bars[i].end(), buffers[i].begin());
            total += SolveBarRhythm(buffers[i].data(), static_cast<int32_t>(bars[i].size()),
                                    static_cast<int32_t>(buffers[i].size()), -1, 4, 5, 1);
        }
        benchmark::DoNotOptimize(total);
    }
    // Items are counted as bars, 96 per iteration.
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(bars.size()));
}
BENCHMARK(BM_SolvePageOfBars)->Unit(benchmark::kMillisecond);

void BM_EvaluatePageOfBars(benchmark::State& state) {
    const std::vector<Bytes> bars = PageOfBars();
    // One events structure is reused for every bar. BuildRhythmEvents fills it again for each bar
    // before it is evaluated.
    static RhythmBar events;
    for (auto _ : state) {
        int32_t ends[4], count = 0;
        for (const Bytes& bar : bars) {
            BuildRhythmEvents(bar.data(), 0, static_cast<int32_t>(bar.size()), -1, events);
            EvaluateBarRhythm(events, 4, 5, ends, &count, 1);
        }
        benchmark::DoNotOptimize(ends);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(bars.size()));
}
BENCHMARK(BM_EvaluatePageOfBars)->Unit(benchmark::kMillisecond);

} // namespace

// The MusicXML export of a whole score, document built in memory: the time should grow in
// proportion to the score's length (about a second at most for 100 pages of 8 staves).

#include "bench/output/bench_score.h"
#include "output/musicxml/musicxml_export.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

void ExportDocument(benchmark::State& state) {
    MakeScore(static_cast<int32_t>(state.range(0)));
    size_t bytes = 0;
    for (auto _ : state) {
        std::string document = BuildMusicXmlDocument();
        bytes = document.size();
        benchmark::DoNotOptimize(document.data());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
    state.SetComplexityN(state.range(0));
}

} // namespace

BENCHMARK(ExportDocument)
    ->Arg(10)
    ->Arg(25)
    ->Arg(50)
    ->Arg(100)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

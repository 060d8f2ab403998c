// Page intake on real engraved pages: LilyPond's piano piece (dense, twelve staves) and string
// quartet (twelve staves in three systems), A4 at 300 dpi, each as a clean group-4 TIFF and as a
// scan-like grey TIFF (turned 0.6 degrees, uneven light, soft edges, noise). For each page the
// three steps a user waits on: loading the file, preparing the page, the stave search.
//
// Each benchmark also reports its time as a multiple of one pass over the prepared page's words
// measured in the same run ("passes"), its goal and whether it is met, and the most memory the
// step took beyond what was in use before it, as a multiple of the size of the image the step
// reads ("memory_x_image": the loaded image for loading and preparation, the 1-bit page for the
// stave search). Run: build/native/engine/symbols/bench_intake

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>

#include "engine/core/engine_arena.h"
#include "engine/core/engine_reset.h"
#include "engine/core/page_bitmap.h"
#include "engine/symbols/engine_staves.h"
#include "engine/pipeline/stave_search_entry.h"
#include "pages/image_file.h"
#include "pages/page_images.h"
#include "pages/page_preparation.h"
#include "pages/page_raster.h"
#include "platform/settings_groups.h"
#include "platform/tiff_file.h"
#include "tests/pages/synthetic_pages.h"

namespace {

constexpr int32_t kDpi = 300;
constexpr double kLoadGoalMs = 30;
constexpr double kPrepareGreyGoalMs = 80;
constexpr double kSearchGoalMs = 50;
constexpr double kMemoryGoal = 4; // times the loaded image

struct AreaFree {
    void operator()(SpriteArea* area) const { FreeSpriteArea(area); }
};
using AreaPtr = std::unique_ptr<SpriteArea, AreaFree>;

std::u16string Wide(const std::string& path) {
    return std::u16string(path.begin(), path.end()); // the build's paths are ASCII
}

AreaPtr LoadFile(const std::u16string& path) {
    ImageFileInfo info{};
    if (ReadImageFileInfo(path.c_str(), &info) != nullptr)
        return nullptr;
    AreaPtr area(AllocSpriteArea(int64_t{info.areaSize} + 8));
    area->areaSize = info.areaSize;
    if (LoadImageFileToSprite(area.get(), path.c_str(), false) != nullptr)
        return nullptr;
    return area;
}

AreaPtr CopyOf(SpriteArea* area) {
    const int64_t size = SpriteHeaderOf(area)->size + kSpritePixelOffset;
    AreaPtr copy(AllocSpriteArea(size));
    std::memcpy(copy.get(), area, static_cast<size_t>(size));
    copy->areaSize = static_cast<int32_t>(size);
    return copy;
}

int64_t ImageBytes(SpriteArea* area) {
    return SpriteHeaderOf(area)->size;
}

// The most memory a step holds at once beyond what was held before it: the growth of the peak
// resident set (Linux), which counts the pages a step touches. Blocks of 64 kB and more are
// mapped on their own and unmapped when freed, and the heap is trimmed before each step, so
// memory freed by earlier steps and kept by the C library neither hides nor inflates it.
int64_t StatusKilobytes(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const size_t length = std::strlen(field);
    while (std::getline(status, line))
        if (line.compare(0, length, field) == 0)
            return std::stoll(line.substr(length + 1));
    return 0;
}
int64_t PeakBytesOf(const std::function<void()>& step) {
    static const bool mapped = mallopt(M_MMAP_THRESHOLD, 64 * 1024) == 1;
    (void)mapped;
    malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5";
    const int64_t before = StatusKilobytes("VmRSS");
    step();
    return (StatusKilobytes("VmHWM") - before) * 1024;
}

// One page in every form the benchmarks need, made once.
struct IntakePage {
    std::u16string path; // the TIFF file
    int32_t levels = 2;
    AreaPtr loaded;   // as the file loads
    AreaPtr prepared; // after preparation: the 1-bit page the stave search reads
    double passMs = 0;
};

double OnePassMs(SpriteArea* page) {
    const auto* words = reinterpret_cast<const uint32_t*>(SpritePixels(page));
    const int64_t count = ImageBytes(page) / 4;
    double best = 1e9;
    for (int32_t i = 0; i < 50; ++i) {
        const auto start = std::chrono::steady_clock::now();
        uint32_t sum = 0;
        for (int64_t k = 0; k < count; ++k)
            sum += words[k];
        benchmark::DoNotOptimize(sum);
        const std::chrono::duration<double, std::milli> took =
            std::chrono::steady_clock::now() - start;
        best = std::min(best, took.count());
    }
    return best;
}

void Prepare(SpriteArea* loaded, int32_t levels) {
    CurrentPageResolution = kDpi;
    GeneralSettings.autoRotate = true; // as a new installation has it
    FreeLoadedImage();
    LoadedImageArea = CopyOf(loaded).release();
    PreparePageImage(levels, false);
}

// A scan-like grey TIFF of the clean page, written beside the build's pages.
std::string MakeScanFile(const std::string& clean, const std::string& scan) {
    if (std::filesystem::exists(scan))
        return scan;
    AreaPtr page = LoadFile(Wide(clean));
    if (!page)
        return {};
    synthetic::Area turned = synthetic::SkewMask(page.get(), 0.6);
    synthetic::Area grey = synthetic::RenderGreyScan(turned.get());
    CurrentPageResolution = kDpi;
    const std::string part = scan + ".part";
    if (Sprite_SaveTIFF(grey.get(), Wide(part).c_str()) != nullptr)
        return {};
    std::filesystem::rename(part, scan);
    return scan;
}

IntakePage& PageOf(const std::string& score, bool scan) {
    static std::map<std::string, IntakePage> pages;
    const std::string key = score + (scan ? "-scan" : "-clean");
    auto found = pages.find(key);
    if (found != pages.end())
        return found->second;
    IntakePage& page = pages[key];
#ifdef SG_STAVE_PAGES
    const std::string clean = std::string(SG_STAVE_PAGES) + "/" + score + "-300-g4.tif";
    const std::string file =
        scan ? MakeScanFile(clean, std::string(SG_STAVE_PAGES) + "/" + score + "-300-scan.tif")
             : clean;
    page.path = Wide(file);
    page.loaded = LoadFile(page.path);
#endif
    if (!page.loaded)
        return page;
    page.levels = RasterOf(page.loaded.get()).bits == 1 ? 2 : 256;
    Prepare(page.loaded.get(), page.levels);
    page.prepared = CopyOf(PageImageArea);
    ReplacePageImage(nullptr);
    page.passMs = OnePassMs(page.prepared.get());
    return page;
}

// Reports the time per iteration against the pass and the goal, and the step's memory.
void Finish(benchmark::State& state, const IntakePage& page, double totalMs, double goalMs,
            int64_t peak, SpriteArea* measure) {
    const double ms = totalMs / static_cast<double>(state.iterations());
    state.counters["passes"] = ms / page.passMs;
    state.counters["pass_us"] = page.passMs * 1000;
    const double memory = double(peak) / double(ImageBytes(measure));
    state.counters["memory_x_image"] = memory;
    char label[160];
    if (ms <= goalMs)
        std::snprintf(label, sizeof label, "goal %.0f ms met", goalMs);
    else
        std::snprintf(label, sizeof label, "goal %.0f ms MISSED by %.0f ms (%.1fx)", goalMs,
                      ms - goalMs, ms / goalMs);
    std::string text = label;
    if (memory > kMemoryGoal) {
        std::snprintf(label, sizeof label, "; memory %.1fx the image, over the %.0fx goal", memory,
                      kMemoryGoal);
        text += label;
    }
    state.SetLabel(text);
}

double ElapsedMs(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

void BM_Load(benchmark::State& state, const char* score, bool scan) {
    IntakePage& page = PageOf(score, scan);
    if (!page.loaded) {
        state.SkipWithError("no engraved page (the build makes it with lilypond and gs)");
        return;
    }
    const int64_t peak = PeakBytesOf([&] { LoadFile(page.path); });
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        AreaPtr area = LoadFile(page.path);
        benchmark::DoNotOptimize(area.get());
        total += ElapsedMs(start);
        state.SetIterationTime(ElapsedMs(start) / 1000);
    }
    Finish(state, page, total, kLoadGoalMs, peak, page.loaded.get());
}

void BM_Prepare(benchmark::State& state, const char* score, bool scan) {
    IntakePage& page = PageOf(score, scan);
    if (!page.loaded) {
        state.SkipWithError("no engraved page (the build makes it with lilypond and gs)");
        return;
    }
    // The goal is set for grey pages; a black-and-white page is held to the same.
    const int64_t peak = PeakBytesOf([&] { Prepare(page.loaded.get(), page.levels); });
    ReplacePageImage(nullptr);
    double total = 0;
    for (auto _ : state) {
        AreaPtr input = CopyOf(page.loaded.get());
        FreeLoadedImage();
        LoadedImageArea = input.release();
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(PreparePageImage(page.levels, false));
        total += ElapsedMs(start);
        state.SetIterationTime(ElapsedMs(start) / 1000);
        ReplacePageImage(nullptr);
    }
    Finish(state, page, total, kPrepareGreyGoalMs, peak, page.loaded.get());
}

void Search(const IntakePage& page) {
    const PageRaster raster = RasterOf(page.prepared.get());
    ArenaCreate();
    SetPageBitmap(reinterpret_cast<const uint32_t*>(raster.pixels), raster.width, raster.height, 0);
    RunStaveSearch(nullptr);
}

void EndSearch() {
    ResetStaveSearch();
    ResetEngine();
}

void BM_StaveSearch(benchmark::State& state, const char* score, bool scan) {
    IntakePage& page = PageOf(score, scan);
    if (!page.loaded) {
        state.SkipWithError("no engraved page (the build makes it with lilypond and gs)");
        return;
    }
    const int64_t peak = PeakBytesOf([&] { Search(page); });
    state.counters["staves"] = GetEngineStaveCount();
    EndSearch();
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        Search(page);
        total += ElapsedMs(start);
        state.SetIterationTime(ElapsedMs(start) / 1000);
        EndSearch();
    }
    Finish(state, page, total, kSearchGoalMs, peak, page.prepared.get());
}

#define SG_INTAKE_BENCHMARKS(name, score, scan)                                                    \
    BENCHMARK_CAPTURE(BM_Load, name, score, scan)->UseManualTime()->Unit(benchmark::kMillisecond); \
    BENCHMARK_CAPTURE(BM_Prepare, name, score, scan)                                               \
        ->UseManualTime()                                                                          \
        ->Unit(benchmark::kMillisecond);                                                           \
    BENCHMARK_CAPTURE(BM_StaveSearch, name, score, scan)                                           \
        ->UseManualTime()                                                                          \
        ->Unit(benchmark::kMillisecond)

SG_INTAKE_BENCHMARKS(PianoClean, "grand_staff", false);
SG_INTAKE_BENCHMARKS(PianoScan, "grand_staff", true);
SG_INTAKE_BENCHMARKS(QuartetClean, "quartet", false);
SG_INTAKE_BENCHMARKS(QuartetScan, "quartet", true);

} // namespace

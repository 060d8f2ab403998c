// The whole preparation of an A4 page at 300 dpi, and its costly steps on their own.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>

#include "pages/bw_conversion.h"
#include "pages/page_images.h"
#include "pages/page_preparation.h"
#include "pages/preparation_services.h"
#include "tests/pages/synthetic_pages.h"

namespace {

// 210 mm × 297 mm at 300 dpi is about 2480 × 3508 pixels.
constexpr int32_t kDpi = 300;
constexpr int32_t kA4Width = 2480;
constexpr int32_t kA4Height = 3508;

struct Pages {
    synthetic::Area mask;
    synthetic::Area grey;
    synthetic::Area skewed;
};

const Pages& A4Pages() {
    // All three inputs come from one drawn mask, made once on first use and shared by every
    // benchmark.
    static const Pages pages = [] {
        Pages p;
        p.mask = synthetic::NewArea(kA4Width, kA4Height, kSpriteMode1Bit);
        synthetic::DrawStavePage(p.mask.get(), kDpi);
        p.grey = synthetic::RenderGreyScan(p.mask.get());
        p.skewed = synthetic::SkewMask(p.mask.get(), 1.3);
        return p;
    }();
    return pages;
}

SpriteArea* CopyOf(SpriteArea* area) {
    // Copies the whole area, from the header through the pixel data, and gives the copy an
    // areaSize equal to that byte count.
    const int64_t size = SpriteHeaderOf(area)->size + kSpritePixelOffset;
    SpriteArea* copy = AllocSpriteArea(size);
    std::memcpy(copy, area, static_cast<size_t>(size));
    copy->areaSize = static_cast<int32_t>(size);
    return copy;
}

void Prepare(benchmark::State& state, SpriteArea* input, int32_t levels) {
    CurrentPageResolution = kDpi;
    for (auto _ : state) {
        state.PauseTiming();
        // Frees the previous iteration's image before putting in a fresh copy, untimed, so each
        // timed preparation starts from the same input.
        FreeLoadedImage();
        LoadedImageArea = CopyOf(input);
        state.ResumeTiming();
        benchmark::DoNotOptimize(PreparePageImage(levels, true));
    }
    // Releases both the loaded image and the page image once the loop ends.
    FreeLoadedImage();
    ReplacePageImage(nullptr);
}

void BM_PrepareGreyScanA4(benchmark::State& state) {
    Prepare(state, A4Pages().grey.get(), 256);
}
BENCHMARK(BM_PrepareGreyScanA4)->Unit(benchmark::kMillisecond);

void BM_PrepareSkewedBlackAndWhiteA4(benchmark::State& state) {
    Prepare(state, A4Pages().skewed.get(), 2);
}
BENCHMARK(BM_PrepareSkewedBlackAndWhiteA4)->Unit(benchmark::kMillisecond);

void BM_FindPageAngleA4(benchmark::State& state) {
    CurrentPageResolution = kDpi;
    // The image is copied once, and every iteration measures the angle of that same image.
    LoadedImageArea = CopyOf(A4Pages().skewed.get());
    for (auto _ : state)
        benchmark::DoNotOptimize(FindPageAngle(2));
    FreeLoadedImage();
}
BENCHMARK(BM_FindPageAngleA4)->Unit(benchmark::kMillisecond);

void BM_ThresholdGreyScanA4(benchmark::State& state) {
    SpriteArea* grey = CopyOf(A4Pages().grey.get());
    GreyImage image{};
    GetLoadedImageInfo(grey, kDpi, &image);
    // The grid is allocated once and reused. Only the black-and-white result is made and freed in
    // each iteration.
    auto grid = std::make_unique<ThresholdGrid>();
    for (auto _ : state) {
        SpriteArea* result = nullptr;
        ThresholdToBlackAndWhite(image, &result, grid.get(), false);
        FreeSpriteArea(result);
    }
    FreeSpriteArea(grey);
}
BENCHMARK(BM_ThresholdGreyScanA4)->Unit(benchmark::kMillisecond);

void BM_CleanPageA4(benchmark::State& state) {
    CurrentPageResolution = kDpi;
    for (auto _ : state) {
        state.PauseTiming();
        // Each timed clean works on a new copy of the skewed mask, put in place by
        // ReplacePageImage.
        ReplacePageImage(CopyOf(A4Pages().skewed.get()));
        state.ResumeTiming();
        CleanPageImage();
    }
    ReplacePageImage(nullptr);
}
BENCHMARK(BM_CleanPageA4)->Unit(benchmark::kMillisecond);

} // namespace

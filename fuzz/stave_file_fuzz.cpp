// Stave position files: read against a page with a system bracket's worth of ink at the left
// (the group test looks there), then every stave's line samples filled.

#include <cstdint>
#include <memory>

#include "fuzz/fuzz_support.h"
#include "pages/page_images.h"
#include "pages/page_raster.h"
#include "pages/stave_file.h"
#include "platform/headless/recorded_ui.h"

namespace {

constexpr int32_t kPageWidth = 1000;
constexpr int32_t kPageHeight = 1400;

const PageRaster& Page() {
    static const PageRaster raster = [] {
        SpriteArea* area = NewPageSprite(kPageWidth, kPageHeight, kSpriteMode1Bit, 0);
        PageRaster r = RasterOf(area);
        for (int32_t y = 100; y < 1300; ++y)
            for (int32_t x = 98; x < 102; ++x)
                r.SetBlack(x, y);
        return r;
    }();
    return raster;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ResetRecordedUi();
    const std::u16string path = WriteFuzzInput(u"page.tif.stv", data, size);
    const PageRaster& raster = Page();
    StaveFilePage page;
    page.pixels = raster.pixels;
    page.width = raster.width;
    page.height = raster.height;
    page.rowBytes = raster.rowBytes;
    auto layout = std::make_unique<StaveFileLayout>();
    if (!ReadStaveFile(path.c_str(), page, layout.get()))
        return 0;
    static int16_t samples[kStaveFileLines][kStaveLineSamples];
    for (int32_t stave = 0; stave < layout->staveCount; ++stave)
        FillStaveLineSamples(*layout, stave, samples);
    return 0;
}

// TIFF files: the page count, the header read that sizes the page (also as a rasterised PDF
// page), then the load into an area of that size.

#include <cstdint>

#include "fuzz/fuzz_support.h"
#include "platform/headless/recorded_ui.h"
#include "platform/tiff_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ResetRecordedUi();
    const std::u16string path = WriteFuzzInput(u"input.tif", data, size);
    ImportPageIndex = 0;
    // The second page when the file has one, so that directory chains are followed too.
    if (CountTiffPages(path.c_str()) > 1)
        ImportPageIndex = 1;
    ImageFileInfo info{};
    ReadTiffFileInfo(path.c_str(), true, &info);
    ReadTiffFileInfo(path.c_str(), false, &info);
    SpriteArea* area = AllocSpriteArea(int64_t{info.areaSize} + 8);
    if (area != nullptr) {
        LoadTiffToSprite(area, path.c_str());
        FreeSpriteArea(area);
    }
    ImportPageIndex = 0;
    return 0;
}

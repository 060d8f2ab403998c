// BMP files: the header read that sizes the page, then the load into an area of that size, with
// and without true colour.

#include <cstdint>

#include "fuzz/fuzz_support.h"
#include "platform/bmp_file.h"
#include "platform/headless/recorded_ui.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ResetRecordedUi();
    const std::u16string path = WriteFuzzInput(u"input.bmp", data, size);
    ImageFileInfo info{};
    const bool sized = ReadBmpFileInfo(path.c_str(), &info) == nullptr;
    // The caller's way: an area of the size the header asks (callers add 8).
    SpriteArea* area = AllocSpriteArea(sized ? int64_t{info.areaSize} + 8 : 4096);
    if (area == nullptr)
        return 0;
    LoadBmpToSprite(area, path.c_str(), false);
    LoadBmpToSprite(area, path.c_str(), true);
    FreeSpriteArea(area);
    return 0;
}

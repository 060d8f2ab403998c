// The image-file loader as the page store calls it: the type from the first bytes (else the
// name), the header read that sizes the area, then the load. The name's extension comes from the
// first byte, so that files without a signature take every road.

#include <cstdint>

#include "fuzz/fuzz_support.h"
#include "pages/image_file.h"
#include "platform/headless/recorded_ui.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ResetRecordedUi();
    if (size == 0)
        return 0;
    static const char16_t* const kNames[] = {u"input.bmp", u"input.tif", u"input.jpg",
                                             u"input.pdf.tif"};
    const std::u16string path = WriteFuzzInput(kNames[data[0] % 4], data + 1, size - 1);
    ImageFileInfo info{};
    if (ReadImageFileInfo(path.c_str(), &info) != nullptr)
        return 0;
    SpriteArea* area = AllocSpriteArea(int64_t{info.areaSize} + 8);
    if (area == nullptr)
        return 0;
    LoadImageFileToSprite(area, path.c_str(), false);
    FreeSpriteArea(area);
    return 0;
}

// JPEG pages: the size read (EXIF orientation applied) and the whole decode.

#include <cstdint>
#include <cstdlib>

#include "fuzz/fuzz_support.h"
#include "pages/jpeg_page.h"
#include "platform/headless/recorded_ui.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ResetRecordedUi();
    const std::u16string path = WriteFuzzInput(u"input.jpg", data, size);
    int32_t width = 0;
    int32_t height = 0;
    ReadJpegSize(path.c_str(), &width, &height);
    JpegImage image{};
    if (LoadJpegImage(path.c_str(), &image))
        std::free(image.pixels);
    return 0;
}

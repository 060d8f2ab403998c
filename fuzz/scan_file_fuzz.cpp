// Scan files of the working folder: the run-length coded form and the BMP form.

#include <cstdint>

#include "fuzz/fuzz_support.h"
#include "pages/scan_file.h"
#include "platform/headless/recorded_ui.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ResetRecordedUi();
    const std::u16string path = WriteFuzzInput(u"Scan0001", data, size);
    SpriteArea* area = nullptr;
    if (ReadScanFile(path.c_str(), &area) == nullptr)
        FreeSpriteArea(area);
    return 0;
}

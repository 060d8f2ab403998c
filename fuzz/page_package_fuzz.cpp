// Page packages (".sgx") imported into an empty working folder: the record, then the scan file,
// page data and handwriting blobs filed as a new page.

#include <cstdint>

#include "fuzz/fuzz_support.h"
#include "document/page_package.h"
#include "platform/headless/recorded_ui.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ResetRecordedUi();
    UseFuzzWorkingFolder();
    EmptyFuzzPageTable();
    const std::u16string path = WriteFuzzInput(u"input.sgx", data, size);
    ImportPagePackage(path.c_str());
    return 0;
}

// The page index "!Index" of the working folder, read at start-up into an empty page table
// (a damaged one is kept aside and an index written anew).

#include <cstdint>

#include "fuzz/fuzz_support.h"
#include "pages/page_index.h"
#include "platform/headless/recorded_ui.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ResetRecordedUi();
    UseFuzzWorkingFolder();
    EmptyFuzzPageTable();
    WriteFuzzWorkingFile(u"!Index", data, size);
    ReadPageIndex();
    return 0;
}

// Page data files of every version: read into a page record (its rows shifted by the stored
// offsets), then the page scale worked out from it as a loaded page's is.

#include <cstdint>

#include "fuzz/fuzz_support.h"
#include "platform/headless/recorded_ui.h"
#include "score/page_data_file.h"

namespace {

// Far too large for the stack; one record serves every input, as one serves the program.
ScoreRecord Record;
StaffLayoutRow Rows[kStaffLayoutRows];

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ResetRecordedUi();
    const std::u16string path = WriteFuzzInput(u"PageData", data, size);
    CheckedFileInput in(path.c_str());
    Record.resolution = 300;
    int32_t rowCount = 0;
    PageDataLoad load{};
    if (ReadPageData(in, Record, Rows, &rowCount, &load))
        SetPageScale(Record);
    return 0;
}

// Score files of every version and the backup form ("Backup" at the start), read as the
// program opens them: checked whole before the open score is replaced.

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "fuzz/fuzz_support.h"
#include "platform/headless/recorded_ui.h"
#include "platform/program_folders.h"
#include "document/score_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ResetRecordedUi();
    UseFuzzWorkingFolder();
    const std::u16string written = WriteFuzzInput(u"input.opt", data, size);
    char16_t path[kPathUnits] = {};
    std::copy_n(written.begin(), std::min<size_t>(written.size(), kPathUnits - 1), path);
    const bool backup = size >= 6 && std::memcmp(data, "Backup", 6) == 0;
    ReadScoreFile(path, false, backup);
    return 0;
}

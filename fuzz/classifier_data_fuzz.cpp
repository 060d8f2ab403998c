// The shape classifier's data files: the same bytes read as templates ("Xxxdata") and as
// symbol descriptions ("Notation"), each reader replacing what the last one filled.

#include <cstdint>

#include "fuzz/fuzz_support.h"
#include "platform/headless/recorded_ui.h"
#include "recognition/driver/symbol_data_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ResetRecordedUi();
    const std::u16string path = WriteFuzzInput(u"ClassifierData", data, size);
    ReadSymbolTemplates(path.c_str());
    ReadSymbolDescriptions(path.c_str());
    FreeSymbolData();
    return 0;
}

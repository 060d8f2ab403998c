// The engine's page result as keyword text, read from memory into a result record that is
// released after every input, whatever the reader stopped at.

#include <cstdint>
#include <cstdio>

#include "engine/core/engine_reset.h"
#include "engine/result/result_builder.h"
#include "engine/result/result_text.h"
#include "platform/headless/recorded_ui.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    ResetEngine();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ResetRecordedUi();
    if (size == 0)
        return 0;
    FILE* input = fmemopen(const_cast<uint8_t*>(data), size, "r");
    if (input == nullptr)
        return 0;
    ResultTextHeader header{};
    PageResultRecord result{};
    ReadPageResultText(input, &header, &result);
    FreePageResultRecord(&result);
    std::fclose(input);
    return 0;
}

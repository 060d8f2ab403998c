// The resource folder's text data: the bytes become the contour table "otable", every text
// table and the text-character definitions "TextChrs", loaded as start-up loads them.

#include <cstdint>
#include <string>

#include "fuzz/fuzz_support.h"
#include "platform/headless/recorded_ui.h"
#include "shell/portable/text_tables.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ResetRecordedUi();
    UseFuzzProgramFolder();
    FreeTextTables();
    WriteFuzzInput(u"program/Resources/otable", data, size);
    WriteFuzzInput(u"program/Resources/TextChrs", data, size);
    for (const char16_t* name : kTextTableFileNames)
        WriteFuzzInput(std::u16string(u"program/Resources/") + name, data, size);
    if (PrepareLookupTables()) {
        LoadContourTable();
        LoadTextTableFiles();
    }
    LoadTextCharDefinitions();
    return 0;
}

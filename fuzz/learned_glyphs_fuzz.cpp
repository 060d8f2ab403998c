// The engine's learned glyph classes ("Learned/fssOLD") and notehead prototypes
// ("Learned/nhOLD"): the same bytes as both files, loaded as a recognition run loads them and
// released after every input.

#include <cstdint>
#include <cstring>
#include <string>

#include "engine/core/engine_arena.h"
#include "engine/core/engine_fault.h"
#include "engine/core/engine_state.h"
#include "engine/symbols/glyph_classes.h"
#include "fuzz/fuzz_support.h"
#include "platform/headless/recorded_ui.h"
#include "platform/utf8.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    ArenaCreate();
    const std::string folder = Utf8FromUtf16(FuzzScratchPath(u"engine"));
    MakeFuzzFolder(u"engine/Learned");
    std::strncpy(EngineResourceFolder, folder.c_str(), kDataPathBytes - 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ResetRecordedUi();
    WriteFuzzInput(u"engine/Learned/fssOLD", data, size);
    WriteFuzzInput(u"engine/Learned/nhOLD", data, size);
    // A load that runs out of memory ends as an engine fault, as it does inside a run.
    try {
        LoadGlyphClassData();
    } catch (const EngineFault&) {
    }
    ReleaseGlyphClassData();
    return 0;
}

#include "engine/pipeline/engine_entry.h"

#include <cstdlib>
#include <cstring>

#include "engine/core/data_files.h"
#include "engine/core/engine_arena.h"
#include "engine/core/engine_fault.h"
#include "engine/core/error_tokens.h"
#include "engine/core/fixed_point.h"
#include "engine/core/directional_features.h"
#include "engine/pipeline/engine_release.h"
#include "engine/pipeline/later_stages.h"
#include "engine/symbols/glyph_classes.h"
#include "platform/program_folders.h"
#include "platform/ui_services.h"

namespace {

bool CleanupRegistered = false;
std::atomic<int32_t>* RegisteredRunningFlag = nullptr;
std::atomic<int32_t>* RegisteredPageActiveFlag = nullptr;

void EngineStaticCleanup() {
    ResetEngine();
}

} // namespace

bool RegisterEngineCleanup() {
    SetEngineModuleRelease(ReleaseEngineModules);
    // Once per process: the exit list is small, and every page starts the engine again.
    if (CleanupRegistered)
        return false;
    CleanupRegistered = std::atexit(EngineStaticCleanup) == 0;
    return CleanupRegistered;
}

int32_t BuildEngineResourcePath(char* buffer) {
    std::memset(buffer, 0, kDataPathBytes);
    // The program folder ends in a separator; it is measured within its own buffer.
    const size_t folder = strnlen(ProgramFolderNarrow, kProgramFolderNarrowBytes);
    const size_t resources = std::strlen(kEngineResourceSubfolder);
    const size_t engine = std::strlen(kEngineFolderName);
    const size_t length = folder + resources + 1 + engine;
    if (length >= static_cast<size_t>(kDataPathBytes))
        return static_cast<int32_t>(length);
    char* p = buffer;
    std::memcpy(p, ProgramFolderNarrow, folder);
    p += folder;
    std::memcpy(p, kEngineResourceSubfolder, resources);
    p += resources;
    *p++ = kDataPathSeparator;
    std::memcpy(p, kEngineFolderName, engine);
    return static_cast<int32_t>(length);
}

int32_t SetEngineResourceFolder(const char* path) {
    SetEngineResourceFolderFrom(CheckEnginePointer(path));
    return 1;
}

ErrorToken InitEngineTables() {
    RegisterEngineCleanup();
    if (ErrorToken token = InitFixedPointTables())
        return token;
    InitFeatureTables();
    if (ErrorToken token = LoadGlyphClassData())
        return token;
    if (ErrorToken token = InitTextRecogniser(kEngineStartLanguage))
        return token;
    if (ErrorToken token = LoadTextLearnedData())
        return token;
    CreateTextPools();
    return nullptr;
}

int32_t InitEngine() {
    int32_t result = 1;
    const ErrorToken fault = RunEngineStage([&result] {
        // Without the arena's block the engine works from the C heap.
        ArenaCreate();
        char path[kDataPathBytes];
        EngineCheck(BuildEngineResourcePath(path) < kDataPathBytes);
        char* copy = CheckEnginePointer(CopyPathBuffer(path));
        SetEngineResourceFolder(copy);
        std::free(copy);
        const ErrorToken token = InitEngineTables();
        if (token != nullptr) {
            // The arena and the folder stay; the caller shows its own message.
            ReportEngineError(token);
            return;
        }
        result = 0;
    });
    return fault != nullptr ? 1 : result;
}

int32_t ReleaseEngine() {
    ResetEngine();
    return 0;
}

void RegisterRecognitionFlags(std::atomic<int32_t>* running, std::atomic<int32_t>* pageActive) {
    RegisteredRunningFlag = running;
    RegisteredPageActiveFlag = pageActive;
}

ErrorToken HandleEngineFault(ErrorToken token) {
    if (RegisteredRunningFlag != nullptr)
        RegisteredRunningFlag->store(0);
    if (RegisteredPageActiveFlag != nullptr)
        RegisteredPageActiveFlag->store(0);
    UiPostFrameMessage(PM_ENGINEFAULT, 0, 0);
    // The page's state goes now, so the engine is ready for the next page whatever its caller
    // does; the releases only free and clear.
    ResetEngine();
    return token;
}

#pragma once
// The engine's entry points around a page: InitEngine builds what does not depend on the page
// (the arena, the resource folder, the fixed-point and feature tables, the classifier and text
// recogniser data); ResetEngine (engine/core/engine_reset.h) releases every module's state so
// the next page starts clean; RunEngineStage is where an engine fault ends. The engine has one
// user at a time: the recognition thread per page, or the stave location.

#include <atomic>
#include <cstdint>
#include <new>
#include <utility>

#include "engine/core/engine_fault.h"
#include "engine/core/engine_records.h"
#include "engine/core/engine_reset.h"
// PM_ENGINEFAULT: the frame's notification of an engine fault (wParam 0, lParam 0).
#include "platform/private_messages.h"

// The engine's data lie below the program folder in this folder.
inline constexpr char kEngineResourceSubfolder[] = "Resources";
inline constexpr char kEngineFolderName[] = "Talvo";
// The text language the recogniser starts with.
inline constexpr char kEngineStartLanguage[] = "English";

// 0 when the engine is ready; 1 when an initialiser failed (its token passed to
// ReportEngineError; the caller shows its own message) or the resource folder's path does not
// fit (an engine fault). A second call without ResetEngine keeps the arena.
int32_t InitEngine();
// The tables and data of InitEngine without the arena and the resource folder: the first
// initialiser's token, or null when all succeeded and the text pools exist.
ErrorToken InitEngineTables();
// Writes the program folder + "Resources" + "Talvo" into the 264-byte buffer and returns the
// path's length; a path of 264 characters or more is not written (the buffer is left empty).
int32_t BuildEngineResourcePath(char* buffer);
// Copies a 264-byte path into EngineResourceFolder; returns 1. A null path is an engine fault.
int32_t SetEngineResourceFolder(const char* path);
// ResetEngine, then 0.
int32_t ReleaseEngine();

// Registers the engine's clean-up at process exit (ResetEngine) once per process, however often
// the engine is started, and installs the release of the modules above the core. True when this
// call added the clean-up to the exit list.
bool RegisterEngineCleanup();

// The recognition run's flags that a fault clears (the running flag and the page-active flag of
// the recognition progress). The recognition thread writes them and the user-interface thread
// reads them, hence atomic. The recognition driver registers its own; until then a fault clears
// nothing.
void RegisterRecognitionFlags(std::atomic<int32_t>* running, std::atomic<int32_t>* pageActive);

// What a fault does once it has reached the entry point: clears the registered flags, posts
// PM_ENGINEFAULT to the frame, releases the
// engine's state (ResetEngine) and returns the token.
ErrorToken HandleEngineFault(ErrorToken token);

// Runs one engine stage (any callable without arguments). Null when it finished; when it met an
// engine fault, the fault has been handled as above and its token is returned.
template <class Stage> ErrorToken RunEngineStage(Stage&& stage) {
    try {
        std::forward<Stage>(stage)();
        return nullptr;
    } catch (const EngineFault& fault) {
        return HandleEngineFault(fault.Token());
    } catch (const std::bad_alloc&) {
        return HandleEngineFault(kTokenHeapMemory);
    }
}

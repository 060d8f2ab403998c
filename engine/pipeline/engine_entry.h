#pragma once
// The engine's entry points around a page: InitEngine builds what does not depend on the page
// (the arena, the resource folder, the fixed-point and feature tables, the classifier and text
// recogniser data); ResetEngine (engine/core/engine_reset.h) releases every module's state so
// the next page starts clean. The engine has one user at a time: the recognition thread per
// page, or the stave location.

#include <cstdint>

#include "engine/core/engine_records.h"
#include "engine/core/engine_reset.h"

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

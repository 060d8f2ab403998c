#pragma once
// Engine errors as tokens: short fixed texts beginning with "X" that the entry points return,
// and the numbers they map to for diagnostics.

#include <cstdint>

#include "engine/core/engine_records.h"

struct EngineErrorRow {
    int32_t code;
    char token[16];
};

inline constexpr int32_t kEngineErrorRows = 56; // 55 tokens and the sentinel
inline constexpr int32_t kUnlistedErrorCode = 1999;
extern const EngineErrorRow EngineErrorTable[kEngineErrorRows];

// The tokens the engine core raises itself.
inline constexpr ErrorToken kTokenInternalFault = "Xftlinterr";
inline constexpr ErrorToken kTokenHeapMemory = "Xheapmem";
inline constexpr ErrorToken kTokenSmallHeapMemory = "Xsheapmem";
inline constexpr ErrorToken kTokenPageMemory = "Xmem1bpp";

// The code of the first row whose token equals the argument byte for byte; 1999 when none does
// (also for a null or empty token).
int32_t LookupErrorCode(ErrorToken token);

// Runs each diagnostics output that EngineErrorReporting turns on: a post to the frame, the
// engine's message box, a line in the error log. With the settings off it does nothing.
void ReportEngineError(ErrorToken token);
void ShowEngineErrorBox(ErrorToken token);
void PostEngineErrorCode(ErrorToken token);
// Writes "error number %d\n\n" with the token's code to an open file, then closes it.
void WriteEngineErrorLog(ErrorToken token, void* openFile);

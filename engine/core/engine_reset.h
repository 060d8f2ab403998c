#pragma once
// The release of every module's state after a page, so that the next page starts clean.

#include <cstdint>

// Frees every module's arrays (heap blocks only; arena blocks go with the arena), clears the
// pointers and zeroes the counts, then drops the arena. A second call finds nothing to free.
// InitEngine must run again before the engine is used. Returns 0.
int32_t ResetEngine();

// The release of the engine's modules above the core (the staves, the object lists, the page
// result), which the core cannot name. The engine's entry points install it; ResetEngine runs it
// first, while the arena that holds some of those modules' blocks still exists.
using EngineModuleRelease = void (*)();
void SetEngineModuleRelease(EngineModuleRelease release);

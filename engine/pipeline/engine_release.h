#pragma once
// The release of the engine's modules above the core, in the engine's fixed order. ResetEngine
// runs it before the core's own releases (installed by InitEngine).

// Frees every array of the link passes, text recogniser, bar assembly, object modules, stave
// search, text lines, link store and page result (heap blocks only; arena blocks go with the
// arena), clears the pointers and zeroes the counts. A second call finds nothing to free.
void ReleaseEngineModules();

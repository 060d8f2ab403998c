#pragma once
// The stave location's entry into the engine: the whole stave search of the installed page
// (engine/symbols/stave_search.h), with an engine fault ended here like every entry point's.

#include <cstdint>

#include "engine/symbols/stave_search.h"

// Runs the search on the installed page (SetPageBitmap). 0 when staves were found; 1 when the
// user cancelled or the preparation stopped, or an engine fault ended the run (its token then in
// GetStaveSearchToken); 9999 when the page is too large, the vertical-segment scan failed, or
// there are no usable staves.
int32_t RunStaveSearch(StaveSearchProgress progress);

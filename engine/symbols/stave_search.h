#pragma once
// The whole stave search of a page, as the application's stave location runs it: the page's
// vertical segments, the line chains with the thickness and skew estimates, then the staves of
// five and six lines, the page's stave size, the staves of four, three, two and one lines, and
// the finished table (EngineStaves) with its systems.

#include <cstdint>

#include "engine/core/engine_records.h"

// Called with the progress in percent, 0 to 100.
using StaveSearchProgress = void (*)(int32_t percent);

inline constexpr int32_t kStaveSearchFound = 0;
inline constexpr int32_t kStaveSearchStopped = 1;  // cancelled, or the preparation stopped
inline constexpr int32_t kStaveSearchToken = 9999; // GetStaveSearchToken tells which

// The engine's page records keep rows and columns in 16 bits, so larger pages are refused.
inline constexpr int32_t kLargestPageSide = 32767;
inline constexpr ErrorToken kTokenPageTooLarge = "Xbmpbig";
inline constexpr ErrorToken kTokenNoVerticalSegments = "Xnovsegs";

// Runs the search on the installed page (SetPageBitmap). 0 when staves were found; 1 when the
// user cancelled or the preparation stopped; 9999 when the page is too large, the
// vertical-segment scan failed, or there are no usable staves. An engine fault passes through
// (the search's own lists released first): callers go through RunStaveSearch
// (engine/pipeline/stave_search_entry.h), which ends it.
int32_t SearchPageStaves(StaveSearchProgress progress);

// The token behind the last 9999 of the search ("Xbmpbig", "Xnovsegs", "Xnostaves",
// "Xbigstaves"), or of an engine fault; null after a search that found staves.
ErrorToken GetStaveSearchToken();
// Records the token of an engine fault that ended the search.
void SetStaveSearchToken(ErrorToken token);

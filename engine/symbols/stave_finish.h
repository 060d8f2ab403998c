#pragma once
// Finishing the staves: after every line count has been assembled and adjusted, the table is
// tidied, the page's stave size settled, each stave's true ends located and what does not look
// like a stave dropped; the system steps close the search.

#include <cstdint>

#include "engine/core/engine_records.h"
#include "engine/symbols/stave_search_state.h"

inline constexpr ErrorToken kTokenNoStaves = "Xnostaves";
inline constexpr ErrorToken kTokenBigStaves = "Xbigstaves";
// Staves above 70 pixels apart are too big to read.
inline constexpr int32_t kLargestPageStaveSpace = 71680;

// Sorts the staves top to bottom, rates them, drops the narrow ones and the weaker of two that
// overlap.
void TidyStaves();
// The page's stave size x1024 from the spaces of the table (25 pixels without staves).
int32_t EstimatePageStaveSize();
// Null when done; "Xnostaves" when no stave is left, "Xbigstaves" when the staves are too big.
ErrorToken FinishStaves();

int32_t CompareStavesByTop(const EngineStave& a, const EngineStave& b);
void RateEngineStave(EngineStave* stave);
int32_t ComputeMaxStaveSpace();
void RemoveNarrowStaves();
// One round of the overlap scan; true when it removed a stave.
bool RemoveOneOverlappingStave();
int32_t GetStaveTopAtMiddle(int32_t stave);
int32_t GetStaveBottomAtMiddle(int32_t stave);
bool HasBlackInColumnRange(int32_t column, int32_t first, int32_t end);

// End location: a profile of clean stave columns, its cleanest block of 16 columns, the clean
// stretch around it, and each end found near the stretch's ends.
void ScoreStaveColumns(int32_t stave, int32_t* profile);
int32_t FindCleanestStaveBlock(const int32_t* profile);
struct ColumnStretch {
    int32_t first;
    int32_t last;
};
ColumnStretch FindCleanStaveStretch(const int32_t* profile, int32_t centre, int32_t thinness);
enum class StaveSide { Start, End };
int32_t LocateStaveEnd(int32_t stave, int32_t seed, StaveSide side, int32_t* scores);
void LocateAllStaveEnds();

void FilterFinishedStaves();
void CountAlignedStaves(int32_t stave);

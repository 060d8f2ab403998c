#pragma once
// The engine's staves of the current page (EngineStaves, engine/symbols/stave_search_state.h):
// the accessors every later pass reads them through, the line-array operations of the stave
// search, and the release of the search's state. Stave and line indices are range-checked; a
// bad one is an engine fault.
//
// Pitch positions are half stave spaces growing downwards: the top line of a five-line stave is
// -4 and its bottom line 4; any other stave has its top line at 0 and its bottom line at 2n - 2.

#include <cstdint>

#include "engine/core/engine_records.h"
#include "engine/symbols/stave_search_state.h"

// Row of a line at a column held within the stave's columns (floor of the x1024 value).
int32_t GetEngineStaveLineY(int32_t stave, int32_t line, int32_t column);
int32_t GetEngineStaveLineCount(int32_t stave);
int32_t GetEngineStaveSpace(int32_t stave);
int32_t GetEngineStaveFirstColumn(int32_t stave);
int32_t GetEngineStaveEndColumn(int32_t stave);
int32_t GetEngineStaveSystem(int32_t stave);
int32_t GetEngineStaveCount();
int32_t GetEngineStaveSkew(int32_t stave);
int32_t GetEngineStaveLineThickness(int32_t stave);
int32_t GetEngineStaveLineSpread(int32_t stave);
int32_t GetEngineStaveJoinFlag(int32_t stave);
int32_t GetEngineStaveTopY(int32_t stave, int32_t column);
int32_t GetEngineStaveBottomY(int32_t stave, int32_t column);
// Mean of the rows of the middle line (or the two middle lines), truncated.
int32_t GetEngineStaveCentreY(int32_t stave, int32_t column);

// The last stave in table order whose centre at the column is above row y; -1 when none.
int32_t FindEngineStaveAbove(int32_t y, int32_t column);
// The stave whose centre is nearest row y (the lower one on equal distance); 0 above the first.
int32_t FindNearestEngineStave(int32_t y, int32_t column);

// Position x1024 of a pitch position on a stave at a column.
int32_t GetEnginePitchY(int32_t stave, int32_t position, int32_t column);

struct StavePlace {
    int32_t stave;
    int32_t position;  // pitch position, half spaces
    int32_t remainder; // pixels from that position
};
// Where row y at a column lies on a stave: the nearest half-space step from the line above (or
// from the outer line outside the stave), halves rounding away from that line.
StavePlace LocateOnEngineStave(int32_t y, int32_t column, int32_t stave);
int32_t GetPositionOnEngineStave(int32_t y, int32_t column, int32_t stave);

int32_t GetTopLinePosition(int32_t lineCount);
int32_t GetBottomLinePosition(int32_t lineCount);
int32_t GetNearTopPosition(int32_t lineCount);
int32_t GetNearBottomPosition(int32_t lineCount);
int32_t GetFarTopPosition(int32_t lineCount);
int32_t GetFarBottomPosition(int32_t lineCount);

// Systems: staves that share a system number are consecutive in the table.
int32_t GetEngineStaveInSystem(int32_t stave);
int32_t CountEngineSystems();
int32_t CountEngineSystemStaves(int32_t system);
// First stave of the system + k; k for an empty table, count + k when no stave has the number.
int32_t GetSystemStave(int32_t system, int32_t k);

// Corners as (row, column): top-left, bottom-left, top-right, bottom-right.
struct StaveCorners {
    EnginePoint topLeft;
    EnginePoint bottomLeft;
    EnginePoint topRight;
    EnginePoint bottomRight;
};
StaveCorners GetEngineSystemCorners(int32_t system);
StaveCorners GetEngineStaveCorners(int32_t system, int32_t k);

// p percent of the space of the stave nearest the point, in pixels, at least 1.
int32_t PercentOfNearestStaveSpace(int32_t row, int32_t column, int32_t percentage);

// Line-array operations of the stave search.
// Gives the record its six line arrays (one int32 per page column) and six segment arrays (two
// per column), all zeroed; existing heap arrays are released first.
void AllocEngineStaveArrays(EngineStave* stave);
void FreeEngineStaveArrays(EngineStave* stave);
void RemoveEngineStave(int32_t index);
// Fills every unknown run between two known columns of a line by linear interpolation.
void InterpolateStaveLineGaps(EngineStave* stave);
// Continues each line from its first and last known columns to the stave's ends along the
// stave's skew, clamped to the page.
void ExtendStaveLineEnds(EngineStave* stave);

// Frees every array of the stave search and of the staves, empties the table and clears the
// page measures and histograms.
void ResetStaveSearch();

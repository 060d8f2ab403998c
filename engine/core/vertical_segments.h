#pragma once
// Every maximal vertical black run of the page, ordered by column and then by top row: where
// the stave search and several object passes start.

#include <cstdint>

#include "engine/core/engine_records.h"

// The cancel poll: called with 1, answers 0 once the user has cancelled.
using EngineCancelFunction = int32_t (*)(int32_t poll);

// Collects the page's vertical segments once per page: 0 when the array exists afterwards (also
// when it existed already); 1 when the scan was cancelled or its array could not be had (no
// array then).
int32_t FindVerticalSegments(EngineCancelFunction cancel);
// The number of runs on the page, written into the array while there is room; -1 when
// cancelled. A run that reaches the page's last row is not a segment.
int32_t ScanVerticalRuns(VerticalSegment* array, int32_t capacity, EngineCancelFunction cancel);
// top = FindBlackBelow(start, column, limit); end = FindRunEndBelow(top, column, limit) when
// top < limit, else limit.
void FindRunInColumn(int32_t limit, int32_t start, int32_t column, int32_t* top, int32_t* end);
void FreeVerticalSegments();
// Set one flag of segment i; an index outside the array is an engine fault.
void SetSegmentFirstFlag(int32_t i);
void SetSegmentSecondFlag(int32_t i);
void SetSegmentThirdFlag(int32_t i);
void ClearSegmentFlags();
// The segment of that column whose rows hold the row; -1 when none.
int32_t FindSegmentAt(int32_t row, int32_t column);

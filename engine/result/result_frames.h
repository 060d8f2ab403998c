#pragma once
// Page pixels into the page result's frames: result units, the deskewed page, a stave's frame
// and a system's frame (engine/result/page_result.h describes them). Engine stave indices are
// range-checked; a bad one is an engine fault.

#include <cstdint>

#include "engine/core/engine_records.h"
#include "engine/result/page_result.h"

// A length in pixels in result units, rounded half away from zero to an even number of
// sixteenths of PageStaveSpace (with a 20-pixel space: 20 pixels give 16, 2 give 2, 1 gives 0).
// A length of 131071 pixels or more is an engine fault.
int32_t ToResultUnits(int32_t pixels);
// A page point in the deskewed frame, result units, row first. A point that deskews to a
// negative coordinate is an engine fault.
ResultPoint PagePointToResult(int32_t row, int32_t column);
// The deskew offsets of the page (pixels x1024): PageSkew x page width when the skew is
// positive, else 0; and -(PageSkew x page height) when it is not positive, else 0.
int32_t ResultRowOffset();
int32_t ResultColumnOffset();

// Stave frame column of a page column: 0 left of the stave.
int32_t StaveRelativeX(int32_t stave, int32_t column);
// Stave frame row of a page point: the upper half of the stave measured from its top line, the
// lower half from its bottom line, the lines taken as exactly 16 sixteenths apart.
int32_t StaveRelativeY(int32_t stave, int32_t row, int32_t column);
// (system frame row, stave frame column) of a page point near an engine stave of the system.
ResultPoint SystemRelativePoint(int32_t system, int32_t stave, int32_t row, int32_t column);
// (stave frame row, column), the column not clamped at the stave's first column.
ResultPoint StaveRowAndColumn(int32_t stave, int32_t row, int32_t column);
// (stave frame row, stave frame column).
ResultPoint StavePoint(int32_t stave, int32_t row, int32_t column);

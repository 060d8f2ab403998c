#pragma once
// Pixel queries on the installed page that the passes share: run finders along a column or a
// row, black-pixel counts and the gap count along a straight segment. Rows and columns are page
// coordinates; a start pixel must lie on the page (an engine fault otherwise).

#include <cstdint>

#include "engine/core/engine_state.h"

inline int32_t PagePixel(int32_t row, int32_t column) {
    return static_cast<int32_t>(
        (PageBits.rows[int64_t{row} * PageBits.wordsPerRow + (column >> 5)] >> (column & 31)) & 1u);
}
inline bool IsOnPage(int64_t row, int64_t column) {
    return row >= 0 && row < PageBits.height && column >= 0 && column < PageBits.width;
}

// The first black row from row downward, testing rows below L = min(limit, height - 1); L when
// none is black, or the page height when L is the last row (so the last row never starts a run).
int32_t FindBlackBelow(int32_t row, int32_t column, int32_t limit);
// From a black pixel: the first white row below it, testing rows below the limit; the limit when
// all are black.
int32_t FindRunEndBelow(int32_t row, int32_t column, int32_t limit);
// From a white pixel: the first black row above it, down to max(limit, 0) inclusive;
// max(limit, 0) - 1 when none is black.
int32_t FindBlackAbove(int32_t row, int32_t column, int32_t limit);
// From a black pixel: the first white row above it, down to the limit inclusive; limit - 1 when
// all are black.
int32_t FindRunEndAbove(int32_t row, int32_t column, int32_t limit);
// From a black pixel: min(limit, the first white column to its right); the limit when the run
// reaches the right edge.
int32_t FindRunEndRight(int32_t row, int32_t column, int32_t limit);
// From a white pixel: min(limit, page width, the first black column to its right).
int32_t FindBlackRight(int32_t row, int32_t column, int32_t limit);
// Black pixels of the row in [max(first, 0), min(end, width)).
int32_t CountBlackInRow(int32_t row, int32_t first, int32_t end);
int32_t CountBlackInRect(int32_t firstRow, int32_t firstColumn, int32_t endRow, int32_t endColumn);
// Black pixels of the column in [max(first, 0), min(end, height)); on pages with staves of 18.75
// pixels or more, estimated from every second row.
int32_t CountBlackInColumn(int32_t column, int32_t first, int32_t end);
// Makes the row's pixels in [max(first, 0), min(end, width)) white.
void ClearRowSpan(int32_t row, int32_t first, int32_t end);
// The number of steps along the segment where three neighbouring pixels across it are white.
int32_t LineGapCount(int32_t row0, int32_t column0, int32_t row1, int32_t column1);

#pragma once
// Lookups over the current page's layout: stave line positions, the drawn object at a point,
// the staff area and whether a staff appears for the first time on the page.

#include "platform/binary_file.h"
#include "score/score_record.h"

#include <cstdint>

// The y of stave line (0 from the top) at x, from the current record's line samples while a
// page is read or a page-list entry is current; otherwise interpolated between the row's top
// and bottom lines.
int32_t GetStaffLineY(const StaffLayoutRow& row, int32_t staff, int32_t line, int32_t x);
int32_t GetStaffTopLineY(const StaffLayoutRow& row, int32_t staff, int32_t x);

// Points the current record at the score's streams and copies the current page layout into
// it, shifted by the record's offsets unless noShift (which zeroes them).
void PrepareRenderLayout(bool noShift);
// The DrawnObjectTable row of the object drawn for the token at (slot, offset) of page, or -1;
// switches the current record to the page first when needed.
int32_t GoToPageAndFindObject(int32_t page, int32_t slot, int32_t offset, ScoreRecord& record);
// The drawn-object row nearest to the point within tolerance, or -1. record null stands for
// the current record.
int32_t HitTestDrawnObjects(int32_t x, int32_t y, int32_t tolerance, const ScoreRecord* record);
// Rebuilds the drawn objects of the current page and fits the page to its content, when the
// score's automatic page margins are on.
void RelayoutCurrentPage();

// With useMargins, the page area inside the margins (0.1 mm); otherwise the box in page pixels
// of the record's staves with their name labels.
void GetStaffAreaBounds(const ScoreRecord& record, Rect32* bounds, bool useMargins);
// The staff of display row row appears for the first time on the current page.
bool IsStaffFirstShown(int32_t row);
// The same for every staff of the row's instrument.
bool IsStaffGroupFirstShown(int32_t row, const ScoreRecord& record);

bool IsEntryHandwritten(int32_t entry);
bool IsCurrentEntryHandwritten();

// The page margins in 0.1 mm.
constexpr int32_t kPageMarginLeft = 145;
constexpr int32_t kPageMarginTop = 185;
constexpr int32_t kPageMarginRight = 145;
constexpr int32_t kPageMarginBottom = 130;

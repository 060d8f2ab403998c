/*
 * Defines the three page records, the current page's stored layout rows and the relayout flag, and
 * two record helpers. One appends an anchor box with a zero weight. The other moves a layout row's
 * positions with arithmetic that saturates at the 16-bit limits.
 */
#include "score/score_record.h"

#include <algorithm>

ScoreRecord CurrentPageRecord;
ScoreRecord RecognitionPageRecord;
ScoreRecord HandwritingPageRecord;

StaffLayoutRow PageLayoutRows[kStaffLayoutRows];
int32_t PageLayoutRowCount;
bool ScoreRelayoutNeeded = true;

bool AddObjectAnchor(ScoreRecord& record, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    if (record.anchorCount < 0 || record.anchorCount >= kMaxAnchors)
        return false;
    // Stored in ObjectAnchor's field order {x0, x1, y0, y1}, not the parameters' order; a negative
    // count is refused like a full table.
    record.anchors[record.anchorCount] = {x0, x1, y0, y1};
    record.anchorWeights[record.anchorCount] = 0.0f;
    ++record.anchorCount;
    return true;
}

namespace {

// A stored offset can be any 32-bit value; the sum keeps to the 16-bit field instead of
// overflowing.
int16_t Shifted(int16_t value, int32_t by) {
    // Widened to 64 bits before adding, e.g. 32000 shifted by 1000 gives 32767 rather than
    // wrapping negative.
    return static_cast<int16_t>(std::clamp<int64_t>(int64_t{value} + by, INT16_MIN, INT16_MAX));
}

} // namespace

void ShiftStaffLayoutRow(StaffLayoutRow& row, int32_t dx, int32_t dy) {
    row.left = Shifted(row.left, dx);
    row.right = Shifted(row.right, dx);
    row.middleX = Shifted(row.middleX, dx);
    row.top = Shifted(row.top, dy);
    row.bottom = Shifted(row.bottom, dy);
    row.middleY = Shifted(row.middleY, dy);
}

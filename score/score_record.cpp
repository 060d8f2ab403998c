#include "score/score_record.h"

ScoreRecord CurrentPageRecord;
ScoreRecord RecognitionPageRecord;
ScoreRecord HandwritingPageRecord;

StaffLayoutRow PageLayoutRows[kStaffLayoutRows];
int32_t PageLayoutRowCount;
bool ScoreRelayoutNeeded = true;

bool AddObjectAnchor(ScoreRecord& record, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    if (record.anchorCount < 0 || record.anchorCount >= kMaxAnchors)
        return false;
    record.anchors[record.anchorCount] = {x0, x1, y0, y1};
    record.anchorWeights[record.anchorCount] = 0.0f;
    ++record.anchorCount;
    return true;
}

void ShiftStaffLayoutRow(StaffLayoutRow& row, int32_t dx, int32_t dy) {
    row.left = static_cast<int16_t>(row.left + dx);
    row.right = static_cast<int16_t>(row.right + dx);
    row.middleX = static_cast<int16_t>(row.middleX + dx);
    row.top = static_cast<int16_t>(row.top + dy);
    row.bottom = static_cast<int16_t>(row.bottom + dy);
    row.middleY = static_cast<int16_t>(row.middleY + dy);
}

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

/*
 * Splices object anchor rows and their weights within the record's fixed arrays: the arguments are
 * clamped to the rows in use, the later rows move first, then the new rows are copied in, and the
 * count is set to what fit.
 */
#include "score/anchor_rows.h"

#include <algorithm>
#include <cstring>

void ReplaceObjectAnchors(ScoreRecord& record, int32_t first, int32_t oldCount,
                          const ObjectAnchor* rows, const float* weights, int32_t newCount) {
    int32_t count = std::clamp<int32_t>(record.anchorCount, 0, kMaxAnchors);
    if (first < 0 || first > count || oldCount < 0 || newCount < 0)
        return;
    oldCount = std::min(oldCount, count - first);
    // The rows behind the replaced ones, as many as still fit.
    int32_t tail = count - first - oldCount;
    int32_t kept = std::min(newCount, kMaxAnchors - first);
    int32_t tailKept = std::clamp(kMaxAnchors - first - kept, 0, tail);
    // Example: count 10, first 2, oldCount 3 and newCount 1 give tail 5, kept 1 and tailKept 5
    // (when kMaxAnchors is at least 8), so rows 5..9 move to 3..7 and the count becomes 8.
    std::memmove(&record.anchors[first + kept], &record.anchors[first + oldCount],
                 static_cast<size_t>(tailKept) * sizeof(ObjectAnchor));
    std::memmove(&record.anchorWeights[first + kept], &record.anchorWeights[first + oldCount],
                 static_cast<size_t>(tailKept) * sizeof(float));
    for (int32_t i = 0; i < kept; ++i) {
        record.anchors[first + i] = rows[i];
        record.anchorWeights[first + i] = weights != nullptr ? weights[i] : 0.0f;
    }
    record.anchorCount = static_cast<int16_t>(first + kept + tailKept);
}

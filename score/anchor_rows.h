#pragma once
// Edits of the object anchor rows of a page record that keep them in step with the tokens of
// its streams when tokens are inserted into or deleted from the middle of a stream.

#include "score/score_record.h"

#include <cstdint>

// Replaces the rows [first, first + oldCount) of record by newCount rows (with their weights),
// moving the later rows by the difference. Rows that would pass the record's capacity fall off
// the end; the count never passes kMaxAnchors. A first beyond the record's rows changes nothing.
void ReplaceObjectAnchors(ScoreRecord& record, int32_t first, int32_t oldCount,
                          const ObjectAnchor* rows, const float* weights, int32_t newCount);

#pragma once
// The page skeleton of the score streams: where each page begins in each staff slot.

#include "score/score_state.h"

#include <cstdint>

// Fills rows 1..kMaxScorePages + 1 of offsets from the streams (in the layout of version):
// page 1 starts at offset 0 and every page-end marker not followed by the stream end starts the
// next page; rows a slot does not reach get the offset of its end. Returns the page count (the
// largest of any slot), or -1 when a stream holds more than kMaxScorePages pages.
int32_t ComputePageOffsets(uint8_t* const* streams, const int32_t* lengths, int32_t version,
                           int32_t (*offsets)[kPageOffsetColumns]);

// Sets ScorePageCount and PageStaffOffsets from ScoreStreams. Refuses (message 25010, false)
// a score of more than 400 pages.
bool RebuildPageOffsets();

// The offset at which page (from 1) of slot ends: the next page's start, or the slot's length
// on the last page.
int32_t PageEndOffset(int32_t page, int32_t slot);

#pragma once
// Where a stream position lies: page, system row and bar. Bars are counted as the painter,
// the editor and playback number them.

#include "score/score_record.h"

#include <cstdint>

// From the start of page (pageIndex + 1) in the record's stream of slot up to the token at
// min(position, length - 1), that token included: rows = row ends passed, bars = bars
// completed within the position's system row. Returns true.
bool CountBarsToPosition(int32_t pageIndex, int32_t slot, int32_t position, int32_t* bars,
                         int32_t* rows, const ScoreRecord& record);
// The number (from 1) of the bar that holds the position, counted from the start of the slot's
// stream. Unless everyBarCounts, a bar opened by a hidden time signature at the stream's start
// is a pickup and not counted.
int32_t GetBarAndBeatAt(int32_t slot, int32_t position, const ScoreRecord& record,
                        bool everyBarCounts);
// The first and last bar of the current page, counted from 0.
void GetCurrentPageBarRange(int32_t* first, int32_t* last);
// The 0-based index of the page whose part of staff slot 1 holds offset.
int32_t GetPageIndexAtOffset(int32_t offset);
// On slot 1 of the current record: the offset of the token at which the bar count reaches n;
// the slot's length when it holds fewer bars; 0 for n of 0 or less.
int32_t GetOffsetOfBar(int32_t n);
// The page (1..ScorePageCount) that holds GetOffsetOfBar(n).
int32_t GetPageOfBar(int32_t n);
// For a row-end token at offset in slot: the first other slot (from slot 1 up) whose same
// system row holds something, and the offset where that row's tokens begin (raised to the
// slot's minimum offset when given). streams and lengths default to the record's.
bool FindMatchingBarInOtherStaves(const ScoreRecord& record, int32_t slot, int32_t offset,
                                  int32_t* otherSlot, int32_t* otherOffset,
                                  const int32_t* minimumOffsets, uint8_t* const* streams,
                                  const int32_t* lengths);
// Bit v set when a chord of voice v stands in the slot's stream.
uint8_t GetStaffVoiceMask(uint8_t* const* streams, const int32_t* lengths, int32_t slot);

#pragma once
// Growth and release of the token stream buffers (ScoreStreams and PageStreams).

#include <cstdint>

// Makes room for n more bytes in ScoreStreams[slot]; on failure shows the missing amount and
// returns false, leaving the stream as it was.
bool ReserveScoreStream(int32_t slot, int32_t n);
// The same on PageStreams[slot].
bool ReservePageStream(int32_t slot, int32_t n);
// Before a page is added: every slot gets 128 bytes of headroom, loses a final end marker, and
// row ScorePageCount of PageStaffOffsets (the caller has counted the new page) receives every
// slot's length. False after a message when memory runs out.
bool PrepareStreamsForNewPage();

// Frees one page stream (length and capacity 0).
void FreePageStream(int32_t slot);
// Frees every score stream (lengths and capacities 0).
void ReleaseScoreStreams();

// Shows the out-of-memory message naming the n bytes that were asked for.
void ReportStreamMemoryShortage(int32_t n);

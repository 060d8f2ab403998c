#pragma once
// The pass over a whole page after its last stave group is built: the metre of each bar is
// inferred from the notes of all staves together and written into the hidden bar-start tokens,
// the rhythm solver fits every bar of every staff to its metre, and the provisional slur
// records become slurs, ties or neutral spans.

#include <cstdint>

// Works on PageStreams, slots 1 .. RecognitionPageRecord.pageStaffSlots - 1, and the anchor
// rows of RecognitionPageRecord. Always true.
bool FinishPageStreams();
// Turns the chord counts of the slur records (0x8E, 0xF6) from start on into durations; a
// curve never closed becomes the neutral span.
void ComputeSpanDurations(uint8_t* stream, int32_t start, int32_t* length);
// Makes a slur over a chord and the next one of the same heads and length a tie.
void SettleSlursAndTies(uint8_t* stream, int32_t length, int32_t slot);

#pragma once
// The rhythm solver's entry points, called by the score model's page building on the
// recognition thread: every bar just written gets its voices (PrepareBarRhythm); with "Advanced
// Correction" on, the page pass fits every bar to its time signature (SolveBarRhythm) and asks
// how the voices of a bar would end once solved (EvaluateBarRhythm). A numerator or
// denominator code of -1 means the bar has no time signature.

#include "recognition/interpret/rhythm_events.h"

#include <cstdint>

// Solves the bar held in bar[0, length) of a buffer of capacity bytes, whose first token owns
// anchor row firstRow of RecognitionPageRecord (-1: none), and writes the winner back. Returns
// the bar's new length; a bar whose rewrite would not fit the capacity is left as it was.
int32_t SolveBarRhythm(uint8_t* bar, int32_t length, int32_t capacity, int32_t firstRow,
                       int32_t numerator, int32_t denominatorCode, int32_t staffSlot);
// Assigns the voices of the bar PageStreams[staffSlot][barStart, barEnd) and writes it back,
// keeping the keep marks while "Advanced Correction" is on. Returns the bar's new end; when the
// stream cannot grow the bar stays as it was.
int32_t PrepareBarRhythm(int32_t staffSlot, int32_t barStart, int32_t barEnd, int32_t firstRow,
                         int32_t numerator, int32_t denominatorCode);
// How the voices of the bar would end after a search without removals; bar is left with its
// voices assigned. Always true.
bool EvaluateBarRhythm(RhythmBar& bar, int32_t numerator, int32_t denominatorCode, int32_t ends[4],
                       int32_t* eventCount, int32_t staffSlot);

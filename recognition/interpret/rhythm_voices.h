#pragma once
// The rhythm solver's voice model: which of four voices each event of a bar belongs to, where
// each voice ends, and whether a voice layout contradicts its stems and beams. Voice ends are
// units from the start of the bar; 0 means the voice holds nothing.

#include "recognition/interpret/rhythm_events.h"

#include <cstdint>

// Rewrites the voice of every event from stems, beams, heights and grace notes, splitting slots
// at slot-break events; a numerator of -1 means the bar has no time signature. staffSlot names
// the staff's one-voice flag in RecognitionPageRecord.
void AssignVoices(RhythmBar& bar, int32_t numerator, int32_t denominatorCode, int32_t staffSlot);
// Stemmed unbeamed notes of voice 0 or 1 on one side under a beam group of that side move to
// voice + 2. stemDownSide chooses the side.
void MoveUnbeamedUnderBeam(RhythmBar& bar, int32_t firstSlot, int32_t lastSlot, bool stemDownSide);
// Every grace event takes the voice of the nearest note in height of the next slot with notes.
void AssignGraceVoices(RhythmBar& bar);
// Voice ends in units (grace notes take no time, tuplets are scaled), and the largest number of
// events of one voice. True when some event lasts a whole note or more.
bool ComputeVoiceEnds(const RhythmBar& bar, int32_t ends[4], int32_t* largestEventCount);
// When one of the first two voices ends exactly at the bar length and none goes beyond it, the
// other used voices are taken to end there too.
void CompleteShortVoices(int32_t ends[4], int32_t barLength);
// With a target, the sum of the used voices' distances from it; with -1, the largest sum of one
// used voice's distances from the others.
int32_t VoiceEndSpread(const int32_t ends[4], int32_t target);
// 0 when no voice is used; the common end of the used voices (which must equal end unless it is
// -1); -1 otherwise.
int32_t CommonVoiceEnd(const int32_t ends[4], int32_t end);
// False when a voice's stems point both ways once voices overlap, or a beam continuation is not
// preceded by a beamed note of its voice.
bool CheckVoiceConsistency(const RhythmBar& bar);

#pragma once
// Reassigning the stave of a system row to another instrument (staff slot), giving it an
// instrument of its own, renaming an instrument where it first appears, and reordering the
// staves of a system; plus the clef and key in force on a staff at a position.

#include "score/score_record.h"

#include <cstdint>

// Assigns the stave of the editor's current stave row (which shows slot from) to slot to;
// to = StaffCount makes a new instrument named by InstrumentNameBuffer (or renames from where
// it first appears). forgetRows discards the drawn stave rows afterwards.
void MoveStaff(int32_t from, int32_t to, bool forgetRows);
// Moves the current stave to slot to and pushes the other staves of its system so that they
// keep their order; then lays out, saves and redraws the page.
void ReorderStaves(int32_t from, int32_t to);
// Moves the tokens of system row system of the current page from slot from to the start of
// the same row of slot to. False (after message 10003) when slot to cannot grow.
bool MoveSystemRowTokens(int32_t from, int32_t to, int32_t system);
// Whether a drawn row before (after) the current stave row, in its system, shows slot.
bool IsStaffShownEarlierInSystem(int32_t slot);
bool IsStaffShownLaterInSystem(int32_t slot);
// The key (signed count: sharps positive, flats negative), the clef kind and the clef's octave
// sign in force on a staff at a stream position; record null stands for the current page's.
void GetClefAndKeyAt(int32_t staff, int32_t position, int8_t* key, int32_t* clef,
                     int32_t* clefOctave, const ScoreRecord* record);

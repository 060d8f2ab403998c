#pragma once
// Whether a run of notes starting at one event of a bar is a tuplet (a triplet of eighths, a
// quintuplet of sixteenths, a duplet in 6/8): its number, unit, real length, last slot and the
// penalty the rhythm search pays for assuming it. Printed digits carried by the events confirm a
// tuplet and lower its penalty. Reads the solver's time signature (RhythmSolver).

#include "recognition/interpret/rhythm_events.h"

#include <cstdint>

// Set in a non-negative penalty: the tuplet rests on weak evidence (no digit, and unbeamed or of
// quarters or longer).
constexpr int32_t kWeakTuplet = 0x1000;

struct TupletFound {
    int32_t penalty;
    int32_t number;     // notes of the tuplet
    int32_t unitLength; // 1/128 notes
    int32_t word;       // real length of the whole tuplet, 1/128 notes
    int32_t lastSlot;
};

// Detects a tuplet starting at the event (slot, index). In search mode the run may not start or
// pass inside another tuplet of its voice, and a digit confirmed in the middle of the run is
// marked as used up (its event's kDigitSeen is cleared).
bool DetectTuplet(RhythmBar& bar, int32_t slot, int32_t index, TupletFound* found, bool searchMode);
// Some other event of the same voice, in this slot or before, starts a tuplet (of that number
// unless number is 0) that lasts to this slot or later.
bool IsInsideTuplet(const RhythmBar& bar, int32_t slot, int32_t index, int32_t number);

#pragma once
// The search for the cheapest set of corrections that makes a bar fit its time signature. It
// combines eight kinds of change at events in time order (a tuplet, one dot less, a removed
// long note or rest, a value taken from the beam or a neighbour, an added dot, a removed stray
// note, grace notes made normal), each with a penalty, and keeps the best candidate in the
// solver's best store (RhythmSolver). The entry points of recognition/interpret/rhythm_solver.h
// prepare the store, run the search and write the winner back.

#include "recognition/interpret/rhythm_events.h"

#include <cstdint>

// Tries every change at the events from (startSlot, startEvent) on, combined with changes at
// later events, evaluating each combination against the best store. bar is not changed. False
// when the call cap or the depth limit stopped this call.
bool SearchBarRhythm(const RhythmBar& bar, int32_t penalty, int32_t removals, int32_t startSlot,
                     int32_t startEvent, int32_t depth, int32_t staffSlot, bool removalsForbidden);
// Drops the tuplets of the bar that no longer hold, and weak ones while the bar has fewer than
// limit tuplets.
void RevalidateTuplets(RhythmBar& bar, int32_t limit);
// The value code a note's beam suggests for it. A quarter next to a beam is joined to it in bar.
bool FitNoteToBeam(RhythmBar& bar, int32_t slot, int32_t index, int32_t* proposal,
                   int32_t* penalty);
// The value code a dotted note before it or a shorter beam partner suggests for a note.
bool MatchNeighbourValue(const RhythmBar& bar, int32_t slot, int32_t index, int32_t* proposal,
                         int32_t* penalty);
// Whether a lone head is a stray mark that may be removed; the penalty is reported either way.
bool ProposeStrayNoteRemoval(const RhythmBar& bar, int32_t slot, int32_t index, int32_t* penalty);

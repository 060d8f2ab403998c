#pragma once
// The clean-up passes of the stave-group pipeline: they remove the records that two stages made
// of the same ink, between the interpretation stages of FinishStaveGroup. Each works in place on
// the group's records (page.notes, page.symbols, ...) of the group that begins at firstStave, and
// cannot fail.
//
// Stave positions here count half spaces downwards with 4 on the top line (symbols' topPos and
// bottomPos); a note's position in those units is 24 - pitchPos. A note or symbol is live with a
// grade of at most kLiveGrade, and certain with a source (priority) of kRecogniserSource or more.

#include "score/page_arrays.h"

#include <cstdint>

// One notehead found from both staves of a piano system: keeps one (the one that does not reach
// across, the smaller count, or the one whose stems point away from the other stave).
void RemoveCrossStaveDuplicates(PageArrays& page, int32_t firstStave);
// A single barline where note stems cover half the stave's height is removed.
void RemoveStemBarlines(PageArrays& page, int32_t firstStave);
// A rest over a note goes; a crotchet rest over two stacked heads is a stem-crossed chord, whose
// heads go instead.
void ResolveRestNoteOverlaps(PageArrays& page, int32_t firstStave);
// Rests found inside another symbol's box are removed.
void RemoveRestsUnderSymbols(PageArrays& page, int32_t firstStave);
// Drops the hairpins (the curve records) that lie wholly above the page's lowest title text or
// wholly below its highest footer text.
void DropItemsOutsideTextBounds(PageArrays& page);
// On the first system of a new score without a tempo mark, adds "crotchet = 100" above it.
void AddDefaultTempoMark(PageArrays& page, int32_t firstStave);

// Text states the text-bounds pass and the tempo mark read (the records' type field).
constexpr int32_t kTextStateAboveMusic = 100;
constexpr int32_t kTextStateBelowMusic = 4;
constexpr int32_t kTextStateTempo = 8;

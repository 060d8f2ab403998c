#pragma once
// How the page builder orders the noteheads of a stave and gathers them into chords: the x a
// note is ordered by, the sort of a chord's head bytes, and the tests that tell whether two
// heads share a stem.

#include "score/page_arrays.h"

#include <cstdint>

// The x that orders notes[index] in the stream: its left x moved towards its stem by the stem
// offset of its stem side (units of staveUnit), or the plain left x for whole notes and breves,
// handwriting results and scores laid out from note tracks.
int32_t GetNoteRecordX(const NoteRecord* notes, int32_t index, int32_t staveUnit);
// Sorts a chord's head bytes ascending by staff position (by string, bits 5-7, on tablature
// staves), moving the bytes of parallel (when given) along.
void SortChordNotes(uint8_t* heads, int32_t count, int32_t staveKind, uint8_t* parallel);

enum NoteOverlap : int32_t { kNotesSeparate = 0, kNotesPartlyOverlap = 1, kNotesOverlap = 2 };
// Whether the head boxes of two notes overlap across x: not at all, by less than half the
// narrower head, or more.
NoteOverlap TestNoteOverlap(const NoteRecord& a, const NoteRecord& b);
// The two stem tests of head merging: the heads point their stems the same way, and the stem of
// one reaches the other within a stave unit.
bool StemsPointTogether(const NoteRecord& a, const NoteRecord& b);
bool StemsMeet(const NoteRecord& a, const NoteRecord& b, int32_t staveUnit);

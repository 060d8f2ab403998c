#pragma once
// Removing records from the page arrays: the later records move down one place and the count
// drops by one, so the arrays are never reallocated.

#include "score/page_arrays.h"

#include <cstdint>

void RemoveNoteRecord(NoteRecord* notes, int32_t& count, int32_t index);
void RemoveSymbolRecord(SymbolRecord* symbols, int32_t& count, int32_t index);
// Removes mark index of the note; the later marks move down one place.
void RemoveNoteMark(NoteRecord& note, int32_t index);

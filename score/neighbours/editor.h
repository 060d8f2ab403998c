#pragma once
// What the score model calls of the score editor: fitting the page to its content, the undo
// ring and the token being edited (the instrument abbreviations are the editor's own, in
// edit/instrument_abbreviation.h). Until the editor provides its own, the
// stand-ins in score/score_stand_ins.cpp serve; the editor moves these declarations to its own
// header and deletes the stand-ins in the same commit.

#include <cstdint>
#include <string>

void FitPageToContent();
// Empties the undo ring and deletes the files of the working folder's undo folder.
void ClearUndoRing();
// The token being edited; the chord-diagram accessors read and write through it.
extern uint8_t* EditorTokenPointer;

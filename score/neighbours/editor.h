#pragma once
// What the score model calls of the score editor: instrument abbreviations, fitting the page to
// its content, the undo ring and the token being edited. Until the editor provides its own, the
// stand-ins in score/score_stand_ins.cpp serve; the editor moves these declarations to its own
// header and deletes the stand-ins in the same commit.

#include <cstdint>
#include <string>

// The short form of an instrument name, written into score files beside the name.
std::u16string AbbreviateInstrumentName(const char16_t* name);
// The abbreviation of a slot's name.
const char16_t* GetStaffAbbreviation(int32_t slot);
void FitPageToContent();
// Empties the undo ring and deletes the files of the working folder's undo folder.
void ClearUndoRing();
// The token being edited; the chord-diagram accessors read and write through it.
extern uint8_t* EditorTokenPointer;

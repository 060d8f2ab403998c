#pragma once
// The chord-symbol reader of the text items, which the page builder uses to pack a chord
// symbol's text into the two chord-symbol bytes of a text token. Until the text-item
// classification provides them, the stand-ins in score/score_stand_ins.cpp serve.

#include <cstdint>

// Each reads at the start of text and returns its index, or -1 when the text does not begin
// with one; length receives the number of characters read.
int32_t ParseChordRoot(const char16_t* text, int32_t* length);
int32_t ParseChordType(const char16_t* text, int32_t* length);
int32_t ParseChordBass(char16_t* text, int32_t* length);

#pragma once
// Small routines on wide texts that the text items share with the score editor and the score
// output: dropping the control codes (style codes, note-symbol codes) and lowering names.

#include <cstdint>

// Copies source into destination keeping only the characters 32-126 and from 160 on; the
// destination may be the source. Returns the characters kept.
int32_t StripTextControlChars(const char16_t* source, char16_t* destination);
// Lowers the upper-case letters of the Latin alphabets (ASCII, Latin-1, Latin Extended-A).
void ToLowerInPlace(char16_t* text);
char16_t ToLowerChar(char16_t c);

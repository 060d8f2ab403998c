#pragma once
// Scans of recognised and user-typed texts: word search, number runs, letters that read as
// digits, and East Asian characters.

#include <cstdint>

// Searches text for pattern from *position (from 0 when position is null). Without
// caseSensitive, case is ignored; with wholeWord, a match with a letter right before or right
// after it is skipped. On success stores the match's start in *position and returns true.
bool FindWideText(const char16_t* text, const char16_t* pattern, bool caseSensitive, bool wholeWord,
                  int32_t* position);

inline constexpr int32_t kMaxParsedIntegers = 8;

// Stores the values of the first kMaxParsedIntegers runs of the digits 0-9 in text and returns
// how many it stored. Any other character separates runs (there are no signs). Only a run's
// first 15 digits count, and a value beyond the int32 range is stored as INT32_MAX.
int32_t ParseIntegers(const char16_t* text, int32_t values[kMaxParsedIntegers]);

// Replaces in place the letters that recognised text confuses with digits: B by 8, O and o by 0,
// S and s by 5, Z and z by 2, q by 9.
void FixDigitLookalikes(char16_t* text);

// True when unit belongs to the East Asian scripts and symbols that the score painter draws on
// a path of their own.
bool IsCjkCharacter(char16_t unit);
bool ContainsCjk(const char16_t* text);

#pragma once
// The last steps of the staves: systems from the barlines that run from one stave to the next,
// braces in the left margin, common system ends along the skew, and the marking of the vertical
// segments that lie on stave lines.

#include <cstdint>

void AssignSystemNumbers();
// Whether two barlines (or one at the start) join stave i - 1 to stave i.
bool AreStavesBarlineJoined(int32_t stave);
// Whether the straight line from (top, column s) to (bottom, column x) is inked, with white
// stretches of at most allowedGap rows and fewer than a quarter of its rows white in all.
bool IsSlantedLineInked(int32_t top, int32_t s, int32_t bottom, int32_t x, int32_t allowedGap);
// Bottom line of a stave minus the top line of the stave above, at their mean column.
int32_t GetStavePairHeight(int32_t stave);

void FindSystemBraces();
// Whether a brace-like object in the left margin spans the upper stave and the one below it.
bool IsBraceBetween(int32_t upper, int32_t lower);

void AlignSystemEnds();
void MarkSegmentsOnStaveLines();

#pragma once
// Small operations on the page result's records: the written duration of a chord, the pitch
// position at its stem base, record defaults, comparators and the page deskew in pixels.

#include <cstdint>

#include "engine/result/page_result.h"

// The chord's written duration as a fraction of a whole note, not reduced (a dotted crotchet is
// 3/8). The deciding shape is the last non-grace note's (note 0's when all are grace); flags
// and beams halve crotchets, beams also minims counted from a crotchet. A deciding shape above
// MultiBarRest is an engine fault.
Fraction GetChordDuration(const ResultChord& chord);
// Pitch position of the note at the stem's base: the largest p when stemup, else the smallest.
int32_t GetChordHeadEnd(const ResultChord& chord);

// 1 when every note is a grace note (also for a chord without notes).
int32_t IsGraceChord(const ResultChord& chord);
// 1 when note 0 carries a rest shape (BreveRest to MultiBarRest).
int32_t IsRestChord(const ResultChord& chord);
// The chord's position in its bar: flagposn column, 10 less when stemup, 10 more when the stem
// points down, unchanged for a virtual stem.
int32_t ChordCentreColumn(const ResultChord& chord);
// Difference of two lyric elements' positions: (c0 + c1) / 2 for an extender, else midc.
int32_t CompareLyricElements(const ResultLyricElement& a, const ResultLyricElement& b);

// Records with their defaults.
ResultChord InitResultChord();
ResultSlur InitResultSlur();
ResultStave InitResultStave();
PageResultRecord InitPageResultRecord();
ResultLyricLine InitResultLyricLine();
ResultText InitResultText();
void ClearResultBar(ResultBar* bar);

// The deskew of a page point in pixels with a page's offsets (rowoffset, coloffset), skew =
// PageSkew: (row + floor((rowOffset - skew x column + 512) / 1024), column + floor((colOffset +
// skew x row + 512) / 1024)). A negative coordinate is an engine fault.
EnginePoint DeskewPointWithOffsets(int32_t rowOffset, int32_t row, int32_t column,
                                   int32_t colOffset);
// The reverse step, each coordinate clamped at 0.
EnginePoint SkewPointWithOffsets(int32_t rowOffset, int32_t row, int32_t column, int32_t colOffset);

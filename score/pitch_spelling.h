#pragma once
// How a pitch is written on a stave: its staff position under a key signature and clef, the
// accidental that goes with it, and the key signature after a transposition. Keys are signed
// counts of accidentals: sharps positive, flats negative.

#include <cstdint>

// Staff position (one step per line or space) of a note number. clefType 1..8 shifts by two
// steps each; octaveShift 1 +7, 2 -7, 3 +14, 4 -14.
int32_t PitchToStaffPosition(uint8_t pitch, int8_t key, int32_t clefType, int32_t octaveShift);
// PitchToStaffPosition folded by octaves into 1..31, the range of a chord's head bytes.
int32_t PitchToStaffStep(uint8_t pitch, int8_t key, int32_t clefType, int32_t octaveShift);
// Alteration of the written note: -1 flat, 0 natural, +1 sharp, +2 double sharp.
int32_t GetPitchAccidentalInKey(uint8_t pitch, int8_t key);
// The key after transposing by semitones (by -semitones when invert). Six sharps or flats are
// spelled by the direction of semitones as passed.
int8_t TransposeKeySignature(int8_t key, int8_t semitones, bool invert);

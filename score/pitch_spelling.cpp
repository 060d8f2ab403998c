/*
 * Maps a note number to where and how it is written on a stave. SpellPitchClass gives each pitch
 * class a step and alteration by the key. PitchToStaffPosition adds octave, clef and octave-shift
 * steps to that step, and PitchToStaffStep folds the result into 1..31. TransposeKeySignature
 * works on keys alone.
 */
#include "score/pitch_spelling.h"

#include <cstdlib>

namespace {

// The step of a pitch class in an octave counted from G sharp (so G sharp to B sit 7 lower
// than in an octave counted from C), and its alteration, by the key's accidentals.
struct Spelling {
    int32_t step;
    int32_t alteration;
};

// Thresholds on the count of sharps (s) or flats (f) pick the spelling: with four or more sharps
// pitch class 0 is written one step lower (9) with a sharp, while in key 0 it is step 10, natural.
Spelling SpellPitchClass(int32_t pc, int32_t key) {
    int32_t f = key < 0 ? -key : 0;
    int32_t s = key > 0 ? key : 0;
    bool flats = key<0, sharps = key> 0;
    switch (pc) {
    case 0:
        return sharps && s >= 4 ? Spelling{9, 1} : Spelling{10, 0};
    case 1:
        return flats && f >= 2 ? Spelling{11, -1} : Spelling{10, 1};
    case 2:
        return sharps && s == 6 ? Spelling{10, 2} : Spelling{11, 0};
    case 3:
        return sharps ? Spelling{11, 1} : Spelling{12, -1};
    case 4:
        return flats && f >= 5 ? Spelling{13, -1} : Spelling{12, 0};
    case 5:
        return sharps && s >= 3 ? Spelling{12, 1} : Spelling{13, 0};
    case 6:
        return flats && f >= 3 ? Spelling{14, -1} : Spelling{13, 1};
    case 7:
        return sharps && s == 5 ? Spelling{13, 2} : Spelling{14, 0};
    case 8:
        return flats ? Spelling{8, -1} : Spelling{7, 1};
    case 9:
        return sharps && s == 7 ? Spelling{7, 2} : Spelling{8, 0};
    case 10:
        return sharps && s >= 2 ? Spelling{8, 1} : Spelling{9, -1};
    default: // 11
        return flats && f >= 4 ? Spelling{10, -1} : Spelling{9, 0};
    }
}

int32_t ClefSteps(int32_t clefType) {
    // Clef types 1..8 give -2, 0, 2 and so on up to 12; any other type adds nothing.
    return clefType >= 1 && clefType <= 8 ? 2 * clefType - 4 : 0;
}

int32_t OctaveSteps(int32_t octaveShift) {
    static const int32_t steps[] = {0, 7, -7, 14, -14};
    return octaveShift >= 1 && octaveShift <= 4 ? steps[octaveShift] : 0;
}

// Division rounding down, so pitches below 8 fall into the octave below.
int32_t FloorDiv(int32_t a, int32_t b) {
    int32_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

} // namespace

int32_t PitchToStaffPosition(uint8_t pitch, int8_t key, int32_t clefType, int32_t octaveShift) {
    int32_t step = SpellPitchClass(pitch % 12, key).step;
    // Octaves count from note 8 to match the step table; with key 0 and no clef or shift, 60 gives
    // 10 + 7*4 - 28 = 10, 67 and 68 both give 14, and 69 gives 8 + 7*5 - 28 = 15.
    return step + ClefSteps(clefType) + OctaveSteps(octaveShift) + 7 * FloorDiv(pitch - 8, 12) - 28;
}

int32_t PitchToStaffStep(uint8_t pitch, int8_t key, int32_t clefType, int32_t octaveShift) {
    int32_t e = PitchToStaffPosition(pitch, key, clefType, octaveShift);
    // Positions at or below 0 fold into 1..7 (0 gives 7, -3 gives 4), and positions from 32 fold
    // into 25..31 (32 gives 25).
    if (e <= 0)
        return 7 - (-e) % 7;
    if (e >= 32)
        return (e - 32) % 7 + 25;
    return e;
}

int32_t GetPitchAccidentalInKey(uint8_t pitch, int8_t key) {
    return SpellPitchClass(pitch % 12, key).alteration;
}

int8_t TransposeKeySignature(int8_t key, int8_t semitones, bool invert) {
    int32_t k = key;
    // Only the interval uses the flipped t; the enharmonic respelling after the shift reads the
    // sign of semitones as passed.
    int32_t t = invert ? -semitones : semitones;
    // r is the upward interval; a multiple of 12 gives 0 upward or 12 downward, and both leave the
    // key alone.
    int32_t r = t >= 0 ? t % 12 : 12 - (std::abs(t) % 12);
    if (r == 0 || r == 12)
        return key;
    int32_t delta = 0;
    // The two deltas of each interval differ by 12, and the key picks one: a semitone up from 0
    // gives -5, from -2 gives 5.
    switch (r) {
    case 1:
        delta = k <= -2 ? 7 : -5;
        break;
    case 2:
        delta = k >= 4 ? -10 : 2;
        break;
    case 3:
        delta = k <= -4 ? 9 : -3;
        break;
    case 4:
        delta = k >= 2 ? -8 : 4;
        break;
    case 5:
        delta = k < -5 ? 11 : (k > 6 ? -13 : -1);
        break;
    case 6:
        delta = k < 0 ? 6 : -6;
        break;
    case 7:
        delta = k >= 5 ? -11 : 1;
        break;
    case 8:
        delta = k <= -3 ? 8 : -4;
        break;
    case 9:
        delta = k >= 3 ? -9 : 3;
        break;
    case 10:
        delta = k <= -5 ? 10 : -2;
        break;
    default: // 11
        delta = k >= 1 ? -7 : 5;
        break;
    }
    k += delta;
    // Enharmonic spelling by the direction asked for.
    if (semitones > 0 && k == 6)
        k = -6;
    else if (semitones > 0 && k == 7)
        k = -5;
    else if (semitones < 0 && k == -6)
        k = 6;
    else if (semitones < 0 && k == -5)
        k = 7;
    return static_cast<int8_t>(k);
}

/*
 * Pitch arithmetic on spelled notes and intervals, plus loading and storing them in key bytes,
 * chord-symbol records and notehead bytes. AddInterval, LimitAlteration and Normalize first fix
 * the sounding pitch through Semitones and then recompute the alteration for the new step, so
 * respelling keeps the pitch. Semitones calls the virtual Step and Octave, so a CInterval measures
 * by truncation toward zero while a note uses the floor.
 */
#include "output/walker/note_def.h"

#include "output/walker/export_error.h"
#include "score/score_state.h"
#include "score/score_tokens.h"

#include <cstdlib>

namespace {

constexpr int32_t kScale[7] = {0, 2, 4, 5, 7, 9, 11};
// Chord codes of the natural steps.
constexpr int32_t kNaturalCode[7] = {0, 3, 6, 7, 10, 13, 16};
// Step and alteration of each chord code.
constexpr int8_t kCodeStep[17] = {0, 0, 1, 1, 1, 2, 2, 3, 3, 4, 4, 4, 5, 5, 5, 6, 6};
constexpr int8_t kCodeAlter[17] = {0, 1, -1, 0, 1, -1, 0, 0, 1, -1, 0, 1, -1, 0, 1, -1, 0};

int32_t FloorDiv(int32_t a, int32_t b) {
    int32_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// The pitch of a note spelled n with no alteration.
int32_t NaturalSemitones(int32_t n) {
    CNoteDef plain;
    plain.n = n;
    return plain.Semitones();
}

} // namespace

int32_t ScaleSemitones(int32_t step) {
    return step < 0 ? -kScale[-step % 7] : kScale[step % 7];
}

// The alteration is the real semitone gap minus the plain interval of b.n - a.n steps. For
// example, C (n 28) to E flat (n 30, alteration -1) gives 3 - 4 = -1, a minor third.
CInterval CNoteDef::Subtract(const CNoteDef& a, const CNoteDef& b) {
    CInterval plain(b.n - a.n, 0);
    return CInterval(b.n - a.n, (b.Semitones() - a.Semitones()) - plain.Semitones());
}

CInterval CNoteDef::IntervalTo(const CNoteDef& other) const {
    return Subtract(*this, other);
}

void CNoteDef::AddInterval(const CNoteDef& interval, bool mark) {
    // The target pitch is fixed before n moves. C at n 28 plus CInterval(4, 0) aims at 55, and G
    // at n 32 is 55 with no alteration.
    int32_t target = Semitones() + interval.Semitones();
    n += interval.n;
    alteration = target - NaturalSemitones(n);
    LimitAlteration(2);
    if (mark && alteration != 0)
        flag = 1;
}

int32_t CNoteDef::LimitAlteration(int32_t limit) {
    int32_t target = Semitones();
    while (std::abs(alteration) > limit) {
        n += alteration > 0 ? 1 : -1;
        alteration = target - NaturalSemitones(n);
    }
    return alteration;
}

void CNoteDef::Normalize() {
    LimitAlteration(1);
    if (alteration == 0)
        return;
    int32_t pitch = Semitones();
    int32_t step = -1, alter = 0;
    // Pitch classes 3, 8 and 10 become flats and 0, 4, 5 and 11 become naturals, so D sharp turns
    // into E flat and B sharp into C.
    switch (((pitch % 12) + 12) % 12) {
    case 0:
        step = 0;
        break;
    case 3:
        step = 2, alter = -1;
        break;
    case 4:
        step = 2;
        break;
    case 5:
        step = 3;
        break;
    case 8:
        step = 5, alter = -1;
        break;
    case 10:
        step = 6, alter = -1;
        break;
    case 11:
        step = 6;
        break;
    default:
        return; // C sharp, D flat, F sharp and G flat stay as spelled
    }
    // FloorDiv keeps octaves right below 0. For example, B sharp at n 34 (pitch 60) becomes C with
    // octave 60 / 12 = 5, so n is 35.
    int32_t octave = FloorDiv(pitch - kScale[step] - alter, 12);
    n = step + 7 * octave;
    alteration = alter;
}

void CNoteDef::SetFromKeySignature(uint8_t keyByte) {
    int32_t count = (keyByte >> 4) & 7;
    bool sharps = (keyByte & 0x08) != 0;
    // Seven fifths up from C flat reach C, each sharp adds a fifth and each flat removes one. Two
    // sharps give 9 fifths and end on D.
    n = 42, alteration = -1; // C flat
    int32_t fifths = sharps ? 7 + count : 7 - count;
    for (int32_t k = 0; k < fifths; ++k)
        AddInterval(CInterval(4, 0), false);
}

bool CNoteDef::IsSharpSide() const {
    if (alteration < 0)
        return false;
    return !(alteration == 0 && Step() == 3);
}

int32_t CNoteDef::FifthsDistance() const {
    // Pitch class 1 is told apart by spelling: C sharp gives 7 and D flat gives 5.
    switch (((Semitones() % 12) + 12) % 12) {
    case 0:
        return 0;
    case 7:
    case 5:
        return 1;
    case 2:
    case 10:
        return 2;
    case 3:
    case 9:
        return 3;
    case 4:
    case 8:
        return 4;
    case 11:
        return 5;
    case 6:
        return 6;
    default:
        return alteration > 0 ? 7 : 5; // C sharp or D flat
    }
}

void CNoteDef::StoreKeySignature(uint8_t& keyByte) const {
    int32_t count = FifthsDistance();
    uint8_t byte = static_cast<uint8_t>((keyByte & 7) | count << 4);
    if (IsSharpSide())
        byte |= 0x08;
    if (count == 0)
        byte |= 0x80;
    keyByte = byte;
}

void CNoteDef::SetFromChordCode(int32_t code) {
    if (code < 0 || code > 16)
        ThrowExportError();
    Set(kCodeStep[code], kCodeAlter[code], 4);
    flag = 1;
}

int32_t ChordRootOffset() {
    return TextHeaderBytes(StreamVersion) + 5;
}
int32_t ChordBassOffset() {
    return TextHeaderBytes(StreamVersion) + 6;
}

void CNoteDef::LoadFromChordRecord(const uint8_t* record, int32_t which) {
    int32_t code = which == 0 ? record[ChordRootOffset()] & 0x1F : record[ChordBassOffset()] >> 3;
    SetFromChordCode(code);
}

void CNoteDef::StoreInChordRecord(uint8_t* record, int32_t which) const {
    CNoteDef spelled = *this;
    // Normalize leaves at most one sharp or flat, so the natural code plus the alteration indexes
    // the code tables: E flat is 6 - 1 = 5.
    spelled.Normalize();
    int32_t code = kNaturalCode[spelled.Step()] + spelled.alteration;
    uint8_t& root = record[ChordRootOffset()];
    uint8_t& bass = record[ChordBassOffset()];
    // The codes already in both bytes are checked too, before either byte is written.
    if (code < 0 || code > 16 || (root & 0x1F) > 16 || (bass >> 3) > 16)
        ThrowExportError();
    if (which == 0)
        root = static_cast<uint8_t>((root & 0xE0) | code);
    else
        bass = static_cast<uint8_t>((bass & 0x07) | code << 3);
}

void CNoteDef::SetAccidentalCode(int32_t code) {
    static constexpr int8_t kAlter[6] = {0, 0, 1, -1, 2, -2};
    if (code >= 1 && code <= 5) {
        flag = 1;
        alteration = kAlter[code];
    } else {
        flag = 0;
        alteration = 0;
    }
}

void CNoteDef::LoadFromNoteByte(const uint8_t* token, int32_t base, int32_t index) {
    uint8_t byte = token[5 + index];
    n = base + (byte & 31);
    SetAccidentalCode(byte >> 5);
}

void CNoteDef::StoreInNoteByte(uint8_t* token, int32_t base, int32_t index) const {
    int32_t position = n - base;
    // Offsets outside 1..31 are clamped, so an offset of 40 is stored as 31.
    position = position < 1 ? 1 : (position > 31 ? 31 : position);
    int32_t code = 0;
    // Without the flag, or with an alteration beyond two, the accidental code is 0.
    if (flag != 0) {
        switch (alteration) {
        case 0:
            code = 1;
            break;
        case 1:
            code = 2;
            break;
        case -1:
            code = 3;
            break;
        case 2:
            code = 4;
            break;
        case -2:
            code = 5;
            break;
        default:
            code = 0;
            break;
        }
    }
    token[5 + index] = static_cast<uint8_t>(code << 5 | position);
}

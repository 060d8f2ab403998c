#pragma once
// Spelled pitches and intervals. CNoteDef is a pitch by letter, octave and alteration (G sharp
// and A flat stay different); CInterval a number of diatonic steps with an alteration counted
// from the major or perfect interval of that many steps. Transposition, guitar re-fingering,
// tablature noteheads and chord-symbol records work with them.
//
// A note's diatonic number n is step + 7 x octave (step 0 = C .. 6 = B); an interval's is its
// number of steps (0 unison, 4 fifth, negative downward). Arithmetic is exact on integers.

#include <cstdint>

// Semitones above C of the seven steps.
int32_t ScaleSemitones(int32_t step); // step -6..6, the sign carried

class CNoteDef {
public:
    int32_t n = 0;
    int32_t alteration = 0; // +1 sharp, -1 flat, +2 double sharp, -2 double flat
    uint8_t flag = 0;       // the accidental is shown

    CNoteDef() = default;
    CNoteDef(int32_t step, int32_t alter, int32_t octave, uint8_t shown = 0)
        : n(step + 7 * octave), alteration(alter), flag(shown) {}
    virtual ~CNoteDef() = default;

    void Set(int32_t step, int32_t alter, int32_t octave) {
        n = step + 7 * octave, alteration = alter;
    }
    virtual int32_t Step() const { return (n + 70) % 7; }
    virtual int32_t Octave() const { return (n + 70) / 7 - 10; }
    // For a note its pitch in semitones (C of octave 0 = 0); for an interval its size.
    int32_t Semitones() const { return 12 * Octave() + ScaleSemitones(Step()) + alteration; }
    bool Equals(const CNoteDef& o) const { return n == o.n && alteration == o.alteration; }

    // Adds an interval keeping the sounding sum, then limits the alteration to double sharps
    // and flats; with mark the flag is set when the result carries an alteration.
    void AddInterval(const CNoteDef& interval, bool mark);
    // Moves the spelling a step at a time towards the alteration's sign until it is within
    // limit, keeping the pitch. Returns the remaining alteration.
    int32_t LimitAlteration(int32_t limit);
    // A conventional spelling: within one sharp or flat, and C, E flat, E, F, A flat, B flat
    // and B for those pitch classes (a B sharp becomes the C above).
    void Normalize();
    void AddAndNormalize(const CNoteDef& interval, bool mark) {
        AddInterval(interval, mark);
        Normalize();
    }

    // The tonic of the major key of a key byte (bits 4-6 count, bit 3 sharps).
    void SetFromKeySignature(uint8_t keyByte);
    bool IsSharpSide() const;
    // Writes the major key on this tonic into a key byte, keeping its low three bits; bit 7
    // (no key shown) when it has no accidentals.
    void StoreKeySignature(uint8_t& keyByte) const;
    int32_t FifthsDistance() const;

    // Chord-symbol pitch codes 0..16 (C, C#, Db, D, ... Bb, B).
    void SetFromChordCode(int32_t code);
    // which 0 = root, 1 = bass of a chord-symbol text record.
    void LoadFromChordRecord(const uint8_t* record, int32_t which);
    // Stores the normalised spelling; a code outside 0..16 throws CNiffWriterError.
    void StoreInChordRecord(uint8_t* record, int32_t which) const;

    // The notehead byte at 5 + index of a note group: position n - base in its low five bits,
    // the token's accidental code (1 natural, 2 sharp, 3 flat, 4 double sharp, 5 double flat)
    // in its top three.
    void LoadFromNoteByte(const uint8_t* token, int32_t base, int32_t index);
    void StoreInNoteByte(uint8_t* token, int32_t base, int32_t index) const;
    void SetAccidentalCode(int32_t code);

    // The interval from a to b.
    static class CInterval Subtract(const CNoteDef& a, const CNoteDef& b);
    class CInterval IntervalTo(const CNoteDef& other) const;
};

class CInterval : public CNoteDef {
public:
    CInterval() = default;
    CInterval(int32_t steps, int32_t alter) { n = steps, alteration = alter; }
    explicit CInterval(const CNoteDef& value) { n = value.n, alteration = value.alteration; }
    // Truncating toward zero: a downward interval has a negative step and octave.
    int32_t Step() const override { return n % 7; }
    int32_t Octave() const override { return n / 7; }
};

// Byte offsets of the root and bass bytes of a chord-symbol record in the streams' layout.
int32_t ChordRootOffset();
int32_t ChordBassOffset();

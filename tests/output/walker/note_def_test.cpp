/*
 * Tests spelled-note arithmetic: intervals between notes, adding and respelling, tonics of key
 * signatures, and reading and writing notes in chord-symbol records and in note bytes. Notes are
 * built from a step, an alteration and an octave. Many checks read back Step(), Octave(),
 * alteration and flag.
 */
#include "output/walker/export_error.h"
#include "output/walker/note_def.h"
#include "tests/output/stream_builder.h"

#include <gtest/gtest.h>

namespace {
// Step numbers in the order returned by Step().
constexpr int32_t C = 0, D = 1, E = 2, F = 3, G = 4, A = 5, B = 6;
} // namespace

TEST(NoteDef, IntervalsBetweenSpelledNotes) {
    // Subtract goes from the first note to the second. E4 to G sharp 4 is two steps with
    // alteration 0, a major third of 4 semitones.
    CInterval third = CNoteDef::Subtract(CNoteDef(E, 0, 4), CNoteDef(G, 1, 4));
    EXPECT_EQ(third.n, 2);
    EXPECT_EQ(third.alteration, 0);
    EXPECT_EQ(third.Semitones(), 4);
    // E to G natural is the same third with alteration -1, a minor third.
    CInterval minor = CNoteDef(E, 0, 4).IntervalTo(CNoteDef(G, 0, 4));
    EXPECT_EQ(minor.alteration, -1);
    // Going down, the step count and semitones are negative: G to E is -2 steps and -3 semitones,
    // with alteration +1.
    CInterval down = CNoteDef::Subtract(CNoteDef(G, 0, 4), CNoteDef(E, 0, 4));
    EXPECT_EQ(down.n, -2);
    EXPECT_EQ(down.alteration, 1);
    EXPECT_EQ(down.Semitones(), -3);
    EXPECT_EQ(down.Step(), -2);
    // Below octave 0 the step is still 0 to 6, and the negative part goes into Octave().
    EXPECT_EQ(CNoteDef(B, -1, -1).Step(), B); // steps stay non-negative below octave 0
    EXPECT_EQ(CNoteDef(B, -1, -1).Octave(), -1);
}

TEST(NoteDef, AddingLimitsAndNormalises) {
    CNoteDef b3(B, 0, 3);
    // B3 plus an augmented second crosses the octave to C4 with alteration 2, and flag is set.
    // Normalize then respells that as D natural.
    b3.AddInterval(CInterval(1, 1), true); // an augmented second
    EXPECT_EQ(b3.Step(), C);
    EXPECT_EQ(b3.Octave(), 4);
    EXPECT_EQ(b3.alteration, 2);
    EXPECT_EQ(b3.flag, 1);
    b3.Normalize();
    EXPECT_EQ(b3.Step(), D);
    EXPECT_EQ(b3.alteration, 0);
    struct Case {
        int32_t step, alter, octave, toStep, toAlter, toOctave;
    } spellings[] = {{B, 1, 3, C, 0, 4},  {C, -1, 4, B, 0, 3}, {D, 1, 4, E, -1, 4},
                     {G, 1, 4, A, -1, 4}, {C, 1, 4, C, 1, 4},  {G, -1, 4, G, -1, 4},
                     {E, 1, 4, F, 0, 4},  {A, 1, 2, B, -1, 2}};
    // Normalize respells B sharp, C flat and E sharp as naturals, crossing the octave where
    // needed. It turns D, G and A sharp into flats of the next step, and leaves C sharp and G flat
    // as they are.
    for (const Case& c : spellings) {
        CNoteDef n(c.step, c.alter, c.octave);
        n.Normalize();
        EXPECT_EQ(n.Step(), c.toStep) << c.step << c.alter;
        EXPECT_EQ(n.alteration, c.toAlter) << c.step << c.alter;
        EXPECT_EQ(n.Octave(), c.toOctave) << c.step << c.alter;
    }
}

TEST(NoteDef, KeySignatureTonics) {
    struct Case {
        int32_t count;
        bool sharps;
        int32_t step, alter;
    } tonics[] = {{3, true, A, 0}, {3, false, E, -1}, {0, true, C, 0},
                  {7, true, C, 1}, {6, false, G, -1}, {1, false, F, 0}};
    // SetFromKeySignature gives the major tonic, for example 3 sharps to A, 3 flats to E flat and
    // 7 sharps to C sharp.
    for (const Case& c : tonics) {
        CNoteDef t;
        t.SetFromKeySignature(tok::Key(c.count, c.sharps)[0]);
        EXPECT_EQ(t.Step(), c.step);
        EXPECT_EQ(t.alteration, c.alter);
    }
    struct Store {
        int32_t step, alter;
        uint8_t key;
    } stores[] = {{D, -1, 0x52}, {C, 1, 0x7A},  {C, 0, 0x8A}, {F, 0, 0x12},
                  {E, 0, 0x4A},  {G, -1, 0x62}, {F, 1, 0x6A}};
    for (const Store& s : stores) {
        // Every expected byte keeps the low three bits of the starting 0x02, so storing changes
        // only the bits above them.
        uint8_t key = 0x02;
        CNoteDef(s.step, s.alter, 4).StoreKeySignature(key);
        EXPECT_EQ(key, s.key) << s.step << s.alter;
    }
}

TEST(NoteDef, ChordRecordsAndNoteBytes) {
    ResetScore(1);
    Tokens chord = tok::ChordSymbol(3, 5, 10);
    CNoteDef root;
    // Index 0 reads the root of the chord record.
    root.LoadFromChordRecord(chord.data(), 0);
    EXPECT_EQ(root.Step(), D);
    CNoteDef bSharp(B, 1, 3);
    // Index 0 stores the root in the low five bits of byte 8. Index 1 stores the bass in the top
    // five bits of byte 9.
    bSharp.StoreInChordRecord(chord.data(), 0);
    CNoteDef cFlat(C, -1, 4);
    cFlat.StoreInChordRecord(chord.data(), 1);
    EXPECT_EQ(chord[8] & 0x1F, 0);
    EXPECT_EQ(chord[9] >> 3, 16);
    EXPECT_EQ(chord[8] >> 5, 5); // the type's bits stay
    CNoteDef eSharp(E, 2, 4);    // E double sharp is F sharp: code 8
    eSharp.StoreInChordRecord(chord.data(), 0);
    EXPECT_EQ(chord[8] & 0x1F, 8);
    chord[9] = 20 << 3; // a bass already out of range
    // Storing the root still throws, because the bass already in the record is out of range.
    EXPECT_THROW(root.StoreInChordRecord(chord.data(), 0), CNiffWriterError);

    // Under a treble clef (base -10) position 14 is E4 (n = 4 + 28 - 28...): 14 - 10 = 4 + 7 x 0.
    Tokens group = tok::Chord(5, {0x40 | 14, 0x20 | 31});
    CNoteDef n;
    // With clef base -10, the note byte at index 0 loads n = 4. The 0x40 flag bit gives a shown
    // sharp.
    n.LoadFromNoteByte(group.data(), -10, 0);
    EXPECT_EQ(n.n, 4);
    EXPECT_EQ(n.alteration, 1);
    EXPECT_EQ(n.flag, 1);
    n.LoadFromNoteByte(group.data(), -10, 1);
    EXPECT_EQ(n.alteration, 0);
    EXPECT_EQ(n.flag, 1); // a natural is shown
    n.n = 40;             // far above the stave: held at 31
    n.alteration = -2;
    // n is held at 31 and the double flat goes into the top three bits, giving 5 << 5 | 31.
    n.StoreInNoteByte(group.data(), -10, 1);
    EXPECT_EQ(group[6], 5 << 5 | 31);
    n.flag = 0;
    n.n = -30;
    // With flag cleared, no accidental code is written above the position bits.
    n.StoreInNoteByte(group.data(), -10, 1);
    EXPECT_EQ(group[6], 1);
}

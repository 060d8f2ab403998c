/*
 * Checks the pitch helpers against tables of expected values: staff position and accidental of a
 * MIDI pitch in a key given as a signed count of sharps or flats, folding of positions into the
 * range of note heads, and transposition of key signatures. It also packs and unpacks a chord
 * diagram token. It reads and writes that token's chord symbol through the getters, which act on
 * whatever EditorTokenPointer names.
 */
#include "score/chord_diagrams.h"
#include "score/pitch_spelling.h"
#include "score_fixture.h"
#include "score/neighbours/editor.h"

TEST(PitchSpelling, StaffPositionsAndAccidentals) {
    struct Case {
        uint8_t pitch;
        int8_t key;
        int32_t clef, shift, position, accidental;
    };
    // Under clef 2, C4 sits at 10 and each diatonic step adds one, so E4 is 12 and C5 is 17.
    const Case cases[] = {
        {60, 0, 2, 0, 10, 0},   // C4
        {64, 0, 2, 0, 12, 0},   // E4
        {67, 0, 2, 0, 14, 0},   // G4
        {68, 0, 2, 0, 14, 1},   // G sharp 4
        {69, 0, 2, 0, 15, 0},   // A4
        {72, 0, 2, 0, 17, 0},   // C5
        {61, -3, 2, 0, 11, -1}, // D flat in three flats
        {61, 0, 2, 0, 10, 1},   // C sharp in C
        {60, 4, 2, 0, 9, 1},    // B sharp in four sharps
        {62, 6, 2, 0, 10, 2},   // C double sharp in six sharps
        {60, 0, 1, 0, 8, 0},    // clef type 1 shifts two steps down
        {60, 0, 8, 1, 29, 0},   // clef 8 and an octave up
        {60, 0, 2, 4, -4, 0},   // two octaves down
        {4, 0, 2, 0, -23, 0},   // below note 8: the octave below
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PitchToStaffPosition(c.pitch, c.key, c.clef, c.shift), c.position)
            << int(c.pitch) << " in " << int(c.key);
        EXPECT_EQ(GetPitchAccidentalInKey(c.pitch, c.key), c.accidental)
            << int(c.pitch) << " in " << int(c.key);
    }
}

// Positions below 1 are raised, and those above 31 lowered, by whole octaves of 7. Shift 4 puts C4
// at -4, which is raised once to 3.
TEST(PitchSpelling, StepsFoldIntoTheHeadRange) {
    // Position 0 is step 7, 32 is 25; 1..31 stay.
    EXPECT_EQ(PitchToStaffStep(60, 0, 2, 4), 7 - 4 % 7); // position -4
    EXPECT_EQ(PitchToStaffStep(32, 0, 2, 0), 7);         // position 0
    EXPECT_EQ(PitchToStaffStep(69, 0, 2, 0), 15);
    // Position 24 + 12 + 14 = 50 is lowered by three octaves: 18 % 7 + 25 = 29.
    EXPECT_EQ(PitchToStaffStep(84, 0, 8, 3), (24 + 12 + 14 - 32) % 7 + 25);
}

TEST(PitchSpelling, TransposedKeys) {
    struct Case {
        int8_t key, semitones;
        bool invert;
        int8_t result;
    };
    // Each result is congruent to the key plus 7 per semitone, modulo 12. For example, 0 up 7
    // gives 49, which is 1; 5 up 2 gives 19, which is 7 and comes back as -5.
    const Case cases[] = {
        {0, 6, false, -6}, {0, -6, false, 6},  {5, 2, false, -5}, {0, 7, false, 1},
        {0, 12, false, 0}, {2, -2, false, 0},  {0, 2, true, -2},  {-1, 1, false, -6},
        {0, -1, false, 5}, {-2, 5, false, -3}, {3, 3, false, 0},  {0, -11, false, 7},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TransposeKeySignature(c.key, c.semitones, c.invert), c.result)
            << int(c.key) << " by " << int(c.semitones) << (c.invert ? " inverted" : "");
}

TEST(ChordDiagrams, PackAndUnpackKeepTheNameFlag) {
    uint8_t token[] = {0x77, 0x07, 0x00, 0x05, 0x83, 0x02, 0x00, 0x00, 0x21, 0x18};
    const uint8_t values[7] = {9, 7, 5, 3, 1, 6, 2};
    ASSERT_TRUE(PackChordDiagram(token, true, values));
    uint8_t out[7];
    ASSERT_TRUE(UnpackChordDiagram(token, out));
    EXPECT_EQ(std::vector<uint8_t>(out, out + 7), std::vector<uint8_t>(values, values + 7));
    EXPECT_EQ(token[5] & 3, 3); // grid and name present

    // The chord getters and SetChordSymbol act on the token that EditorTokenPointer names, so it
    // is set before they are called and cleared afterwards.
    EditorTokenPointer = token;
    EXPECT_EQ(GetChordGridFlag(), 1);
    EXPECT_EQ(GetChordNameFlag(), 1);
    SetChordSymbol(false, 5, 13, 7);
    EXPECT_EQ(GetChordNameFlag(), 0);
    EXPECT_EQ(GetChordRoot(), 5);
    EXPECT_EQ(GetChordType(), 13);
    EXPECT_EQ(GetChordBass(), 7);

    // A token that does not unpack as a chord: the getters read 0 and SetChordSymbol leaves byte 8
    // as it was.
    uint8_t notChord[] = {0x07, 0x07, 0x00, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_FALSE(UnpackChordDiagram(notChord, out));
    EditorTokenPointer = notChord;
    EXPECT_EQ(GetChordRoot(), 0);
    SetChordSymbol(true, 1, 1, 1);
    EXPECT_EQ(notChord[8], 0);
    // With no token at all, the getters return 0.
    EditorTokenPointer = nullptr;
    EXPECT_EQ(GetChordType(), 0);
}

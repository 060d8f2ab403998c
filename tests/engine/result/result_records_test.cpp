/*
 * Tests the helpers in the result records: the duration fraction of a chord derived from its note
 * shapes, flags, beam and dots, the head end and centre column of a chord, the rest and grace
 * predicates, lyric comparison, the defaults of each Init record, and the conversion between
 * skewed and deskewed page points. Chords start from InitResultChord, so only the fields a test
 * sets differ from the defaults that DefaultsOfTheRecords pins. The deskew test writes the global
 * PageSkew and sets it back to zero at its end.
 */
#include "engine/result/result_records.h"

#include "engine/core/engine_fault.h"
#include "engine/core/fractions.h"
#include "engine/symbols/stave_search_state.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// One duration case: the chord's note shapes, flag count, beam and dot count, then the expected
// numerator and denominator of its duration.
struct DurationCase {
    const char* name;
    std::vector<int32_t> shapes;
    int32_t nflags;
    ResultBeam beam;
    int32_t naugdots;
    int32_t numerator;
    int32_t denominator;
};

// Copies a case onto the chord defaults; nofmmrestbars is always 4, which is why the multi-bar
// rest case expects 4/1.
ResultChord ChordOf(const DurationCase& c) {
    ResultChord chord = InitResultChord();
    chord.noteCount = int32_t(c.shapes.size());
    for (size_t i = 0; i < c.shapes.size(); ++i)
        chord.notes[i].shape = c.shapes[i];
    chord.nflags = c.nflags;
    chord.beam = c.beam;
    chord.naugdots = c.naugdots;
    chord.nofmmrestbars = 4;
    return chord;
}

TEST(ChordDurationTest, ShapesFlagsBeamsAndDots) {
    // The cases treat this beam as no beam; the two beamed cases override it and make the duration
    // ignore nflags.
    const ResultBeam none{0, 1, 0, 0};
    // Each dot adds half of the previous value: a crotchet gives 3/8, 7/16 and 15/32 for one, two
    // and three dots, but four dots give the plain 1/4. Two flags halve a crotchet twice, giving
    // 1/16.
    const DurationCase cases[] = {
        {"crotchet", {kShapeSolid}, 0, none, 0, 1, 4},
        {"crotchet, two flags", {kShapeSolid}, 2, none, 0, 1, 16},
        {"beamed crotchet ignores flags", {kShapeSolid}, 2, {0, 2, 1, 3}, 0, 1, 32},
        {"beamed minim counts from a crotchet", {kShapeMinim}, 0, {0, 3, 1, 0}, 0, 1, 8},
        {"unbeamed minim ignores flags", {kShapeMinim}, 2, none, 0, 1, 2},
        {"dotted quaver rest", {kShapeQuaverRest}, 0, none, 1, 3, 16},
        {"dotted crotchet, not reduced", {kShapeSolid}, 0, none, 1, 3, 8},
        {"double-dotted minim", {kShapeMinim}, 0, none, 2, 7, 8},
        {"triple-dotted crotchet", {kShapeSolid}, 0, none, 3, 15, 32},
        {"four dots count as none", {kShapeSolid}, 0, none, 4, 1, 4},
        {"multi-bar rest", {kShapeMultiBarRest}, 0, none, 0, 4, 1},
        {"breve", {kShapeBreve}, 0, none, 0, 2, 1},
        {"semibreve rest", {kShapeSBreveRest}, 0, none, 0, 1, 1},
        {"hemidemisemiquaver rest", {kShapeHDSQuaverRest}, 0, none, 0, 1, 64},
        {"grace notes", {kShapeGrace, kShapeGrace}, 2, none, 0, 0, 1},
        {"grace then solid: no flags", {kShapeGrace, kShapeSolid}, 2, none, 0, 1, 4},
        {"negative flags", {kShapeSolid}, -3, none, 0, 1, 4},
    };
    // The case name goes into each failure message, so a failing row can be told apart from the
    // rest.
    for (const DurationCase& c : cases) {
        const Fraction f = GetChordDuration(ChordOf(c));
        EXPECT_EQ(FractionNumerator(f), c.numerator) << c.name;
        EXPECT_EQ(FractionDenominator(f), c.denominator) << c.name;
    }
}

// An invisible rest raises EngineFault rather than returning a zero fraction.
TEST(ChordDurationTest, AnInvisibleRestHasNoDuration) {
    const DurationCase c{"invisible", {kShapeInvisibleRest}, 0, {0, 1, 0, 0}, 0, 0, 0};
    EXPECT_THROW(GetChordDuration(ChordOf(c)), EngineFault);
}

// With positions -2, 1 and 3, the head end is 3 when the stem is up (the default) and -2 when it
// is down. A single note is its own end.
TEST(ChordRecordsTest, HeadEndAndPredicates) {
    ResultChord chord = InitResultChord();
    chord.noteCount = 3;
    chord.notes[0].p = -2;
    chord.notes[1].p = 1;
    chord.notes[2].p = 3;
    EXPECT_EQ(GetChordHeadEnd(chord), 3);
    chord.stemup = 0;
    EXPECT_EQ(GetChordHeadEnd(chord), -2);
    chord.noteCount = 1;
    EXPECT_EQ(GetChordHeadEnd(chord), -2);

    // A multi-bar rest counts as a rest, but an invisible rest does not. A chord with no notes
    // counts as grace. Otherwise every note must have the grace shape.
    EXPECT_EQ(IsRestChord(chord), 0);
    chord.notes[0].shape = kShapeMultiBarRest;
    EXPECT_EQ(IsRestChord(chord), 1);
    chord.notes[0].shape = kShapeInvisibleRest;
    EXPECT_EQ(IsRestChord(chord), 0);
    chord.noteCount = 0;
    EXPECT_EQ(IsGraceChord(chord), 1);
    chord.noteCount = 2;
    chord.notes[0].shape = kShapeGrace;
    chord.notes[1].shape = kShapeGrace;
    EXPECT_EQ(IsGraceChord(chord), 1);
    chord.notes[1].shape = kShapeSolid;
    EXPECT_EQ(IsGraceChord(chord), 0);

    // The centre lies 10 columns from the flag column: 90 with the stem up, 110 with it down, and
    // the flag column itself when the stem is virtual.
    chord.flagposn.column = 100;
    chord.stemup = 1;
    EXPECT_EQ(ChordCentreColumn(chord), 90);
    chord.stemup = 0;
    EXPECT_EQ(ChordCentreColumn(chord), 110);
    chord.virtualstem = 1;
    EXPECT_EQ(ChordCentreColumn(chord), 100);

    // The result 30 is 50 minus (10 + 31) / 2 in integer division. For this element, which has an
    // extender, its column span is used, and its midc of 999 is not.
    ResultLyricElement a{}, b{};
    a.midc = 50;
    b.c0 = 10;
    b.c1 = 31;
    b.midc = 999;
    b.extender = 1;
    EXPECT_EQ(CompareLyricElements(a, b), 30);
}

TEST(ChordRecordsTest, DefaultsOfTheRecords) {
    const ResultChord chord = InitResultChord();
    EXPECT_EQ(FractionNumerator(chord.tuplettransform), 1);
    EXPECT_EQ(FractionDenominator(chord.tuplettransform), 1);
    EXPECT_EQ(chord.tupletID, -1);
    EXPECT_EQ(chord.noteCount, 1);
    EXPECT_EQ(chord.notes[0].shape, kShapeSolid);
    EXPECT_EQ(chord.notes[0].normalside, 1);
    EXPECT_EQ(chord.beam.nofnodes, 1);
    EXPECT_EQ(chord.stemup, 1);
    EXPECT_EQ(InitResultStave().stavelink, -1);
    EXPECT_EQ(InitResultStave().size, 64);
    EXPECT_EQ(InitResultLyricLine().height, 60);
    EXPECT_EQ(InitResultLyricLine().style, 4);
    EXPECT_EQ(InitResultText().style, 5);
    EXPECT_EQ(InitPageResultRecord().miditempo, 120);
    EXPECT_EQ(InitPageResultRecord().midivelocity, 64);
    EXPECT_EQ(InitPageResultRecord().preedit, 0);
}

TEST(DeskewTest, PointsGoAndComeBack) {
    PageSkew = 16;
    const int32_t rowOffset = 16 * 1000;
    const EnginePoint p = DeskewPointWithOffsets(rowOffset, 100, 640, 0);
    EXPECT_EQ(p.y, 100 + 6); // floor((16000 - 10240 + 512) / 1024)
    EXPECT_EQ(p.x, 640 + 2); // floor((0 + 1600 + 512) / 1024)
    const EnginePoint back = SkewPointWithOffsets(rowOffset, p.y, p.x, 0);
    EXPECT_EQ(back.y, 100);
    EXPECT_EQ(back.x, 640);
    PageSkew = -16;
    EXPECT_THROW(DeskewPointWithOffsets(0, 640, 0, 0), EngineFault); // left of the page
    EXPECT_EQ(SkewPointWithOffsets(0, 0, 0, 0).y, 0);                // clamped
    PageSkew = 0;
}

} // namespace

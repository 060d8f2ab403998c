#include "output/transpose/transposer.h"
#include "output/walker/export_error.h"
#include "output/walker/text_records.h"
#include "score/score_state.h"
#include "tests/output/stream_builder.h"

#include <gtest/gtest.h>

namespace {

Tokens Stream(int32_t slot) {
    return Tokens(ScoreStreams[slot], ScoreStreams[slot] + ScoreStreamLengths[slot]);
}

// Stream notehead byte: accidental code in the top three bits, position in the low five.
uint8_t Head(int32_t position, int32_t accidental = 0) {
    return static_cast<uint8_t>(accidental << 5 | position);
}

const CInterval kMajorSecond(1, 0);

} // namespace

TEST(Transposer, DMajorUpAMajorSecondBecomesEMajor) {
    ResetScore(2);
    // Treble clef: position 12 is E4. D4, F(#)4, A4, an explicit C natural and G sharp.
    SetStaff(1, Join({tok::Clef(1), tok::Key(2, true), tok::Chord(5, {Head(11)}),
                      tok::Chord(5, {Head(13), Head(15)}), tok::Chord(5, {Head(17, 1)}),
                      tok::Chord(5, {Head(14, 2)}), tok::ChordSymbol(3, 12, 3), tok::Barline(),
                      tok::RowEnd(), tok::StreamEnd()}));
    TransposeStaffStream(1, kMajorSecond, false);
    Tokens expected = Join({tok::Clef(1), tok::Key(4, true), tok::Chord(5, {Head(12)}),
                            tok::Chord(5, {Head(14), Head(16)}), tok::Chord(5, {Head(18, 1)}),
                            tok::Chord(5, {Head(15, 2)}), tok::ChordSymbol(6, 12, 6),
                            tok::Barline(), tok::RowEnd(), tok::StreamEnd()});
    EXPECT_EQ(Stream(1), expected);
}

TEST(Transposer, BassClefAndAStaffWithoutKeyMarksAccidentals) {
    ResetScore(2);
    // Bass clef: position 12 is G2, 12 steps lower than under a treble clef. Up a major
    // second with no key: G -> A, B -> C sharp (shown).
    SetStaff(1, Join({tok::Clef(7), tok::Chord(5, {Head(12)}), tok::Chord(5, {Head(14)}),
                      tok::Barline(), tok::RowEnd(), tok::StreamEnd()}));
    TransposeStaffStream(1, kMajorSecond, false);
    EXPECT_EQ(Stream(1),
              Join({tok::Clef(7), tok::Chord(5, {Head(13)}), tok::Chord(5, {Head(15, 2)}),
                    tok::Barline(), tok::RowEnd(), tok::StreamEnd()}));
}

TEST(Transposer, ChordsOnlyLeavesNotesAndKeysAndMovesSymbolsAndGrids) {
    ResetScore(2);
    // A grid with one note: the top string at absolute fret 3 (base 2, value 1).
    Tokens grid = tok::Text(14, {0, 0, 1, 0, 0, 0, 0});
    int32_t values[6] = {0, 0, 0, 0, 0, 1};
    uint8_t played[6] = {0, 0, 0, 0, 0, 1};
    EncodeFretGrid(grid.data(), values, played, 2);
    Tokens staff =
        Join({tok::Clef(1), tok::Key(2, true), tok::Chord(5, {Head(11)}),
              tok::ChordSymbol(15, 18, 3), grid, tok::Barline(), tok::RowEnd(), tok::StreamEnd()});
    SetStaff(1, staff);
    TransposeStaffStream(1, kMajorSecond, true);
    Tokens after = Stream(1);
    ASSERT_EQ(after.size(), staff.size());
    EXPECT_EQ(Tokens(after.begin(), after.begin() + 9), Tokens(staff.begin(), staff.begin() + 9));
    // B flat m7 over D becomes C m7 over E; the note moves from fret 3 to fret 5.
    EXPECT_EQ(ChordSymbolText(after.data() + 9), u"Cm7/E");
    EXPECT_EQ(FretGridText(after.data() + 19), u"xxxxx5");
}

TEST(Transposer, TablatureChordThatLosesANoteShrinksTheStaff) {
    ResetScore(2);
    // Strings 0 and 1 open and the top string at fret 24 (pitch 48, the highest playable).
    Tokens chord = tok::Chord(5, {0 << 5 | 0, 1 << 5 | 0, 5 << 5 | 24});
    Tokens staff =
        Join({tok::Clef(9), chord, tok::Barline(), tok::RowEnd(), tok::PageEnd(),
              tok::Chord(5, {2 << 5 | 2}), tok::RowEnd(), tok::PageEnd(), tok::StreamEnd()});
    SetStaff(1, staff, 6, true);
    ScorePageCount = 2;
    PageStaffOffsets[1][1] = 0;
    PageStaffOffsets[2][1] = 2 + 8 + 3 + 1 + 1;
    PageStaffOffsets[3][1] = static_cast<int32_t>(staff.size()) - 1;
    TransposeStaffStream(1, CInterval(0, 1), false);
    Tokens expected = Join({tok::Clef(9), tok::Chord(5, {0 << 5 | 1, 1 << 5 | 1}), tok::Barline(),
                            tok::RowEnd(), tok::PageEnd(), tok::Chord(5, {2 << 5 | 3}),
                            tok::RowEnd(), tok::PageEnd(), tok::StreamEnd()});
    EXPECT_EQ(Stream(1), expected);
    EXPECT_EQ(ScoreStreamLengths[1], static_cast<int32_t>(staff.size()) - 1);
    EXPECT_EQ(PageStaffOffsets[1][1], 0);
    EXPECT_EQ(PageStaffOffsets[2][1], 2 + 7 + 3 + 1 + 1);
    EXPECT_EQ(PageStaffOffsets[3][1], static_cast<int32_t>(staff.size()) - 2);
}

TEST(Transposer, FailureHalfWayLeavesTheStaffAsItWas) {
    ResetScore(2);
    Tokens bad = tok::ChordSymbol(3, 0, 3);
    bad[8] = 20; // a root code no chord symbol has
    Tokens staff = Join({tok::Clef(1), tok::Key(2, true), tok::Chord(5, {Head(11)}), bad,
                         tok::RowEnd(), tok::StreamEnd()});
    SetStaff(1, staff);
    EXPECT_THROW(TransposeStaffStream(1, kMajorSecond, false), CNiffWriterError);
    EXPECT_EQ(Stream(1), staff);
    EXPECT_EQ(ScoreStreamLengths[1], static_cast<int32_t>(staff.size()));
}

TEST(Transposer, KeySignatureCheckFindsRoomAfterTheClef) {
    ResetScore(2);
    SetStaff(1, Join({tok::Clef(1), tok::Chord(5, {Head(11)}), tok::StreamEnd()}));
    CSGReaderCheckKeySig check;
    check.BeginRead(TimeSignatureQueue());
    check.SetStream(ScoreStreams[1], 1);
    EXPECT_FALSE(check.Run());
    EXPECT_EQ(check.GetKeySignaturePosition(), ScoreStreams[1] + 2);
    SetStaff(1, Join({tok::Clef(1), tok::Key(1, false), tok::Rest(5), tok::StreamEnd()}));
    check.BeginRead(TimeSignatureQueue());
    check.SetStream(ScoreStreams[1], 1);
    EXPECT_TRUE(check.Run());
}

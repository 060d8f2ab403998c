#include "output/walker/export_error.h"
#include "output/walker/look_ahead.h"
#include "score/score_state.h"
#include "tests/output/stream_builder.h"

#include <gtest/gtest.h>

namespace {

constexpr uint8_t kBeamed = 0x40, kBeamStart = 0xC0, kGrace = 0x04;

// A walker that asks its questions the way a writer does, at each chord.
struct Asking : CSGReader {
    std::vector<int32_t> beams;
    std::vector<int32_t> ties;
    std::vector<int32_t> tuplets;
    bool IsWriter() const override { return true; }
    void OnChord(const ChordEvent& chord) override {
        if (chord.BeamStart)
            beams.push_back(chord.BeamCount);
        ties.push_back(chord.Noteheads[0].tieEnd);
        CSGReader::OnChord(chord);
    }
    void OnTuplet(const TupletEvent& t) override {
        tuplets.push_back(t.CoveredNotes);
        CSGReader::OnTuplet(t);
    }
    void OnBarEnd() override {}
    void OnPageEnd() override {}
};

Asking Ask(const Tokens& staff) {
    ResetScore(2);
    SetStaff(1, staff);
    Asking w;
    w.BeginRead(TimeSignatureQueue());
    w.SetStream(ScoreStreams[1], 1);
    w.Read(0);
    return w;
}

Tokens E(uint8_t flags, uint8_t head = 14, int32_t voice = 0) {
    return tok::Chord(4, {head}, voice, 0, flags);
}

} // namespace

TEST(LookAhead, BeamCountsFollowTheVoiceAndStopAtBreaks) {
    // Three beamed eighths and an unbeamed quarter: 3. A beam start straight after another:
    // the first counts 1 and is written unbeamed (no count reported). Other voices and grace
    // chords between do not count.
    Asking a = Ask(
        Join({E(kBeamStart), E(kBeamed), E(kBeamed), tok::Chord(5, {12}), E(kBeamStart),
              E(kBeamStart), E(kBeamed), tok::Barline(), E(kBeamStart), E(0, 8, 1),
              E(kGrace | kBeamed), E(kBeamed), tok::Barline(), tok::RowEnd(), tok::StreamEnd()}));
    EXPECT_EQ(a.beams, (std::vector<int32_t>{3, 2, 2}));
}

TEST(LookAhead, TupletNodesAndSlurLengths) {
    // A triplet interrupted by the barline counts the notes before it.
    Asking a = Ask(Join({tok::Tuplet(3, 8, 32), E(0), E(0), E(0), tok::Tuplet(3, 8, 32), E(0),
                         tok::Barline(), tok::RowEnd(), tok::StreamEnd()}));
    EXPECT_EQ(a.tuplets, (std::vector<int32_t>{3, 1}));

    ResetScore(2);
    CSGReader walker;
    walker.BeginRead(TimeSignatureQueue());
    // A slur record of a quarter before two quarters: it starts on the first and reaches the end
    // of the second; the measure reports how much of it passed.
    SetStaff(1, Join({tok::Slur(32), tok::Chord(5, {12}), tok::Chord(5, {13}), tok::Chord(5, {14}),
                      tok::Barline(), tok::RowEnd(), tok::StreamEnd()}));
    walker.SetStream(ScoreStreams[1], 1);
    EXPECT_EQ(GetNextNoteDuration(ScoreStreams[1], 1, walker), CBeatCounter(1, 4));
    EXPECT_EQ(MeasureSlurLength(ScoreStreams[1], 1, walker), CBeatCounter(1, 2));
    // A slur as the last record of its bar: no next note.
    SetStaff(1, Join({tok::Chord(7, {12}), tok::Slur(32), tok::RowEnd(), tok::StreamEnd()}));
    walker.SetStream(ScoreStreams[1], 1);
    EXPECT_EQ(GetNextNoteDuration(ScoreStreams[1] + 6, 1, walker), CBeatCounter());
}

TEST(LookAhead, TieEndsOnlyWhereTheVoiceContinuesThePitch) {
    // E4 tied over the barline to E4, then a chord of another pitch, a rest, then E4 again.
    Asking a = Ask(Join({tok::Chord(6, {14}), tok::Tie(), tok::Chord(6, {13}, 1, 0, 0, 1),
                         tok::Chord(6, {14}), tok::Barline(), tok::RowEnd(), tok::PageEnd(),
                         tok::Chord(5, {14, 10}), tok::Chord(5, {12}), tok::Rest(5),
                         tok::Chord(5, {14}), tok::Barline(), tok::RowEnd(), tok::StreamEnd()}));
    // Voice 1's chord and the rest come between but do not answer for voice 0.
    EXPECT_EQ(a.ties, (std::vector<int32_t>{1, 0, 1, 0, 0, 0}));
}

TEST(LookAhead, StringsOfTheStaff) {
    ResetScore(2);
    SetStaff(1, Join({tok::RelativeText(1, u"la"), tok::RelativeText(21, u"mf"),
                      tok::RelativeText(21, u"subito"), tok::RowEnd(), tok::ChordSymbol(0, 0, 0),
                      tok::StreamEnd()}));
    CSGReaderStrings reader;
    reader.BeginRead(TimeSignatureQueue());
    reader.SetStream(ScoreStreams[1], 1);
    std::vector<std::u16string> strings;
    reader.Collect(strings);
    EXPECT_EQ(strings, (std::vector<std::u16string>{u"la", u"subito", u"C"}));
}

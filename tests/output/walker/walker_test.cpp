#include "output/walker/export_error.h"
#include "output/walker/walker.h"
#include "score/score_state.h"
#include "tests/output/stream_builder.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// "c 0 1/4" per event: kind, onset and length.
std::string Listing(const std::vector<WalkEvent>& events) {
    std::string out;
    for (const WalkEvent& e : events) {
        auto frac = [](const CBeatCounter& v) {
            return std::to_string(v.numerator) + "/" + std::to_string(v.denominator);
        };
        out += e.kind;
        out += " " + frac(e.onset);
        if (e.kind != 't')
            out += " " + frac(e.length);
        if (e.voice != 0)
            out += " v" + std::to_string(e.voice);
        for (char16_t c : e.text)
            out += static_cast<char>(c);
        out += "; ";
    }
    return out;
}

std::string Walk(const Tokens& staff, const TimeSignatureQueue& queue = TimeSignatureQueue()) {
    ResetScore(2);
    SetStaff(1, staff);
    RecordingWalker w;
    w.Walk(1, queue);
    return Listing(w.events);
}

TimeSignatureQueue Metre(int32_t beats, int32_t unit) {
    return TimeSignatureQueue({FileExporting::CTimeSig(beats, unit)});
}

const Tokens Q = tok::Chord(5, {14});
const Tokens E = tok::Chord(4, {15});

} // namespace

TEST(Walker, OnsetsOfPlainBarsAcrossRowsAndPages) {
    Tokens staff = Join({tok::Clef(1), tok::Time(3, 4), Q, Q, Q, tok::Barline(),
                         tok::Chord(6, {12}, 0, 1), tok::RowEnd(), tok::PageEnd(), E, E,
                         tok::Chord(6, {12}), tok::Barline(5), tok::RowEnd(), tok::StreamEnd()});
    EXPECT_EQ(Walk(staff, Metre(3, 4)),
              "c 0/1 1/4; c 1/4 1/4; c 1/2 1/4; c 3/4 3/4; c 3/2 1/8; c 13/8 1/8; c 7/4 1/2; ");
}

TEST(Walker, TimeSignatureRecordsDoNotReachTheClock) {
    // Read without a queue a 3/4 record is reported but the bar stays 4/4: padded by a quarter.
    Tokens staff =
        Join({tok::Time(3, 4), Q, Q, Q, tok::Barline(), tok::RowEnd(), tok::StreamEnd()});
    EXPECT_EQ(Walk(staff), "c 0/1 1/4; c 1/4 1/4; c 1/2 1/4; p 3/4 1/4; ");
}

TEST(Walker, OverfullBarIsCutAndPaddedButKeepsItsTexts) {
    // 3/4: a half, then a half that would cross the barline; the quarter after it and the slur
    // are dropped, the text after them is kept, the bar is padded with a quarter.
    Tokens staff = Join({tok::Chord(6, {12}), tok::Chord(6, {13}), Q, tok::Slur(32),
                         tok::RelativeText(0, u"dolce"), tok::Barline(), Q, Q, Q, tok::Barline(),
                         tok::RowEnd(), tok::StreamEnd()});
    EXPECT_EQ(Walk(staff, Metre(3, 4)),
              "c 0/1 1/2; t 0/1dolce; p 1/2 1/4; c 3/4 1/4; c 1/1 1/4; c 5/4 1/4; ");
}

TEST(Walker, TripletsAndTwoVoices) {
    // 2/4: a triplet of eighths and a quarter in voice 0, a half in voice 1 under them.
    Tokens staff = Join({tok::Tuplet(3, 8, 32), E, tok::Chord(6, {8}, 1, 0, 0, 1), E, E, Q,
                         tok::Barline(), tok::RowEnd(), tok::StreamEnd()});
    EXPECT_EQ(Walk(staff, Metre(2, 4)),
              "c 0/1 1/12; c 0/1 1/2 v1; c 1/12 1/12; c 1/6 1/12; c 1/4 1/4; ");
}

TEST(Walker, VoiceThatStartsWithPreviousBeginsWhereTheWalkerStands) {
    // 4/4: voice 0 two halves; voice 1 (starting with the previous event) a whole under them.
    Tokens staff = Join({tok::Chord(6, {14}), tok::Chord(7, {8}, 1, 0, 0, 1), tok::Chord(6, {14}),
                         tok::Barline(), tok::RowEnd(), tok::StreamEnd()});
    EXPECT_EQ(Walk(staff), "c 0/1 1/2; c 0/1 1/1 v1; c 1/2 1/2; ");
}

TEST(Walker, MissingBarlineBeforeRowEndIsSupplied) {
    // The row's last bar has no barline: the walker closes and pads it at the row end, and the
    // next row starts a bar later. A clef alone before a row end makes no bar.
    Tokens staff = Join(
        {Q, Q, tok::RowEnd(), tok::Clef(1), tok::RowEnd(), Q, tok::RowEnd(), tok::StreamEnd()});
    EXPECT_EQ(Walk(staff, Metre(2, 4)), "c 0/1 1/4; c 1/4 1/4; c 1/2 1/4; p 3/4 1/4; ");
}

TEST(Walker, BaseWalkerStopsAtTheFirstBarEnd) {
    ResetScore(2);
    SetStaff(1, Join({tok::Clef(1), tok::RowEnd(), Q, tok::StreamEnd()}));
    struct Counting : CSGReader {
        int32_t chords = 0, barlines = 0, barEnds = 0;
        void OnChord(const ChordEvent& c) override { ++chords, CSGReader::OnChord(c); }
        void OnBarline(int32_t code) override { ++barlines, CSGReader::OnBarline(code); }
        void OnBarEnd() override { ++barEnds, CSGReader::OnBarEnd(); }
    } w;
    w.BeginRead(TimeSignatureQueue());
    w.SetStream(ScoreStreams[1], 1);
    w.Read(0);
    EXPECT_EQ(w.barlines, 0); // no voice advanced: no barline is made up
    EXPECT_EQ(w.barEnds, 1);
    EXPECT_EQ(w.chords, 0);
    w.Read(0); // stopped until BeginRead
    EXPECT_EQ(w.barEnds, 1);
}

TEST(Walker, StartRepeatsHiddenRecordsAndSkip) {
    ResetScore(2);
    SetStaff(1, Join({tok::Barline(2),
                      tok::Key(2, true),
                      {0xA2},
                      {0x1B, 0x85},
                      Q,
                      tok::Barline(2),
                      tok::RowEnd(),
                      tok::StreamEnd()}));
    struct Log : CSGReader {
        std::string log;
        void OnStartRepeat(int32_t c) override { log += "S" + std::to_string(c); }
        void OnBarline(int32_t c) override {
            log += "B" + std::to_string(c), CSGReader::OnBarline(c);
        }
        void OnKeySignature(int32_t k) override { log += "K" + std::to_string(k); }
        void OnTimeSignature(const FileExporting::CTimeSig&, bool) override { log += "T"; }
        void OnChord(const ChordEvent& c) override { log += "C", CSGReader::OnChord(c); }
    } w;
    w.BeginRead(TimeSignatureQueue());
    w.SetStream(ScoreStreams[1], 1);
    w.Read(0);
    // The hidden key (bit 7) and the time record with bit 7 of byte 1 reach nothing.
    EXPECT_EQ(w.log, "S2K2CB2");
    w.BeginRead(TimeSignatureQueue());
    w.log.clear();
    w.Read(1);
    EXPECT_EQ(w.log, "K2CB2");
}

TEST(Walker, MultiBarRestCarriesItsCount) {
    Tokens staff = Join({tok::MultiBarRest(4), tok::Barline(), tok::MultiBarRest(1), tok::Barline(),
                         tok::RowEnd(), tok::StreamEnd()});
    EXPECT_EQ(Walk(staff, Metre(3, 4)), "r 0/1 3/4; t 0/14; r 3/4 3/4; ");
}

TEST(Walker, UnusableTupletIsDroppedAndTheStaffReadsOn) {
    Tokens staff = Join({tok::Tuplet(0, 8, 32), tok::Tuplet(3, 8, 0), Q, tok::Barline(),
                         tok::RowEnd(), tok::StreamEnd()});
    EXPECT_EQ(Walk(staff, Metre(1, 4)), "c 0/1 1/4; ");
}

TEST(Walker, BadStreamsAreExportErrorsNeverOverReads) {
    ResetScore(2);
    RecordingWalker w;
    EXPECT_THROW(w.SetStream(ScoreStreams[1], 2), CNiffWriterError);
    EXPECT_THROW(w.SetStream(ScoreStreams[1], -1), CNiffWriterError);
    // No end marker: the walker runs out of stream.
    SetStaff(1, Join({Q, Q}));
    EXPECT_THROW(w.Walk(1), CNiffWriterError);
    // A chord whose noteheads run past the end.
    SetStaff(1, Join({Q, {0x24, 5 << 2, 0, 0, 0, 12}}));
    EXPECT_THROW(w.Walk(1), CNiffWriterError);
    // A text record whose length runs past the end.
    SetStaff(1, {0x07, 0x40, 0x00, 1, 2});
    EXPECT_THROW(w.Walk(1), CNiffWriterError);
    // A chord with a value code the stream cannot hold.
    SetStaff(1, Join({tok::Chord(12, {12}), tok::StreamEnd()}));
    EXPECT_THROW(w.Walk(1), CNiffWriterError);
}

TEST(Walker, CopyConstructedWalkerLeavesItsSourceAlone) {
    ResetScore(2);
    SetStaff(1, Join({tok::Tuplet(3, 8, 32), E, E, E, Q, tok::Barline(), Q, tok::RowEnd(),
                      tok::StreamEnd()}));
    struct StopAfterTwo : RecordingWalker {
        void AdvanceAfterChord(const ChordEvent& c) override {
            RecordingWalker::AdvanceAfterChord(c);
            if (events.size() == 2)
                Stopped = 1;
        }
    } w;
    w.Walk(1, Metre(2, 4));
    ASSERT_EQ(w.OpenStates.Count(), 1);
    StaffClock before = w.Clock;
    const uint8_t* at = w.Current;
    {
        RecordingWalker copy;
        copy.CopyStateFrom(w);
        copy.SetStream(at + 6, w.StreamEnd, 1);
        copy.Read(0);
        EXPECT_EQ(Listing(copy.events), "c 1/6 1/12; c 1/4 1/4; c 1/2 1/4; p 3/4 1/4; ");
    }
    CSGReader plain(w);
    plain.Stopped = 0;
    plain.Current = at + 6;
    EXPECT_EQ(w.OpenStates.Count(), 1);
    EXPECT_EQ(w.Clock.CurrentTime, before.CurrentTime);
    EXPECT_EQ(w.Clock.BarStart, before.BarStart);
    EXPECT_EQ(w.Clock.Voices[0].Pending, before.Voices[0].Pending);
    EXPECT_EQ(w.Current, at);
    EXPECT_EQ(plain.OpenStates.Count(), 1);
}

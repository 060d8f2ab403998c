/*
 * Tests the bar rhythm solver on token bars built by the fixture, both end to end and piece by
 * piece. Solve gives each token an anchor row, copies the bar into a buffer grown by the rewrite
 * bound, lets SolveBarRhythm rewrite it in place and returns the bytes up to the new length,
 * optionally with the change in row count. The other tests call the solver's parts directly: event
 * building, evaluation, write-back, page-stream preparation, beam fitting and voice assignment.
 * Settings such as HandwrittenBarMode, bracketTuplets and advancedCorrection are changed inside
 * tests and rely on the fixture to put them back.
 */
#include "platform/settings_groups.h"
#include "recognition/interpret/handwriting_modes.h"
#include "recognition/interpret/rhythm_search.h"
#include "recognition/interpret/rhythm_solver.h"
#include "recognition/interpret/rhythm_solver_state.h"
#include "recognition/interpret/rhythm_voices.h"
#include "recognition/interpret/rhythm_write_back.h"
#include "rhythm_fixture.h"
#include "score/score_state.h"
#include "score/stream_buffers.h"

#include <cstring>

namespace rhythm_solver_test {

using namespace rhythm_test;

using RhythmSolverTest = RhythmTest;

// Solves a bar in a buffer with room for any rewrite, with one anchor row per token.
Bytes Solve(const Bytes& bar, int32_t numerator, int32_t code, int32_t* rows = nullptr) {
    // Rows are added before the count is taken, so the difference read afterwards counts only rows
    // the solver itself adds (a tuplet) or removes (a dropped event).
    int32_t first = AddRowsFor(bar);
    int32_t before = RecognitionPageRecord.anchorCount;
    Bytes buffer = bar;
    int32_t length = static_cast<int32_t>(bar.size());
    // The growth bound gives the solver room to insert tokens, such as the five-byte tuplet token;
    // it receives the bar's length and the buffer's capacity as separate values.
    buffer.resize(bar.size() + BarRewriteGrowthBound(bar.data(), 0, length));
    // Numerator and code give the time signature, with the beat as a value code: 2 and 5 are two
    // quarters, so a full bar is 512 units in these tests.
    int32_t newLength = SolveBarRhythm(buffer.data(), length, static_cast<int32_t>(buffer.size()),
                                       first, numerator, code, 1);
    // Only the first newLength bytes are the rewritten bar; the rest is unused growth room.
    buffer.resize(static_cast<size_t>(newLength));
    // Positive when a tuplet row was added, negative when an event's row was dropped.
    if (rows != nullptr)
        *rows = RecognitionPageRecord.anchorCount - before;
    return buffer;
}

Chord Quarter() {
    return Chord{};
}
Chord Eighth() {
    Chord c;
    c.code = kEighth;
    return c;
}

// Two quarters fill 2/4 exactly, so nothing changes but the keep bit, and no rows are added or
// removed.
TEST_F(RhythmSolverTest, ABarThatFitsKeepsItsValuesAndLosesOnlyItsKeepMarks) {
    Chord kept = Quarter();
    kept.keep = true;
    Bytes bar = Concat({ChordToken(kept), ChordToken(Quarter())});
    int32_t rows = 0;
    Bytes solved = Solve(bar, 2, 5, &rows);
    Bytes expected = Concat({ChordToken(Quarter()), ChordToken(Quarter())});
    EXPECT_EQ(solved, expected);
    EXPECT_EQ(rows, 0);
}

// A quarter (256) and an eighth (128) make 384 of 512; one dot turns the quarter into 384 and the
// bar into 512.
TEST_F(RhythmSolverTest, AQuarterBeforeHalfItsLengthGainsADot) {
    Bytes bar = Concat({ChordToken(Quarter()), ChordToken(Eighth())});
    Bytes solved = Solve(bar, 2, 5);
    ASSERT_EQ(solved.size(), bar.size());
    // Byte 1 of a chord holds the dots in bits 6–7 and the value code in bits 2–5, so 1 << 6 is
    // one dot on a quarter; byte 7 is the second chord's byte 1, left unchanged.
    EXPECT_EQ(solved[1], 1 << 6 | kQuarter << 2);
    EXPECT_EQ(solved[7], kEighth << 2);
}

// -1 for both numerator and code means there is no time signature, and the bar comes back byte for
// byte.
TEST_F(RhythmSolverTest, ABarWithoutATimeSignatureIsNotSearched) {
    Bytes bar = Concat({ChordToken(Quarter()), ChordToken(Eighth())});
    EXPECT_EQ(Solve(bar, -1, -1), bar);
}

// The same bar that gains a dot in the test above is returned unchanged here.
TEST_F(RhythmSolverTest, HandwrittenBarsAreOnlyGivenTuplets) {
    HandwrittenBarMode = 1;
    Bytes bar = Concat({ChordToken(Quarter()), ChordToken(Eighth())});
    EXPECT_EQ(Solve(bar, 2, 5), bar);
}

// Three eighths and a quarter make 640 of 512; treating the three eighths as a triplet brings them
// down to 256, so the bar fits.
TEST_F(RhythmSolverTest, ThreeEighthsTooManyBecomeATripletWithATokenAndARow) {
    Bytes bar = Concat({BeamedRun(3), ChordToken(Quarter())});
    int32_t rows = 0;
    Bytes solved = Solve(bar, 2, 5, &rows);
    ASSERT_EQ(solved.size(), bar.size() + 5);
    // The new five-byte token goes in front of the bar and carries the fields TupletToken takes:
    // word 32, number 3 and 15 as the unit minus one.
    EXPECT_EQ(Bytes(solved.begin(), solved.begin() + 5), (Bytes{0x86, 32, 0x00, 3, 15}));
    EXPECT_EQ(Bytes(solved.begin() + 5, solved.end()), bar);
    EXPECT_EQ(rows, 1);
    // The tuplet's number goes above the stems of the first note (row top 100, stem up).
    const ObjectAnchor& tupletRow = RecognitionPageRecord.anchors[0];
    EXPECT_EQ(tupletRow.y0, tupletRow.y1);
    // The row has zero height; with integer division 300 / 8 = 37 and 300 / 16 = 18, so its y is
    // 100 - 37 - 18 = 45.
    EXPECT_EQ(tupletRow.y0, 100 - 300 / 8 - 300 / 16);
}

TEST_F(RhythmSolverTest, BracketTupletsSettingMarksTheTuplet) {
    GlobalSettings.bracketTuplets = true;
    Bytes solved = Solve(Concat({BeamedRun(3), ChordToken(Quarter())}), 2, 5);
    ASSERT_GE(solved.size(), 5u);
    // Byte 3 holds the tuplet number; with the setting on it reads 0x83 instead of 3.
    EXPECT_EQ(solved[3], 0x83);
}

// Four quarters already fill 4/4, so the whole note after them is dropped, and its anchor row is
// removed with it.
TEST_F(RhythmSolverTest, AWholeNoteTooManyIsRemovedWithItsRow) {
    Chord whole;
    whole.code = kWhole;
    Bytes quarters = Concat({ChordToken(Quarter()), ChordToken(Quarter()), ChordToken(Quarter()),
                             ChordToken(Quarter())});
    Bytes bar = Concat({quarters, ChordToken(whole)});
    int32_t rows = 0;
    Bytes solved = Solve(bar, 4, 5, &rows);
    EXPECT_EQ(solved, quarters);
    EXPECT_EQ(rows, -1);
}

// The half note fills 2/4 by itself; the rest is flagged optional and sounds with it, so dropping
// it is the fit.
TEST_F(RhythmSolverTest, OptionalRestsAreGladlyRemoved) {
    Chord half;
    half.code = kHalf;
    Bytes bar = Concat({ChordToken(half), RestToken(kWhole, 0, 0, true, true)});
    EXPECT_EQ(Solve(bar, 2, 5), ChordToken(half));
}

// Forty dotted quarters in 59/4: two dots too many. Removing any two fits at once, long before
// the search of so many events reaches its cap; the bar written is that fit, not the bar read.
TEST_F(RhythmSolverTest, TheSearchStopsAtItsCallCapAndKeepsItsBest) {
    // 40 dotted quarters are 40 × 384 = 15360 units against 59 × 256 = 15104, an excess of 256:
    // exactly two dots of 128.
    Chord dotted = Quarter();
    dotted.dots = 1;
    const Bytes token = ChordToken(dotted);
    Bytes bar;
    for (int i = 0; i < 40; ++i)
        bar.insert(bar.end(), token.begin(), token.end());
    Bytes solved = Solve(bar, 59, 5);
    // The call count going past kMaxSearchCalls shows the search was cut off, and the written bar
    // is still the best fit it had found by then.
    EXPECT_GT(RhythmSolver.calls, kMaxSearchCalls);
    ASSERT_EQ(solved.size(), bar.size());
    int32_t stillDotted = 0;
    // The value code (mask 0x3C) must be a quarter on every token; only the dot bits (0xC0) may
    // change.
    for (size_t at = 0; at < solved.size(); at += token.size()) {
        EXPECT_EQ(solved[at + 1] & 0x3C, kQuarter << 2) << "token at " << at;
        stillDotted += (solved[at + 1] & 0xC0) != 0;
    }
    EXPECT_EQ(stillDotted, 38);
    EXPECT_EQ(RhythmSolver.bestPenalty, 4); // two dots removed
}

TEST_F(RhythmSolverTest, EvaluationReportsTheSolvedEndsAndChangesNoTokens) {
    Bytes bar = Concat({ChordToken(Quarter()), ChordToken(Eighth())});
    RhythmBar events;
    BuildBar(bar, events);
    int32_t ends[4], count = 0;
    // With the quarter dotted, voice 0 ends at 384 + 128 = 512, over a count of 2 events; the
    // return is checked true, yet the event's own dots stay 0.
    EXPECT_TRUE(EvaluateBarRhythm(events, 2, 5, ends, &count, 1));
    EXPECT_EQ(ends[0], 512);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(events.At(0, 0).dots, 0);
}

TEST_F(RhythmSolverTest, WriteBackDropsRemovedEventsAndTheirSameTimeMarks) {
    Chord whole, together = Quarter();
    whole.code = kWhole;
    together.sameTime = true;
    Bytes bar = Concat({ChordToken(whole), ChordToken(together), ChordToken(Quarter())});
    // The three rows lie at y 100, 110 and 120, one per token.
    int32_t first = AddRowsFor(bar);
    RhythmBar events;
    BuildRhythmEvents(bar.data(), 0, static_cast<int32_t>(bar.size()), first, events);
    // Marking the whole note with kRemovedVoice makes write-back leave it out; its sameTime
    // partner then begins the slot, so the partner's sameTime bit is cleared too.
    events.At(0, 0).voice = kRemovedVoice;
    Bytes buffer = bar;
    // The capacity passed equals the length, so write-back has no room to grow.
    int32_t end = WriteBackBar(buffer.data(), static_cast<int32_t>(buffer.size()),
                               static_cast<int32_t>(buffer.size()), 0,
                               static_cast<int32_t>(buffer.size()), events, first, true);
    buffer.resize(static_cast<size_t>(end));
    EXPECT_EQ(buffer, Concat({ChordToken(Quarter()), ChordToken(Quarter())}));
    ASSERT_EQ(RecognitionPageRecord.anchorCount, 2);
    // The whole note's row at 100 is gone, so the first remaining row is the second token's, at
    // 110.
    EXPECT_EQ(RecognitionPageRecord.anchors[0].y0, 110);
}

TEST_F(RhythmSolverTest, WriteBackNeverPassesItsBuffer) {
    Bytes bar = Concat({BeamedRun(3), ChordToken(Quarter())});
    int32_t first = AddRowsFor(bar);
    RhythmBar events;
    BuildRhythmEvents(bar.data(), 0, static_cast<int32_t>(bar.size()), first, events);
    // A triplet is set on the first event by hand, but the buffer has no room for the five-byte
    // tuplet token.
    events.At(0, 0).tupletNumber = 3;
    events.At(0, 0).tupletExtra = 15;
    events.At(0, 0).tupletWord = 32;
    Bytes buffer = bar;
    int32_t length = static_cast<int32_t>(bar.size());
    // With no room, write-back returns the old length, leaves the bytes as they were and adds no
    // row beyond the four made for the tokens.
    EXPECT_EQ(WriteBackBar(buffer.data(), length, length, 0, length, events, first, true), length);
    EXPECT_EQ(buffer, bar);
    EXPECT_EQ(RecognitionPageRecord.anchorCount, 4);
}

TEST_F(RhythmSolverTest, PreparedBarsKeepTheirKeepMarksOnlyUnderAdvancedCorrection) {
    Chord kept = Quarter();
    kept.keep = true;
    for (bool advanced : {true, false}) {
        GeneralSettings.advancedCorrection = advanced;
        Bytes bar = Concat({ChordToken(kept), RestToken(kQuarter, 0, 0, false, false, true)});
        // The stream is freed before each round, so the second round reserves and fills it from
        // scratch.
        FreePageStream(1);
        ASSERT_TRUE(ReservePageStream(1, static_cast<int32_t>(bar.size())));
        std::memcpy(PageStreams[1], bar.data(), bar.size());
        PageStreamLengths[1] = static_cast<int32_t>(bar.size());
        // -1 as the first row means the bar has no anchor rows.
        int32_t end = PrepareBarRhythm(1, 0, PageStreamLengths[1], -1, 2, 5);
        ASSERT_EQ(end, static_cast<int32_t>(bar.size()));
        // Byte 1 bit 0x02 of the chord and byte 7 bit 0x10 (byte 1 of the rest, which follows the
        // six-byte chord) are the keep marks; both must survive only when advanced correction is
        // on.
        EXPECT_EQ((PageStreams[1][1] & 0x02) != 0, advanced);
        EXPECT_EQ((PageStreams[1][7] & 0x10) != 0, advanced);
    }
}

TEST_F(RhythmSolverTest, DigitsBeforeRestsOnlyAreDroppedFromThePageStream) {
    Bytes head = ChordToken(Quarter());
    Bytes bar = Concat({head, DigitToken({1}), RestToken(kQuarter)});
    int32_t first = AddRowsFor(bar);
    ASSERT_TRUE(ReservePageStream(1, static_cast<int32_t>(bar.size())));
    std::memcpy(PageStreams[1], bar.data(), bar.size());
    PageStreamLengths[1] = static_cast<int32_t>(bar.size());
    int32_t end = PrepareBarRhythm(1, 0, PageStreamLengths[1], first, 2, 5);
    // The eight bytes of the digit token are cut out of page stream 1 and its length shrinks to
    // match; the digit's row goes too, leaving two of the three.
    EXPECT_EQ(end, static_cast<int32_t>(bar.size()) - 8);
    EXPECT_EQ(PageStreamLengths[1], end);
    EXPECT_EQ(Bytes(PageStreams[1], PageStreams[1] + end), Concat({head, RestToken(kQuarter)}));
    EXPECT_EQ(RecognitionPageRecord.anchorCount, 2);
}

TEST_F(RhythmSolverTest, TheBeamSuggestsTheValueOfAQuarterAmongEighths) {
    // FitNoteToBeam reads the time signature from the solver's state, so it is set first.
    SetSolverTimeSignature(2, 5);
    Bytes bar = Concat({BeamedRun(3), ChordToken(Quarter())});
    RhythmBar events;
    BuildBar(bar, events);
    int32_t proposal = -1, penalty = -1;
    // Event 3 is the quarter after the three beamed eighths; the beam proposes an eighth at
    // penalty 1 and marks the event as carrying the beam on.
    ASSERT_TRUE(FitNoteToBeam(events, 3, 0, &proposal, &penalty));
    EXPECT_EQ(proposal, kEighth);
    EXPECT_EQ(penalty, 1);
    EXPECT_TRUE(HasFlag(events.At(3, 0), kEventBeamContinues));
}

TEST_F(RhythmSolverTest, SpansTakeTheVoiceOfTheirChordButOpenCurvesKeepTheirMark) {
    Chord down = Quarter();
    down.stemDown = true;
    Chord up = Quarter();
    up.sameTime = true;
    // Spans are five bytes; the closed one has 0x01 0x00 in bytes 1–2, the open one 0xFF 0xFF.
    Bytes closed = {0x8E, 0x01, 0x00, 60, 20};
    Bytes open = {0x8E, 0xFF, 0xFF, 60, 20};
    Bytes bar = Concat({closed, ChordToken(down), ChordToken(up), open, ChordToken(down)});
    RhythmBar events;
    BuildBar(bar, events);
    Bytes buffer = bar;
    int32_t length = static_cast<int32_t>(bar.size());
    SetSolverTimeSignature(2, 5);
    AssignVoices(events, 2, 5, 1);
    // Slot 0 begins with the stem-down chord, which takes voice 1 beside the stem-up chord that
    // sounds with it.
    ASSERT_EQ(events.At(0, 0).voice, 1);
    WriteBackBar(buffer.data(), length, length, 0, length, events, -1, true);
    // The closed span's byte 2 is rewritten from its chord's voice, while the open span (bytes
    // 17–21) is copied unchanged.
    EXPECT_EQ(buffer[2], 0x40);
    EXPECT_EQ(Bytes(buffer.begin() + 17, buffer.begin() + 22), open);
}

TEST_F(RhythmSolverTest, TwoVoicesThatEachFillTheBarAreKeptApart) {
    // A half note with its stem down under two quarters with stems up: two voices that each fill
    // 2/4, not one voice of three notes too many.
    Chord half = Quarter();
    half.code = kHalf;
    half.stemDown = true;
    half.sameTime = true;
    Bytes bar = Concat({ChordToken(Quarter()), ChordToken(half), ChordToken(Quarter())});
    // Chord tokens are six bytes long, so byte 4 of each chord sits at 4, 10 and 16, and the half
    // note's byte 1 at 7.
    Bytes solved = Solve(bar, 2, 5);
    ASSERT_EQ(solved.size(), bar.size());
    EXPECT_EQ(solved[4], 0x00);         // first quarter: voice 0
    // 0x20 is the half note's stem-down bit from the fixture; the added 0x08 is the only change,
    // setting its voice to 1.
    EXPECT_EQ(solved[10], 0x20 | 0x08); // the half note: voice 1
    EXPECT_EQ(solved[7], kHalf << 2 | 1) << "it still sounds with the first quarter";
    EXPECT_EQ(solved[16], 0x00);
}

} // namespace rhythm_solver_test

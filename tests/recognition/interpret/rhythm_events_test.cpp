/*
 * Builds bars of rhythm events from token bytes made by the fixture and checks note values and
 * dots, the four-event slot limit, chord fields, tuplets, digits, text anchors and event heights.
 * Later tests pass a built bar to JoinSingleNoteBeams and CountBarVoices, or read the time
 * signature from page streams in staff slots.
 */
#include "platform/settings_groups.h"
#include "rhythm_fixture.h"
#include "score/score_state.h"
#include "score/stream_buffers.h"

#include <cstring>

namespace rhythm_events_test {

using namespace rhythm_test;

using RhythmEvents = RhythmTest;

// Each dot adds half the previous addition: code 5 with one dot is 256 + 128 = 384, code 6 with
// two is 512 + 256 + 128 = 896, and code 4 with three is 128 + 64 + 32 + 16 = 240.
TEST_F(RhythmEvents, NoteValuesAddHalfTheLastAdditionPerDot) {
    struct Case {
        int code, dots, units;
    } cases[] = {{15, 0, 1}, {5, 1, 384}, {6, 2, 896}, {4, 3, 240}, {8, 0, 2048}, {0, 0, 8}};
    for (const Case& c : cases)
        EXPECT_EQ(NoteValueUnits(c.code, c.dots), c.units) << c.code << " " << c.dots;
}

TEST_F(RhythmEvents, SlotsHoldAtMostFourEventsAtOneTime) {
    Chord first, together;
    together.sameTime = true;
    // The first chord and three same-time chords fill slot 0, and the fifth chord opens slot 1
    // even though it is marked same-time.
    Bytes bytes = Concat({ChordToken(first), ChordToken(together), ChordToken(together),
                          ChordToken(together), ChordToken(together)});
    RhythmBar bar;
    BuildBar(bytes, bar);
    ASSERT_EQ(bar.slotCount, 2);
    EXPECT_EQ(bar.slotCounts[0], 4);
    EXPECT_EQ(bar.slotCounts[1], 1);
}

TEST_F(RhythmEvents, ChordsWithoutHeadsMakeNoEventAndMultiBarRestsTakeNoTime) {
    Chord empty;
    empty.heads.clear();
    // The chord with no heads adds no slot, so the only slot holds the multi-bar rest, with value
    // code 8 and no units.
    Bytes bytes = Concat({ChordToken(empty), MultiBarRestToken(12)});
    RhythmBar bar;
    BuildBar(bytes, bar);
    ASSERT_EQ(bar.slotCount, 1);
    const RhythmEvent& rest = bar.At(0, 0);
    EXPECT_TRUE(IsRest(rest));
    EXPECT_EQ(rest.valueCode, 8);
    EXPECT_EQ(rest.units, 0);
}

TEST_F(RhythmEvents, ChordFieldsAreReadFromTheirBits) {
    Chord c;
    c.code = kEighth;
    c.dots = 1;
    c.voice = 2;
    c.beamed = true;
    c.stemDown = true;
    c.small = true;
    c.keep = true;
    c.crossStaff = 2;
    c.heads = {9, 14, 12};
    RhythmBar bar;
    BuildBar(ChordToken(c), bar);
    const RhythmEvent& e = bar.At(0, 0);
    EXPECT_EQ(e.voice, 2);
    // One dot on the eighth gives 192, so its plain value is 128.
    EXPECT_EQ(e.units, 192);
    EXPECT_EQ(e.eventFlags, kEventNote | kEventStemmed | kEventSmall | kEventBeamContinues |
                                kEventBeamed | kEventStemDownSide);
    EXPECT_EQ(e.hints, kHintKeep);
    EXPECT_EQ(e.stemDir, 1);
    // lowPos and highPos are the lowest and highest heads, not the first and last ones, since 12
    // comes last.
    EXPECT_EQ(e.lowPos, 9);
    EXPECT_EQ(e.highPos, 14);
}

TEST_F(RhythmEvents, TupletsStartAtTheNextEventAndDigitsRideOnTheNextChord) {
    Chord c;
    Bytes bytes = Concat({TupletToken(32, 3, 15), RestToken(kEighth), DigitToken({3}),
                          RestToken(kEighth), ChordToken(c), ChordToken(c)});
    RhythmBar bar;
    BuildBar(bytes, bar);
    ASSERT_EQ(bar.slotCount, 4);
    // The tuplet and digit tokens make no slot. Only the first event after the tuplet token
    // carries its number, word and extra value.
    EXPECT_EQ(bar.At(0, 0).tupletNumber, 3);
    EXPECT_EQ(bar.At(0, 0).tupletWord, 32);
    EXPECT_EQ(bar.At(0, 0).tupletExtra, 15);
    EXPECT_EQ(bar.At(1, 0).tupletNumber, 0);
    // The rest after the digits is anchored to them but does not carry them.
    EXPECT_TRUE(HasFlag(bar.At(1, 0), kEventTextAnchor));
    EXPECT_EQ(bar.At(1, 0).digitCarry, kDigitSeen);
    EXPECT_FALSE(HasFlag(bar.At(2, 0), kEventTextAnchor));
    // The digits are carried by the first chord after them, skipping the rest in between. The
    // chord after that only has them marked as seen.
    EXPECT_EQ(bar.At(2, 0).digitCarry, kDigitCarried | kDigitSeen);
    EXPECT_EQ(bar.At(2, 0).digitValues[0], 3);
    EXPECT_EQ(bar.At(3, 0).digitCarry, kDigitSeen);
}

TEST_F(RhythmEvents, AMarkerCancelsTheTextAnchorButNotTheDigits) {
    Chord c;
    // The 0x00 byte between the digits and the chord clears the text anchor, but the chord still
    // carries the digits.
    Bytes bytes = Concat({DigitToken({5}), Bytes{0x00}, ChordToken(c)});
    RhythmBar bar;
    BuildBar(bytes, bar);
    ASSERT_EQ(bar.slotCount, 1);
    EXPECT_FALSE(HasFlag(bar.At(0, 0), kEventTextAnchor));
    EXPECT_EQ(bar.At(0, 0).digitCarry, kDigitCarried | kDigitSeen);
}

TEST_F(RhythmEvents, TextAfterAnEventAnchorsIt) {
    Chord c;
    Bytes lyric = {0x0F, 4, 0, 1, 2, 'l', 0};
    // The text token sits between the two chords. The chord before it is anchored and the chord
    // after it is not.
    Bytes bytes = Concat({ChordToken(c), lyric, ChordToken(c)});
    RhythmBar bar;
    BuildBar(bytes, bar);
    EXPECT_TRUE(HasFlag(bar.At(0, 0), kEventTextAnchor));
    EXPECT_FALSE(HasFlag(bar.At(1, 0), kEventTextAnchor));
}

TEST_F(RhythmEvents, EventsTakeTheirHeightFromTheirAnchorRows) {
    Chord c;
    Bytes bytes = Concat({Bytes{0x11, 0x00}, ChordToken(c), RestToken(kQuarter)});
    // AddRowsFor gives each token one anchor row, 10 lower per token from y 100. The 0x11 token
    // takes 100, the chord 110 to 116 and the rest 120.
    int32_t first = AddRowsFor(bytes);
    RhythmBar bar;
    BuildRhythmEvents(bytes.data(), 0, static_cast<int32_t>(bytes.size()), first, bar);
    EXPECT_EQ(bar.At(0, 0).topY, 110);
    EXPECT_EQ(bar.At(0, 0).bottomY, 116);
    EXPECT_EQ(bar.At(1, 0).topY, 120);
}

TEST_F(RhythmEvents, BeamStartsInARowOnOneSideJoin) {
    Chord start;
    start.code = kEighth;
    start.beamed = start.beamFirst = true;
    Chord otherSide = start;
    otherSide.stemDown = true;
    // Both chords are marked beamFirst. The join marks the second as continuing only when both
    // stems are on the same side, and never marks the first.
    for (bool sameSide : {true, false}) {
        Bytes bytes = Concat({ChordToken(start), ChordToken(sameSide ? start : otherSide)});
        RhythmBar bar;
        BuildBar(bytes, bar);
        JoinSingleNoteBeams(bar);
        EXPECT_EQ(HasFlag(bar.At(1, 0), kEventBeamContinues), sameSide);
        EXPECT_FALSE(HasFlag(bar.At(0, 0), kEventBeamContinues));
    }
}

TEST_F(RhythmEvents, VoicesAreCountedFromTheBusiestSlot) {
    Chord c, together;
    together.sameTime = true;
    together.slotBreak = true;
    Bytes bytes = Concat({ChordToken(c), ChordToken(together), ChordToken(c)});
    RhythmBar bar;
    BuildBar(bytes, bar);
    EXPECT_EQ(CountBarVoices(bar, true), 2);
    EXPECT_EQ(CountBarVoices(bar, false), 1);
    // The one-voice setting caps the count at one. SetUp clears it for the next test.
    GeneralSettings.readOneVoiceOnly = true;
    EXPECT_EQ(CountBarVoices(bar, true), 1);
}

TEST_F(RhythmEvents, TimeSignatureInForceIsTheLatestRowThenTheLaterStaff) {
    Bytes chord = ChordToken(Chord{});
    Bytes slot1 = Concat({Bytes{0x23, 0x25}, chord, Bytes{0x00, 0x03, 0x80}, chord, Bytes{0x80},
                          Bytes{0x1B, 0x45}, chord, Bytes{0x80}});
    Bytes slot2 = Concat({chord, Bytes{0x80, 0x13, 0x26}, chord, Bytes{0x80}});
    // Each slot's page stream is reserved and filled directly, and TearDown frees every slot.
    for (auto [slot, bytes] : {std::pair{1, &slot1}, std::pair{2, &slot2}}) {
        ASSERT_TRUE(ReservePageStream(slot, static_cast<int32_t>(bytes->size())));
        std::memcpy(PageStreams[slot], bytes->data(), bytes->size());
        PageStreamLengths[slot] = static_cast<int32_t>(bytes->size());
    }
    int32_t numerator = -1, code = -1, length = -1;
    ASSERT_TRUE(FindTimeSigAtBar(1, &numerator, &code, &length, 3, true));
    EXPECT_EQ(numerator, 4);
    EXPECT_EQ(code, 5);
    // 4 × 256, the undotted value of code 5, gives 1024.
    EXPECT_EQ(length, 1024);
    ASSERT_TRUE(FindTimeSigAtBar(2, &numerator, &code, &length, 3, true));
    EXPECT_EQ(numerator, 2);
    EXPECT_EQ(code, 6);
    ASSERT_TRUE(FindTimeSigAtBar(0, &numerator, &code, &length, 3, true));
    EXPECT_EQ(numerator, 4);
    // The score streams hold nothing: the outputs stay as they were.
    numerator = 7;
    EXPECT_FALSE(FindTimeSigAtBar(2, &numerator, &code, &length, 3, false));
    EXPECT_EQ(numerator, 7);
}

} // namespace rhythm_events_test

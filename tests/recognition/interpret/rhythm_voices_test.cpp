#include "recognition/interpret/rhythm_voices.h"
#include "rhythm_fixture.h"
#include "score/score_record.h"

namespace rhythm_voices_test {

using namespace rhythm_test;

using RhythmVoices = RhythmTest;

// Builds the bar with rows; rowYs gives the top y of each token's row (all 6 pixels high).
void BuildWithRows(const Bytes& bytes, std::initializer_list<int32_t> rowYs, RhythmBar& bar) {
    int32_t first = AddRowsFor(bytes);
    int32_t k = first;
    for (int32_t y : rowYs) {
        RecognitionPageRecord.anchors[k].y0 = y;
        RecognitionPageRecord.anchors[k].y1 = y + 6;
        ++k;
    }
    BuildRhythmEvents(bytes.data(), 0, static_cast<int32_t>(bytes.size()), first, bar);
}

std::vector<int> Voices(const RhythmBar& bar) {
    std::vector<int> voices;
    for (int32_t s = 0; s < bar.slotCount; ++s)
        for (int32_t i = 0; i < bar.slotCounts[s]; ++i)
            voices.push_back(bar.At(s, i).voice);
    return voices;
}

TEST_F(RhythmVoices, StemlessNotesOfOneSlotAreRankedTopDown) {
    Chord whole;
    whole.code = kWhole;
    Chord together = whole;
    together.sameTime = true;
    RhythmBar bar;
    BuildWithRows(Concat({ChordToken(whole), ChordToken(together)}), {100, 130}, bar);
    AssignVoices(bar, -1, -1, 1);
    EXPECT_EQ(Voices(bar), (std::vector<int>{0, 1}));

    RecognitionPageRecord.anchorCount = 0;
    BuildWithRows(Concat({ChordToken(whole), ChordToken(together), ChordToken(together)}),
                  {130, 100, 160}, bar);
    AssignVoices(bar, -1, -1, 1);
    EXPECT_EQ(Voices(bar), (std::vector<int>{2, 0, 1}));
}

TEST_F(RhythmVoices, ARestCountsAStemUpNoteBesideItAsAbove) {
    RhythmBar bar;
    for (bool noteStemDown : {false, true}) {
        RecognitionPageRecord.anchorCount = 0;
        Chord note;
        note.sameTime = true;
        note.stemDown = noteStemDown;
        BuildWithRows(Concat({RestToken(kQuarter), ChordToken(note)}), {100, 100}, bar);
        AssignVoices(bar, -1, -1, 1);
        EXPECT_EQ(Voices(bar), noteStemDown ? (std::vector<int>{0, 1}) : (std::vector<int>{1, 0}))
            << "note stem down " << noteStemDown;
    }
}

TEST_F(RhythmVoices, ABarOfTheSecondVoiceOnlyBecomesTheFirst) {
    Chord down;
    down.stemDown = true;
    RhythmBar bar;
    BuildBar(Concat({ChordToken(down), ChordToken(down)}), bar);
    AssignVoices(bar, 2, 5, 1);
    EXPECT_EQ(Voices(bar), (std::vector<int>{0, 0}));
}

TEST_F(RhythmVoices, AOneVoiceStaffKeepsOnlyOptionalRestsApart) {
    Chord up, down;
    down.stemDown = true;
    down.sameTime = true;
    Bytes bytes = Concat({ChordToken(up), ChordToken(down), RestToken(kQuarter, 0, 0, true)});
    RhythmBar bar;
    BuildBar(bytes, bar);
    AssignVoices(bar, 2, 5, 1);
    EXPECT_EQ(Voices(bar), (std::vector<int>{0, 1, 3}));
    RecognitionPageRecord.oneVoiceStaves[1] = 1;
    BuildBar(bytes, bar);
    AssignVoices(bar, 2, 5, 1);
    EXPECT_EQ(Voices(bar), (std::vector<int>{0, 0, 3}));
}

TEST_F(RhythmVoices, ASlotBreakStartsASlotOfItsOwn) {
    Chord first, broken;
    broken.sameTime = true;
    broken.slotBreak = true;
    RhythmBar bar;
    BuildBar(Concat({ChordToken(first), ChordToken(broken)}), bar);
    ASSERT_EQ(bar.slotCount, 1);
    AssignVoices(bar, 2, 5, 1);
    ASSERT_EQ(bar.slotCount, 2);
    EXPECT_FALSE(HasHint(bar.At(1, 0), kHintSlotBreak));
}

TEST_F(RhythmVoices, TupletLengthsAreScaledToAddUpExactly) {
    Chord eighth;
    eighth.code = kEighth;
    Bytes e = ChordToken(eighth);
    int32_t ends[4], count;
    RhythmBar bar;
    const int32_t expected[] = {85, 170, 256};
    for (int n = 1; n <= 3; ++n) {
        Bytes bytes = TupletToken(32, 3, 15);
        for (int k = 0; k < n; ++k)
            bytes.insert(bytes.end(), e.begin(), e.end());
        BuildBar(bytes, bar);
        ComputeVoiceEnds(bar, ends, &count);
        EXPECT_EQ(ends[0], expected[n - 1]) << n << " eighths";
        EXPECT_EQ(count, n);
    }
}

TEST_F(RhythmVoices, GraceNotesTakeNoTime) {
    Chord grace, quarter;
    grace.code = kEighth;
    grace.grace = grace.small = true;
    RhythmBar bar;
    BuildBar(Concat({ChordToken(grace), ChordToken(quarter)}), bar);
    int32_t ends[4], count;
    EXPECT_FALSE(ComputeVoiceEnds(bar, ends, &count));
    EXPECT_EQ(ends[0], 256);
    EXPECT_EQ(count, 2);
}

TEST_F(RhythmVoices, ShortVoicesAreCompletedOnlyWhenNoneRunsOver) {
    struct Case {
        int32_t in[4];
        int32_t out[4];
    } cases[] = {
        {{1024, 512, 0, 0}, {1024, 1024, 0, 0}},
        {{1024, 1100, 0, 0}, {1024, 1100, 0, 0}},
        {{256, 1024, 0, 768}, {1024, 1024, 0, 1024}},
        {{512, 768, 0, 0}, {512, 768, 0, 0}},
    };
    for (const Case& c : cases) {
        int32_t ends[4] = {c.in[0], c.in[1], c.in[2], c.in[3]};
        CompleteShortVoices(ends, 1024);
        for (int v = 0; v < 4; ++v)
            EXPECT_EQ(ends[v], c.out[v]);
    }
}

TEST_F(RhythmVoices, SpreadAndCommonEndCompareTheUsedVoices) {
    const int32_t ends[4] = {1024, 768, 0, 0};
    EXPECT_EQ(VoiceEndSpread(ends, 1024), 256);
    EXPECT_EQ(VoiceEndSpread(ends, -1), 256);
    EXPECT_EQ(CommonVoiceEnd(ends, -1), -1);
    const int32_t together[4] = {768, 0, 768, 0};
    EXPECT_EQ(CommonVoiceEnd(together, -1), 768);
    EXPECT_EQ(CommonVoiceEnd(together, 1024), -1);
    const int32_t none[4] = {};
    EXPECT_EQ(CommonVoiceEnd(none, 1024), 0);
}

TEST_F(RhythmVoices, ABeamContinuationNeedsABeamedNoteBeforeItOnceVoicesOverlap) {
    Chord half, together, plain, continuation;
    half.code = kHalf;
    together.sameTime = true;
    together.stemDown = true;
    plain.code = kEighth;
    plain.stemDown = true;
    continuation.code = kEighth;
    continuation.beamed = true;
    continuation.stemDown = true;
    RhythmBar bar;
    BuildBar(Concat({ChordToken(half), ChordToken(together), ChordToken(plain),
                     ChordToken(continuation)}),
             bar);
    for (int32_t s = 0; s < bar.slotCount; ++s)
        for (int32_t i = 0; i < bar.slotCounts[s]; ++i)
            bar.At(s, i).voice = HasFlag(bar.At(s, i), kEventStemDownSide) ? 1 : 0;
    EXPECT_FALSE(CheckVoiceConsistency(bar));
    bar.At(1, 0).eventFlags |= kEventBeamed; // the eighth before it starts the beam
    EXPECT_TRUE(CheckVoiceConsistency(bar));
}

// A stem of one side meeting an earlier event of its voice in the slot is told apart from it by
// height, whether that event is a note or a rest: here the rest below keeps the stem-down voice,
// the note above it takes the next one, and the bar without the first voice is renumbered.
TEST_F(RhythmVoices, AStemIsToldApartFromARestOfItsVoice) {
    Chord note;
    note.sameTime = true;
    note.stemDown = true;
    RhythmBar bar;
    BuildWithRows(Concat({RestToken(kQuarter), ChordToken(note)}), {130, 100}, bar);
    AssignVoices(bar, -1, -1, 1);
    EXPECT_EQ(Voices(bar), (std::vector<int>{0, 2}));
}

// A grace note takes the voice of the note of the next slot nearest to it in height; with no
// note after it, the first voice.
TEST_F(RhythmVoices, AGraceNoteJoinsTheVoiceOfTheNearestNoteAfterIt) {
    Chord grace, whole, together;
    grace.code = kEighth;
    grace.grace = grace.small = true;
    whole.code = kWhole;
    together = whole;
    together.sameTime = true;
    RhythmBar bar;
    // The grace note sits by the lower of the two whole notes that follow it.
    BuildWithRows(Concat({ChordToken(grace), ChordToken(whole), ChordToken(together)}),
                  {152, 100, 150}, bar);
    AssignVoices(bar, -1, -1, 1);
    EXPECT_EQ(Voices(bar), (std::vector<int>{1, 0, 1}));

    RecognitionPageRecord.anchorCount = 0;
    BuildWithRows(Concat({ChordToken(whole), ChordToken(together), ChordToken(grace)}),
                  {100, 150, 152}, bar);
    AssignVoices(bar, -1, -1, 1);
    EXPECT_EQ(Voices(bar), (std::vector<int>{0, 1, 0}));
}

// Under a beam of one side, an unbeamed stem of that side in the beam's slots belongs to another
// voice, unless that voice is taken in the slot.
TEST_F(RhythmVoices, AnUnbeamedStemUnderABeamMovesToTheNextVoice) {
    Chord start, alone, continuation;
    start.code = kEighth;
    start.beamed = start.beamFirst = true;
    alone.sameTime = true; // a quarter beside the beam's first note
    continuation.code = kEighth;
    continuation.beamed = true;
    RhythmBar bar;
    BuildBar(Concat({ChordToken(start), ChordToken(alone), ChordToken(continuation)}), bar);
    ASSERT_EQ(bar.slotCount, 2);
    for (int32_t s = 0; s < bar.slotCount; ++s)
        for (int32_t i = 0; i < bar.slotCounts[s]; ++i)
            bar.At(s, i).voice = 0;
    MoveUnbeamedUnderBeam(bar, 0, 1, true); // the other side: nothing moves
    EXPECT_EQ(Voices(bar), (std::vector<int>{0, 0, 0}));
    MoveUnbeamedUnderBeam(bar, 0, 1, false);
    EXPECT_EQ(Voices(bar), (std::vector<int>{0, 2, 0}));
    bar.At(1, 0).voice = 0;
    bar.At(0, 1).voice = 0;
    bar.At(0, 0).voice = 2; // voice 2 is taken in the slot: the quarter stays
    MoveUnbeamedUnderBeam(bar, 0, 1, false);
    EXPECT_EQ(bar.At(0, 1).voice, 0);
}

// A beam carries its voice across slots: a beam started in the third voice (beside a quarter of
// the first) keeps its continuation there, and a beam that starts on one stem side and goes on
// with a stem of the other keeps the voice it started in.
TEST_F(RhythmVoices, ABeamKeepsTheVoiceItStartedIn) {
    Chord quarter, start, continuation;
    start.code = continuation.code = kEighth;
    start.beamed = start.beamFirst = true;
    start.sameTime = true;
    continuation.beamed = true;
    RhythmBar bar;
    BuildWithRows(Concat({ChordToken(quarter), ChordToken(start), ChordToken(continuation)}),
                  {100, 130, 130}, bar);
    AssignVoices(bar, -1, -1, 1);
    EXPECT_EQ(Voices(bar), (std::vector<int>{0, 2, 2}));

    RecognitionPageRecord.anchorCount = 0;
    start.sameTime = false;
    continuation.stemDown = true;
    BuildWithRows(Concat({ChordToken(start), ChordToken(continuation)}), {100, 130}, bar);
    AssignVoices(bar, -1, -1, 1);
    EXPECT_EQ(Voices(bar), (std::vector<int>{0, 0}));
}

// Voices that do not end together are numbered again: in 2/4, a half note over a quarter and
// then a quarter of the first voice run over the bar; the second quarter goes to the voice of
// the first, and both voices end at the bar line.
TEST_F(RhythmVoices, VoicesThatDoNotEndTogetherAreNumberedAgain) {
    Chord half, lower, quarter;
    half.code = kHalf;
    lower.sameTime = true;
    RhythmBar bar;
    BuildWithRows(Concat({ChordToken(half), ChordToken(lower), ChordToken(quarter)}),
                  {100, 130, 120}, bar);
    AssignVoices(bar, 2, 5, 1);
    EXPECT_EQ(Voices(bar), (std::vector<int>{0, 2, 2}));
    int32_t ends[4], count = 0;
    ComputeVoiceEnds(bar, ends, &count);
    EXPECT_EQ(ends[0], 512);
    EXPECT_EQ(ends[2], 512);
}

} // namespace rhythm_voices_test

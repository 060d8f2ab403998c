/*
 * Tests DetectTuplet on bars built from beamed runs, after the time signature is set in the
 * solver's state. The checks cover the tuplet's number, unit length, word and last slot, how a
 * printed digit lowers the penalty and is then marked as used, duplets in compound metre, and the
 * cases where no tuplet may start. WithDigitBefore places a one-value digit token in front of a
 * chosen chord of a run.
 */
#include "recognition/interpret/rhythm_solver_state.h"
#include "recognition/interpret/tuplet_detection.h"
#include "rhythm_fixture.h"

namespace tuplet_detection_test {

using namespace rhythm_test;

using TupletDetection = RhythmTest;

// chordBytes must be the size of a chord token (six), because the split point is chordIndex ×
// chordBytes.
Bytes WithDigitBefore(const Bytes& run, int chordIndex, int chordBytes, uint8_t digit) {
    Bytes bytes(run.begin(), run.begin() + chordIndex * chordBytes);
    Bytes digits = DigitToken({digit});
    bytes.insert(bytes.end(), digits.begin(), digits.end());
    bytes.insert(bytes.end(), run.begin() + chordIndex * chordBytes, run.end());
    return bytes;
}

TEST_F(TupletDetection, ThreeBeamedEighthsInTwoFourAreATriplet) {
    SetSolverTimeSignature(2, 5);
    RhythmBar bar;
    BuildBar(BeamedRun(3), bar);
    TupletFound found{};
    // Three eighths in 2/4 give number 3, unit length 16, word 32 and last slot 2; with no printed
    // digit the penalty is 1.
    ASSERT_TRUE(DetectTuplet(bar, 0, 0, &found, true));
    EXPECT_EQ(found.number, 3);
    EXPECT_EQ(found.unitLength, 16);
    EXPECT_EQ(found.word, 32);
    EXPECT_EQ(found.lastSlot, 2);
    EXPECT_EQ(found.penalty, 1);

    // A printed 3 over the middle note makes it certain.
    BuildBar(WithDigitBefore(BeamedRun(3), 1, 6, 3), bar);
    ASSERT_TRUE(DetectTuplet(bar, 0, 0, &found, true));
    EXPECT_EQ(found.penalty, 0);
    // Once the digit is counted toward the tuplet, its carrier is marked kDigitCarried.
    EXPECT_EQ(bar.At(1, 0).digitCarry, kDigitCarried); // the digit is used up
}

TEST_F(TupletDetection, ASextupletDigitCountsOnlyInTheMiddleOfItsRun) {
    SetSolverTimeSignature(4, 5);
    struct Case {
        int carrier;
        int penalty;
    } cases[] = {{2, 0}, {3, 0}, {0, 3}};
    for (const Case& c : cases) {
        RhythmBar bar;
        BuildBar(WithDigitBefore(BeamedRun(6, kSixteenth), c.carrier, 6, 6), bar);
        TupletFound found{};
        ASSERT_TRUE(DetectTuplet(bar, 0, 0, &found, false)) << "digit on note " << c.carrier;
        EXPECT_EQ(found.number, 6);
        EXPECT_EQ(found.penalty, c.penalty) << "digit on note " << c.carrier;
    }
}

TEST_F(TupletDetection, AQuarterAndAnEighthUnderADigitAreATriplet) {
    SetSolverTimeSignature(2, 5);
    Chord quarter, eighth;
    eighth.code = kEighth;
    RhythmBar bar;
    // The digit comes first, before the quarter and the eighth, yet it yields the same triplet as
    // three beamed eighths, now at penalty 0.
    BuildBar(Concat({DigitToken({3}), ChordToken(quarter), ChordToken(eighth)}), bar);
    TupletFound found{};
    ASSERT_TRUE(DetectTuplet(bar, 0, 0, &found, true));
    EXPECT_EQ(found.number, 3);
    EXPECT_EQ(found.unitLength, 16);
    EXPECT_EQ(found.word, 32);
    EXPECT_EQ(found.penalty, 0);
}

TEST_F(TupletDetection, CompoundMetreMakesDupletsAndRefusesTriplets) {
    // Code 4 is an eighth, so this is 6/8.
    SetSolverTimeSignature(6, 4);
    Chord eighth;
    eighth.code = kEighth;
    RhythmBar bar;
    BuildBar(Concat({ChordToken(eighth), ChordToken(eighth)}), bar);
    TupletFound found{};
    ASSERT_TRUE(DetectTuplet(bar, 0, 0, &found, true));
    // Two eighths become a duplet with word 48, flagged with the kWeakTuplet bit in the penalty.
    EXPECT_EQ(found.number, 2);
    EXPECT_EQ(found.word, 48);
    EXPECT_NE(found.penalty & kWeakTuplet, 0);

    BuildBar(WithDigitBefore(BeamedRun(3), 1, 6, 3), bar);
    // Even with a printed 3, three beamed eighths in 6/8 are refused.
    EXPECT_FALSE(DetectTuplet(bar, 0, 0, &found, true));
}

TEST_F(TupletDetection, DottedNotesAndRestsAfterPlainEighthsStartNone) {
    SetSolverTimeSignature(2, 5);
    Chord dotted, eighth;
    dotted.code = kEighth;
    dotted.dots = 1;
    eighth.code = kEighth;
    RhythmBar bar;
    TupletFound found{};
    BuildBar(Concat({ChordToken(dotted), ChordToken(eighth), ChordToken(eighth)}), bar);
    // A dotted eighth at the start blocks a triplet; below, slot 1 is a rest, and no tuplet starts
    // there either.
    EXPECT_FALSE(DetectTuplet(bar, 0, 0, &found, true));
    BuildBar(
        Concat({ChordToken(eighth), RestToken(kEighth), ChordToken(eighth), ChordToken(eighth)}),
        bar);
    EXPECT_FALSE(DetectTuplet(bar, 1, 0, &found, true));
}

TEST_F(TupletDetection, NoTupletStartsInsideAnotherOfItsVoice) {
    SetSolverTimeSignature(2, 5);
    RhythmBar bar;
    BuildBar(BeamedRun(3), bar);
    // The event at slot 0 is marked as a triplet ending at slot 2.
    bar.At(0, 0).tupletNumber = 3;
    bar.At(0, 0).tupletEnd = 2;
    // Slot 1 lies inside the triplet and the starting slot 0 does not; at slot 2 the answer
    // depends on the last argument (3 gives true, 5 false).
    EXPECT_TRUE(IsInsideTuplet(bar, 1, 0, 0));
    EXPECT_TRUE(IsInsideTuplet(bar, 2, 0, 3));
    EXPECT_FALSE(IsInsideTuplet(bar, 2, 0, 5));
    EXPECT_FALSE(IsInsideTuplet(bar, 0, 0, 0));
    TupletFound found{};
    // Slot 1 lies inside the tuplet started at slot 0, so no new tuplet is detected there.
    EXPECT_FALSE(DetectTuplet(bar, 1, 0, &found, true));
}

} // namespace tuplet_detection_test

/*
 * Tests StaffClock, which tracks each voice's committed position and pending length, the bar's
 * start, number and current time, and the metre taken from a time-signature queue. A writer sets a
 * voice's length, advances that voice or all voices, and calls NextBar at each barline.
 */
#include "output/walker/staff_clock.h"

#include <gtest/gtest.h>

namespace {
// Short spelling for a fraction of a whole note.
CBeatCounter F(int32_t n, int32_t d) {
    return CBeatCounter(n, d);
}
} // namespace

TEST(StaffClock, WorkedExampleOfOneVoiceInFourFour) {
    StaffClock c;
    c.CurrentTime = CBeatCounter();
    for (int32_t i = 0; i < 4; ++i) {
        // Advancing commits the pending length set by the previous SetVoiceLength. On the first
        // pass nothing is pending, so the position stays 0.
        c.AdvanceVoice(0, true);
        c.CurrentTime = c.Voices[0].Position;
        EXPECT_EQ(c.CurrentTime, F(i, 4));
        EXPECT_TRUE(c.FitsInBar(F(1, 4)));
        c.SetVoiceLength(0, F(1, 4));
    }
    // Voice -1 commits every voice, bringing voice 0 to 1/1.
    c.AdvanceVoice(-1, false);
    EXPECT_EQ(c.Voices[0].Position, F(1, 1));
    // NextBar adds the bar length to BarStart, counts the bar, and sets CurrentTime back to zero
    // within the new bar.
    c.NextBar();
    EXPECT_EQ(c.BarStart, F(1, 1));
    EXPECT_EQ(c.BarNumber, 2);
    EXPECT_EQ(c.CurrentTime, CBeatCounter());
}

TEST(StaffClock, FitAndPaddingRules) {
    StaffClock c;
    // Right after a reset no time has been set, so no padding is needed.
    EXPECT_FALSE(c.BarNeedsPadding(true)); // time not set since the reset
    c.CurrentTime = F(3, 4);
    EXPECT_TRUE(c.FitsInBar(F(1, 4)));
    c.CurrentTime = F(7, 8);
    // 7/8 plus 1/4 overruns the default 4/4 bar.
    EXPECT_FALSE(c.FitsInBar(F(1, 4)));
    c.SetVoiceLength(1, F(1, 8));
    // Voice 1 ends at 7/8 + 1/8, and padding is reported only when asked with true.
    EXPECT_TRUE(c.BarNeedsPadding(true));
    EXPECT_FALSE(c.BarNeedsPadding(false));
}

TEST(StaffClock, CommitsVoicesTogetherOrAlone) {
    StaffClock c;
    c.Voices[0].Position = F(1, 2);
    c.Voices[1].Position = F(3, 4);
    // Committing all voices brings every voice to the furthest position, 3/4.
    c.AdvanceVoice(-1, false);
    EXPECT_EQ(c.Voices[0].Position, F(3, 4));
    EXPECT_EQ(c.Voices[1].Position, F(3, 4));

    // Voice 1 sounds a half from 0 while voice 0 moves in quarters: voice 0 commits alone.
    StaffClock d;
    d.Voices[1].Pending = F(1, 2);
    d.Voices[0].Pending = F(1, 4);
    // Only voice 0 commits its quarter; voice 1 keeps its half pending at position 0.
    d.AdvanceVoice(0, true);
    EXPECT_EQ(d.Voices[0].Position, F(1, 4));
    EXPECT_EQ(d.Voices[1].Position, CBeatCounter());
    EXPECT_EQ(d.Voices[1].Pending, F(1, 2));
}

TEST(StaffClock, QueueGivesEachBarItsMetre) {
    StaffClock c;
    c.SetQueue(TimeSignatureQueue({FileExporting::CTimeSig(6, 8), FileExporting::CTimeSig::None(),
                                   FileExporting::CTimeSig(2, 4)}));
    EXPECT_EQ(c.TimeSignature.numerator, 6);
    c.NextBar();
    EXPECT_EQ(c.BarStart, F(3, 4));          // a 6/8 bar is 3/4 long
    // A None entry keeps the previous metre and still uses up its place in the queue.
    EXPECT_EQ(c.TimeSignature.numerator, 6); // 0/1 keeps it, and is consumed
    c.NextBar();
    EXPECT_EQ(c.TimeSignature.numerator, 2);
    // The copy moves on its own, so c stays at 3/2 while the copy reaches 2/1.
    StaffClock copy = c; // copies share the entries and keep their own place
    copy.NextBar();
    EXPECT_EQ(c.BarStart, F(3, 2));
    EXPECT_EQ(copy.BarStart, F(2, 1));
    c.Reset();
    c.ResetVoice(2);
    // A reset voice is marked at -1.
    EXPECT_EQ(c.Voices[2].Position, F(-1, 1));
}

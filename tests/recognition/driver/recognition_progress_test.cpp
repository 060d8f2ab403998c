#include "recognition/driver/recognition_progress.h"

#include "platform/headless/recorded_ui.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr uintptr_t kPageList = 0x4242;

class RecognitionProgressTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetRecordedUi();
        RecognitionProgressState& p = RecognitionProgress;
        p.scale = 16384;
        p.value = 0;
        p.running = 0;
        p.cancelled = 0;
        p.nextPoll = 0;
        p.suppressRepaint = 0;
        p.progressWindow = kPageList;
        // The clock stands at 1/100 s number 1000 until a test moves it.
        TheRecordedUi().fixedMilliseconds = 10000;
    }
    void TearDown() override {
        RecognitionProgress.cancelled = 0;
        RecognitionProgress.progressWindow = 0;
        ResetRecordedUi();
    }
    static void SetClock(int64_t milliseconds) { TheRecordedUi().fixedMilliseconds = milliseconds; }
};

TEST_F(RecognitionProgressTest, PercentsSetTheValueInUnitsOfTheScaleAndMinusOneAddsAUnit) {
    struct Case {
        int32_t scale, start, percent, value;
    };
    const Case cases[] = {
        {16384, 0, 24, 3932}, // the bar after the engine
        {16384, 0, 4, 655},   {16384, 0, 100, 16384}, {1, 0, 100, 1},
        {16384, 77, -1, 78},  {1, 0, -1, 1},          {455, 364, -1, 365},
    };
    for (const Case& c : cases) {
        RecognitionProgress.scale = c.scale;
        RecognitionProgress.value = c.start;
        EXPECT_EQ(SetRecognitionProgress(c.percent), c.value) << c.scale << " " << c.percent;
        EXPECT_EQ(RecognitionProgress.value, c.value);
    }
}

TEST_F(RecognitionProgressTest, TheHandwritingRecognisersProgressFillsTheLastThirdOfTheBar) {
    RecognitionProgress.scale = 100;
    const int32_t percents[][2] = {{0, 66}, {50, 83}, {100, 100}};
    for (const auto& p : percents) {
        KRWReadProgress(p[0]);
        EXPECT_EQ(RecognitionProgress.value, p[1]) << p[0];
    }
}

TEST_F(RecognitionProgressTest, EveryMoveAsksThePageListForARepaintUnlessSuppressed) {
    SetRecognitionProgress(10);
    SetRecognitionProgress(-1);
    EXPECT_EQ(TheRecordedUi().invalidated, (std::vector<uintptr_t>{kPageList, kPageList}));
    // While the open queue works the value still moves; only the repaint is skipped.
    TheRecordedUi().invalidated.clear();
    RecognitionProgress.suppressRepaint = 1;
    SetRecognitionProgress(50);
    EXPECT_EQ(RecognitionProgress.value, 8192);
    // Before the page list exists there is no window to repaint.
    RecognitionProgress.suppressRepaint = 0;
    RecognitionProgress.progressWindow = 0;
    SetRecognitionProgress(60);
    EXPECT_TRUE(TheRecordedUi().invalidated.empty());
}

TEST_F(RecognitionProgressTest, TheKeyboardIsReadAtMostOncePerHundredthOfASecond) {
    EXPECT_EQ(CheckUserCancel(1), 1);
    EXPECT_EQ(CheckUserCancel(1), 1);
    EXPECT_EQ(TheRecordedUi().escapeQueries, 1);
    SetClock(10009); // the same 1/100 s
    EXPECT_EQ(CheckUserCancel(1), 1);
    EXPECT_EQ(TheRecordedUi().escapeQueries, 1);
    SetClock(10010);
    TheRecordedUi().escapeHeld = true;
    EXPECT_EQ(CheckUserCancel(1), 0);
    EXPECT_EQ(TheRecordedUi().escapeQueries, 2);
    EXPECT_EQ(RecognitionProgress.cancelled, 1);
}

TEST_F(RecognitionProgressTest, ACancelIsStickyAndAnsweredWithoutTheKeyboard) {
    TheRecordedUi().escapeHeld = true;
    ASSERT_EQ(CheckUserCancel(1), 0);
    TheRecordedUi().escapeHeld = false;
    for (int64_t t = 10000; t < 10100; t += 10) {
        SetClock(t);
        EXPECT_EQ(CheckUserCancel(1), 0);
        EXPECT_EQ(CheckUserCancel(0), 0);
    }
    EXPECT_EQ(TheRecordedUi().escapeQueries, 1);
}

TEST_F(RecognitionProgressTest, NothingButTheFlagStopsARunOrAPollWithoutItsFlag) {
    TheRecordedUi().escapeHeld = true;
    // Without the poll flag the answer comes from the flag alone.
    EXPECT_EQ(CheckUserCancel(0), 1);
    // During a run the user-interface thread stops the run through the flag: no key is read.
    RecognitionProgress.running = 1;
    for (int64_t t = 10000; t < 10100; t += 10) {
        SetClock(t);
        EXPECT_EQ(CheckUserCancel(1), 1);
    }
    EXPECT_EQ(TheRecordedUi().escapeQueries, 0);
    RecognitionProgress.cancelled = 1;
    EXPECT_EQ(CheckUserCancel(1), 0);
    // Without the focus Escape belongs to another program (UiEscapeHeld answers false).
    RecognitionProgress.running = 0;
    RecognitionProgress.cancelled = 0;
    TheRecordedUi().escapeHeld = false;
    EXPECT_EQ(CheckUserCancel(1), 1);
    EXPECT_EQ(RecognitionProgress.cancelled, 0);
}

} // namespace

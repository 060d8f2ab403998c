/*
 * Tests the end of a page read. FlagPageRhythmErrors sets kPageWarningsPending on the page from
 * the rhythm check's counts, and PostRecognitionFinished and ContinueReadingPages close a run with
 * posts and read requests. CheckBarRhythms is defined here to hand back whatever Answer holds, so
 * each case chooses the bar counts, the flag and whether the check succeeded.
 */
#include "recognition/reading/reading_end.h"

#include "platform/headless/recorded_ui.h"
#include "platform/private_messages.h"
#include "platform/settings_groups.h"
#include "recognition/driver/recognition_progress_state.h"
#include "tests/pages/page_store_fixture.h"

namespace {

using namespace page_store_test;

// The rendering's rhythm check as the tests play it.
struct RhythmAnswer {
    // checked becomes the return value, total and wrong fill the two bar counts, and flag is
    // written through the flag pointer.
    bool checked;
    int32_t total, wrong;
    bool flag;
};
RhythmAnswer Answer;

} // namespace

bool CheckBarRhythms(const ScoreRecord&, int32_t, bool showDialog, int32_t* totalBars,
                     int32_t* wrongBars, bool* flag) {
    // Fails the test if the check is ever asked to show its dialog.
    EXPECT_FALSE(showDialog);
    *totalBars = Answer.total;
    *wrongBars = Answer.wrong;
    *flag = Answer.flag;
    return Answer.checked;
}

namespace {

class ReadingEnd : public PageStoreTest {
protected:
    void SetUp() override {
        PageStoreTest::SetUp();
        RecognitionProgress.page = AddEntry(MakeEntry(3, u"Page.tif"));
    }
};

// With advanced correction, 3 wrong of 10 flags the page and returns true, while 5 of 20 does
// neither. With the warning off, the call returns true without flagging. A failed check or zero
// bars gives false. Under basic correction, only the check's own flag sets the mark.
TEST_F(ReadingEnd, APageIsFlaggedWhenThirtyPercentOfItsBarsAreWrong) {
    struct Case {
        const char* name;
        RhythmAnswer answer;
        bool showWarning, advanced;
        bool result, flagged;
    };
    const Case cases[] = {
        {"3 of 10", {true, 10, 3, false}, true, true, true, true},
        {"5 of 20", {true, 20, 5, false}, true, true, false, false},
        {"warning off", {true, 10, 9, false}, false, true, true, false},
        {"check failed", {false, 10, 9, false}, true, true, false, false},
        {"no bars", {true, 0, 0, false}, true, true, false, false},
        {"basic correction", {true, 10, 3, false}, true, false, false, false},
        {"basic correction, check asks", {true, 10, 3, true}, true, false, true, true},
    };
    for (const Case& c : cases) {
        // The page entry persists through the loop, so its flags are reset for each case.
        PageTable[RecognitionProgress.page].flags = 0;
        Answer = c.answer;
        GlobalSettings.showAccuracyWarning = c.showWarning;
        GeneralSettings.advancedCorrection = c.advanced;
        EXPECT_EQ(FlagPageRhythmErrors(), c.result) << c.name;
        EXPECT_EQ((PageTable[RecognitionProgress.page].flags & kPageWarningsPending) != 0,
                  c.flagged)
            << c.name;
    }
}

// Clearing the run flags comes first. ContinueReadingPages(false) then posts the done and
// read-next messages in that order, while true with a marked page requests that page straight
// away.
TEST_F(ReadingEnd, ARunEndsWithItsFlagsClearedAndTheNextPageFollows) {
    RecognitionProgress.running = 1;
    RecognitionProgress.locatingStaves = 1;
    TheRecordedUi().posts.clear();
    PostRecognitionFinished();
    EXPECT_EQ(RecognitionProgress.running, 0);
    EXPECT_EQ(RecognitionProgress.locatingStaves, 0);
    ContinueReadingPages(false);
    ASSERT_EQ(TheRecordedUi().posts.size(), 2u);
    EXPECT_EQ(TheRecordedUi().posts[0].message, PM_RECOGNITIONDONE);
    EXPECT_EQ(TheRecordedUi().posts[1].message, PM_READNEXTPAGE);
    // Read now: the next marked page starts at once.
    PageTable[RecognitionProgress.page].flags |= kPageMarked;
    ContinueReadingPages(true);
    EXPECT_EQ(ReadingRequests(), std::vector<int32_t>{RecognitionProgress.page});
}

} // namespace

#include "engine/pipeline/page_pipeline.h"

#include "engine/core/engine_fault.h"
#include "engine/core/engine_state.h"
#include "engine/result/page_result.h"
#include "engine/pipeline/recognition_progress.h"
#include "engine/symbols/recognition_cancel.h"
#include "engine/symbols/stave_search_state.h"
#include "tests/engine/pipeline/engine_page_fixture.h"

#include <algorithm>
#include <vector>

namespace {

// The user's cancel as the tests play it: the poll with this number (counting from 1) answers
// that the user has cancelled; 0 never.
int32_t CancelAtPoll = 0;
int32_t PollsSeen = 0;

} // namespace

// The recognition driver's cancel poll, played by the tests.
int32_t CheckUserCancel(int32_t) {
    ++PollsSeen;
    return CancelAtPoll != 0 && PollsSeen >= CancelAtPoll ? 0 : 1;
}

// The recognition driver's progress, played by the tests: every position goes to the recorded
// progress window.
int32_t SetRecognitionProgress(int32_t percent) {
    UiSetProgress(percent);
    return percent;
}

namespace {

using pipeline_test::EnginePageTest;

const std::vector<int32_t> kDriverProgress = {24, 27, 29, 35, 46, 59, 67, 72, 77, 80};

class PagePipelineTest : public EnginePageTest {
protected:
    void SetUp() override {
        EnginePageTest::SetUp();
        CancelAtPoll = 0;
        DrawPage();
    }
    void TearDown() override {
        CancelAtPoll = 0;
        EnginePageTest::TearDown();
    }

    // Starts a page and reads it, cancelling at the given poll of the pipeline (0: never).
    int32_t ReadPage(int32_t cancelAt) {
        StartPage();
        TheRecordedUi().progress.clear();
        PollsSeen = 0;
        CancelAtPoll = cancelAt;
        const int32_t result = RecognisePage(kRecognitionProgressFactor);
        CancelAtPoll = 0;
        return result;
    }
};

TEST_F(PagePipelineTest, APageIsReadWithProgressAtItsPoints) {
    ASSERT_EQ(ReadPage(0), 0);
    EXPECT_EQ(TheRecordedUi().progress, kDriverProgress);
    EXPECT_TRUE(TheRecordedUi().posts.empty());
    // The result is laid out from the driver's staves: two systems of two staves.
    ASSERT_EQ(PageResult.pages.count, 1);
    const ResultPage& page = PageResult.pages.items[0];
    EXPECT_STREQ(page.imagefpath, "unknown");
    EXPECT_EQ(page.origwidth, 900);
    ASSERT_EQ(page.systems.count, 2);
    EXPECT_EQ(page.systems.items[0].staves.count, 2);
    EXPECT_EQ(page.systems.items[1].staves.count, 2);
    EXPECT_EQ(page.systems.items[0].staves.items[0].size, 64);
    EXPECT_STREQ(PageResult.title, "");
    // The page bitmap is back as it was installed.
    EXPECT_NE(PageBits.rows, nullptr);
    EXPECT_EQ(SavedPageSprite, nullptr);
}

TEST_F(PagePipelineTest, OtherFactorsScaleTheProgress) {
    StartPage();
    TheRecordedUi().progress.clear();
    ASSERT_EQ(RecognisePage(1.0f), 0);
    EXPECT_EQ(TheRecordedUi().progress,
              (std::vector<int32_t>{30, 34, 37, 44, 58, 74, 84, 90, 97, 100}));
}

TEST_F(PagePipelineTest, EveryPollStopsThePageAndTheNextPageReadsNormally) {
    ASSERT_EQ(ReadPage(0), 0);
    const int32_t polls = PollsSeen;
    ASSERT_EQ(polls, 39); // the pipeline polls between every two of its stages
    ResetEngine();
    for (int32_t cancelAt = 1; cancelAt <= polls; ++cancelAt) {
        EXPECT_EQ(ReadPage(cancelAt), 1) << cancelAt;
        // No stage ran after the cancelling poll: not one poll more, and the progress
        // reported so far is the start of the full run's.
        EXPECT_EQ(PollsSeen, cancelAt);
        const std::vector<int32_t>& progress = TheRecordedUi().progress;
        ASSERT_LE(progress.size(), kDriverProgress.size());
        EXPECT_TRUE(std::equal(progress.begin(), progress.end(), kDriverProgress.begin()))
            << cancelAt;
        EXPECT_LT(progress.size(), kDriverProgress.size());
        ResetEngine();
        // The next page after a cancel reads normally, also after one cancelled while the page
        // bitmap was saved aside.
        EXPECT_EQ(ReadPage(0), 0) << cancelAt;
        EXPECT_EQ(PageResult.pages.count, 1);
        ResetEngine();
    }
    EXPECT_TRUE(TheRecordedUi().posts.empty());
}

TEST_F(PagePipelineTest, APageWithoutStavesIsAFault) {
    ASSERT_EQ(InitEngine(), 0);
    ASSERT_EQ(SetPageBitmap(page_.Rows(), page_.width, page_.height, 0), nullptr);
    ASSERT_EQ(SetupRecognitionStaves(nullptr, nullptr, 0), 0);
    EXPECT_EQ(RecognisePage(kRecognitionProgressFactor), 1);
    ASSERT_EQ(TheRecordedUi().posts.size(), 1u);
    EXPECT_EQ(TheRecordedUi().posts[0].message, PM_ENGINEFAULT);
    // The fault released the page; the engine starts again for the next one.
    EXPECT_EQ(PageResult.pages.items, nullptr);
    EXPECT_EQ(PageBits.rows, nullptr);
    EXPECT_EQ(ReadPage(0), 0);
}

TEST_F(PagePipelineTest, WithoutAPageTheRunIsAFault) {
    ASSERT_EQ(InitEngine(), 0);
    EXPECT_EQ(RecognisePage(kRecognitionProgressFactor), 1);
    EXPECT_EQ(TheRecordedUi().posts.size(), 1u);
}

} // namespace

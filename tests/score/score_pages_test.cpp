/*
 * Tests page-level operations on the three-page score that MakeThreePageScore builds: showing a
 * page, deleting the current page, finding the time signature at a page start, closing the score
 * and making page ids. Each test starts from ResetScoreModel through the fixture. It writes the
 * stream bytes, rebuilds the page offsets from them and fills the page tables by hand. The
 * recorded answers list supplies the replies to prompts in order, and MessageShown checks which
 * message appeared.
 */
#include "platform/ui_services.h"
#include "score/page_offsets.h"
#include "document/score_pages.h"
#include "score_fixture.h"
#include "recognition/driver/recognition_progress_state.h"

namespace {

// Three pages; slot 1 holds a chord on each page, slot 2 a time signature on page 3 only.
void MakeThreePageScore() {
    SetScoreStream(0, {0x88, 0x88, 0x88, 0x90});
    SetScoreStream(1, {0x0C, 0x14, 0, 0, 0, 0x0A, 0x80, 0x88, // page 1
                       0x0C, 0x14, 0, 0, 0, 0x0B, 0x80, 0x88, // page 2
                       0x0C, 0x14, 0, 0, 0, 0x0C, 0x80, 0x88, 0x90});
    SetScoreStream(2, {0x80, 0x88, 0x80, 0x88, 0x1B, 0x25, 0x00, 0x03, 0x80, 0x80, 0x88, 0x90});
    // Slots 3 and up get a stream with no content tokens, so every slot has a buffer with the same
    // three pages. DeletingTheLastPage checks slot 30 among them.
    for (int32_t slot = 3; slot < kStaffSlots; ++slot)
        SetScoreStream(slot, {0x80, 0x88, 0x80, 0x88, 0x80, 0x88, 0x90});
    StaffCount = 3;
    // The page starts are found in the bytes just set, so this call must come after every
    // SetScoreStream.
    ASSERT_TRUE(RebuildPageOffsets());
    for (int32_t p = 0; p < 3; ++p) {
        // Entries get 20, 21 and 22 in the first field and ids 100, 101 and 102, with each key
        // equal to its id. This lets a test see which page's entry moved: after page 2 is deleted,
        // entry 1 holds 102.
        ScorePageTable[p] = {static_cast<int16_t>(20 + p), 300, 100 + p};
        ScorePageKeys[p] = 100 + p;
        ScorePageStamps[p] = 7;
    }
    // Page numbers here are 1-based (pages 1 to 3), while the tables are indexed 0 to 2.
    CurrentScorePage = 1;
}

} // namespace

using ScorePages = ScoreModelTest;

TEST_F(ScorePages, ShowPageClampsToTheScore) {
    MakeThreePageScore();
    CurrentScorePage = 2;
    // Page 0 is clamped up to page 1 and page 9 down to the last page, 3. The call returns false
    // when that page is already shown or when there is no score after a reset.
    EXPECT_TRUE(ShowPage(0, false, false));
    EXPECT_EQ(CurrentScorePage, 1);
    EXPECT_FALSE(ShowPage(1, false, false)); // already shown
    EXPECT_TRUE(ShowPage(9, false, false));
    EXPECT_EQ(CurrentScorePage, 3);
    ResetScoreModel();
    EXPECT_FALSE(ShowPage(1, false, false)); // no score
}

TEST_F(ScorePages, DeletingTheLastPageEndsEveryStreamAgain) {
    MakeThreePageScore();
    CurrentScorePage = 3;
    // Deleting the last page drops page 3's bytes from every slot and still ends each stream with
    // its final byte. Slot 1 keeps 17 bytes: 8 for page 1, 8 for page 2 and the last one.
    DeleteCurrentPage(true);
    EXPECT_EQ(ScorePageCount, 2);
    EXPECT_EQ(ScoreStreamBytes(1), (Bytes{0x0C, 0x14, 0, 0, 0, 0x0A, 0x80, 0x88, 0x0C, 0x14, 0, 0,
                                          0, 0x0B, 0x80, 0x88, 0x90}));
    EXPECT_EQ(ScoreStreamBytes(30), (Bytes{0x80, 0x88, 0x80, 0x88, 0x90}));
    EXPECT_EQ(ScoreStreamBytes(0), (Bytes{0x88, 0x88, 0x90}));
}

TEST_F(ScorePages, DeletingAPageMovesTheLaterPagesDown) {
    MakeThreePageScore();
    CurrentScorePage = 2;
    // While recognition runs with its target past the end, deleting page 2 moves the target from 4
    // to 3. Page 3's slot-1 bytes now start at offset 8, directly after page 1. Its entry and key
    // move to index 1, and index 2 is cleared to -1.
    RecognitionProgress.running = 1; // page 4 is being read as a new last page
    TargetScorePage = 4;
    DeleteCurrentPage(true);
    EXPECT_EQ(TargetScorePage, 3);
    EXPECT_EQ(ScorePageCount, 2);
    EXPECT_EQ(PageStaffOffsets[2][1], 8);
    // Offset 5 of each page's slot-1 bytes holds the one byte that differs between pages (0x0A,
    // 0x0B, 0x0C), so 0x0C here identifies old page 3.
    EXPECT_EQ(ScoreStreams[1][PageStaffOffsets[2][1] + 5], 0x0C); // page 3's chord moved up
    EXPECT_EQ(ScorePageTable[1].pageId, 102);
    EXPECT_EQ(ScorePageKeys[1], 102);
    EXPECT_EQ(ScorePageKeys[2], -1);
}

TEST_F(ScorePages, DeletingTheFirstPageIsRefusedWhileAPageIsRead) {
    MakeThreePageScore();
    RecognitionProgress.running = 1;
    DeleteCurrentPage(false);
    EXPECT_EQ(ScorePageCount, 3);
    EXPECT_TRUE(MessageShown(11537));
}

TEST_F(ScorePages, TimeSignatureAtThePageStartComesFromEarlierPagesOnly) {
    MakeThreePageScore();
    // A fourth page so that page 3's signature lies before a page start.
    for (int32_t slot = 0; slot < kStaffSlots; ++slot) {
        Bytes bytes = ScoreStreamBytes(slot);
        bytes.pop_back();
        bytes.insert(bytes.end(), {0x80, 0x88, 0x90});
        SetScoreStream(slot, bytes);
    }
    ASSERT_TRUE(RebuildPageOffsets());
    ASSERT_EQ(ScorePageCount, 4);
    // The only signature lies inside page 3, so pages 1 to 3 find none before their start and both
    // results are -1. Page 4 finds numerator 3 and denominator code 5.
    for (int32_t page = 1; page <= 3; ++page) {
        CurrentScorePage = page;
        FindTimeSignatureAtPageStart();
        EXPECT_EQ(PageStartNumerator, -1) << "page " << page;
        EXPECT_EQ(PageStartDenominatorCode, -1);
    }
    CurrentScorePage = 4;
    FindTimeSignatureAtPageStart();
    EXPECT_EQ(PageStartNumerator, 3);
    EXPECT_EQ(PageStartDenominatorCode, 5);
}

TEST_F(ScorePages, CloseAsksAndCanBeCancelled) {
    MakeThreePageScore();
    ScoreSaved = false;
    // Answers are used in prompt order. Cancel keeps the score. Yes asks for a save that does not
    // take place here, so the close still fails and all three pages stay. No closes without
    // saving, which frees the streams, marks the score saved and resets the default page name.
    TheRecordedUi().answers = {kAnswerCancel};
    EXPECT_FALSE(CloseScore(0, false, true));
    EXPECT_EQ(ScorePageCount, 3);
    TheRecordedUi().answers = {kAnswerYes}; // the save does not happen: nothing is lost
    EXPECT_FALSE(CloseScore(0, false, true));
    EXPECT_EQ(ScorePageCount, 3);
    TheRecordedUi().answers = {kAnswerNo};
    EXPECT_TRUE(CloseScore(0, true, true));
    EXPECT_EQ(ScorePageCount, 0);
    EXPECT_EQ(ScoreStreams[1], nullptr);
    EXPECT_TRUE(ScoreSaved);
    EXPECT_EQ(std::u16string(DefaultPageName), kDefaultPageNameNone);
}

TEST_F(ScorePages, CloseIsRefusedWhileAPageIsRead) {
    MakeThreePageScore();
    RecognitionProgress.running = 1;
    EXPECT_FALSE(CloseScore(0, false, false));
    EXPECT_TRUE(MessageShown(11538));
    EXPECT_EQ(ScorePageCount, 3);
}

TEST_F(ScorePages, PageIdsAreUnique) {
    // MakeUniquePageId has to avoid keys already in ScorePageKeys. With the first id and its
    // successor stored, the next id must differ from both and from -1, the empty-entry value.
    int32_t first = MakeUniquePageId();
    ScorePageKeys[0] = first;
    ScorePageKeys[1] = first + 1;
    int32_t second = MakeUniquePageId();
    EXPECT_NE(second, first);
    EXPECT_NE(second, first + 1);
    EXPECT_NE(second, -1);
}

/*
 * Tests AddRecognisedPageToScore, which merges a freshly read page into the score: the first page
 * of an empty score, a page inserted in front of others, a page too large to take that leaves
 * everything as it was, the clearing of layout tables, the backup written after each merge and the
 * low-disk warning. The fixture fills the page list with two marked and selected entries, ids 5
 * and 6 with page ids 77 and 78, and names the score. ReadAndMerge sets the target page and the
 * recognition progress state before merging. The last test checks FindDrawnStaffRow against the
 * recorded stave row layout.
 */
#include "page_builder_fixture.h"
#include "pages/page_table.h"
#include "platform/headless/recorded_ui.h"
#include "platform/headless/system_stand_ins.h"
#include "platform/program_folders.h"
#include "score/page_builder.h"
#include "document/page_merge.h"
#include "score/score_record.h"
#include "score/score_state.h"
#include "score/score_tokens.h"
#include "recognition/driver/recognition_progress_state.h"
#include "score/neighbours/render.h"
#include "score/staff_edit_services.h"
#include "tests/support/file_bytes.h"

#include <climits>
#include <cstdio>

namespace page_merge_test {

using namespace page_builder_test;

class PageMerge : public RecognisedPageTest {
protected:
    void SetUp() override {
        RecognisedPageTest::SetUp();
        // Progress flags start cleared so each test sees only the state its own merge sets.
        PageStavesLocated = false;
        RecognitionProgress.groupFinished = 0;
        RecognitionProgress.cancelled = 0;
        std::u16string name = u"Sonata";
        std::copy(name.begin(), name.end(), ScoreBaseName);
        PageEntryCount = 2;
        PageTable[0] = PageEntry{};
        PageTable[0].id = 5;
        PageTable[0].resolution = 300;
        PageTable[0].pageId = 77;
        PageTable[0].flags = kPageMarked | kPageSelected;
        // The second entry copies the first and differs only in its ids.
        PageTable[1] = PageTable[0];
        PageTable[1].id = 6;
        PageTable[1].pageId = 78;
    }
};

// Reads a page (as the recognition thread would) and merges it at target.
void ReadAndMerge(TestPage& page, int32_t slots, std::ptrdiff_t entry, int32_t target) {
    TargetScorePage = target;
    StartRecognisedPage(slots);
    // Image width 2480 at 300 dpi later gives a score page width of 2480 × 254 / 300 = 2099.
    RecognitionPageRecord.imageInfo.width = 2480;
    RecognitionPageRecord.imageInfo.height = 3508;
    ASSERT_TRUE(BuildStaffStreams(*page.arrays, 0, false));
    // The merge reads which page-list entry it takes from the progress state.
    RecognitionProgress.page = static_cast<int32_t>(entry);
    RecognitionProgress.running = 1;
    RecognitionProgress.groupFinished = 1;
    AddRecognisedPageToScore();
}

// A one-stave page whose only bar holds one whole note.
TestPage OneStavePage() {
    TestPage page;
    page.AddStave(0, 1);
    page.AddSymbol(2, 0, 0, 60, 2, 14);
    page.AddNote(0, 150, 7, 10);
    page.AddSymbol(kSymbolBarlineFirst, 0, 0, 400);
    return page;
}

// The page-list refresh sorts the entries: read ones follow the scans.
const PageEntry& EntryWithId(int16_t id) {
    // Falls back to the last table slot when no entry has the id.
    for (int32_t i = 0; i < PageEntryCount; ++i)
        if (PageTable[i].id == id)
            return PageTable[i];
    return PageTable[kMaxPageEntries - 1];
}

TEST_F(PageMerge, TheFirstPageOfAnEmptyScoreBecomesItsOnlyPage) {
    TestPage page = TwoStavePage();
    ReadAndMerge(page, 3, 0, 1);
    ASSERT_EQ(ScorePageCount, 1);
    EXPECT_EQ(StaffCount, 3);
    EXPECT_EQ(ScoreStreamBytes(1), Concat({FirstStaffOfTwoStavePage(), {kPageEnd, kStreamEnd}}));
    EXPECT_EQ(ScoreStreamBytes(0), Concat({TitleOfTwoStavePage(), {kPageEnd, kStreamEnd}}));
    // Slot 40 gets only an empty row, a page end and a stream end.
    EXPECT_EQ(ScoreStreamBytes(40), (Bytes{kRowEnd, kPageEnd, kStreamEnd}));
    // After the merge the page's staging offsets and lengths are all zero.
    for (int32_t slot = 0; slot < kStaffSlots; ++slot) {
        EXPECT_EQ(PageStaffOffsets[1][slot], 0);
        EXPECT_EQ(PageStreamLengths[slot], 0);
    }
    EXPECT_EQ(ScorePageTable[0].folderNumber, 5);
    EXPECT_EQ(ScorePageTable[0].pageId, 77);
    EXPECT_EQ(ScorePageKeys[0], ScorePageTable[0].pageId) << "the page was saved with a stamp";
    const PageEntry& entry = EntryWithId(5);
    EXPECT_EQ(entry.state, kPageInScore);
    EXPECT_EQ(entry.flags & (kPageMarked | kPageSelected), 0);
    EXPECT_NE(entry.flags & kPageReadUnedited, 0);
    EXPECT_EQ(std::u16string(entry.scorePath), u"Sonata");
    EXPECT_EQ(&PageTable[CurrentPageEntry], &entry);
    EXPECT_FALSE(ScoreSaved);
    EXPECT_EQ(CurrentScorePage, 1);
    // 2480 × 254 / 300 = 2099.73, kept as 2099.
    EXPECT_EQ(ScorePageWidth, 2480 * 254 / 300);
    ASSERT_FALSE(TheRecordedUi().posts.empty());
    EXPECT_EQ(TheRecordedUi().posts.back().message, PM_RECOGNITIONDONE);
    EXPECT_EQ(RecognitionProgress.running, 0);
}

TEST_F(PageMerge, APageInsertedBeforeTheFirstMovesTheOthersOn) {
    TestPage first = TwoStavePage();
    ReadAndMerge(first, 3, 0, 1);
    Bytes firstPart = FirstStaffOfTwoStavePage();
    TestPage inserted = OneStavePage();
    // The second entry's index is found by id, since the refresh may have reordered the table.
    ReadAndMerge(inserted, 2, &EntryWithId(6) - PageTable, 1);
    ASSERT_EQ(ScorePageCount, 2);
    EXPECT_EQ(StaffCount, 3) << "the page's fewer slots keep the score's";
    // Where page 2 starts in slot 1 is the length of the inserted page's part.
    int32_t insertedLength = PageStaffOffsets[2][1];
    Bytes all = ScoreStreamBytes(1);
    // The two added bytes are the page end and stream end closing the slot.
    ASSERT_EQ(all.size(), static_cast<size_t>(insertedLength) + firstPart.size() + 2);
    EXPECT_EQ(Bytes(all.begin() + insertedLength, all.end()),
              Concat({firstPart, {kPageEnd, kStreamEnd}}));
    // A slot the inserted page does not use still holds one part per page.
    EXPECT_EQ(ScoreStreamBytes(2).front(), kRowEnd);
    // In slot 2 the moved page's part starts at 2, after the two bytes left for the inserted page.
    EXPECT_EQ(PageStaffOffsets[2][2], 2);
    EXPECT_EQ(PageStaffOffsets[1][1], 0);
    EXPECT_EQ(ScorePageTable[0].folderNumber, 6);
    EXPECT_EQ(ScorePageTable[1].folderNumber, 5);
    EXPECT_EQ(ScorePageKeys[1], 77);
}

TEST_F(PageMerge, APageThatCannotBeTakenWholeChangesNothing) {
    TestPage first = TwoStavePage();
    ReadAndMerge(first, 3, 0, 1);
    std::vector<Bytes> before;
    for (int32_t slot = 0; slot < kStaffSlots; ++slot)
        before.push_back(ScoreStreamBytes(slot));
    ResetRecordedUi();
    TestPage second = OneStavePage();
    TargetScorePage = 1;
    StartRecognisedPage(2);
    ASSERT_TRUE(BuildStaffStreams(*second.arrays, 0, false));
    // One slot's part is too large for any buffer: the page cannot go in.
    PageStreamLengths[40] = INT32_MAX - 8;
    RecognitionProgress.page = static_cast<int32_t>(&EntryWithId(6) - PageTable);
    RecognitionProgress.groupFinished = 1;
    AddRecognisedPageToScore();
    // The refusal cancels the run, shows message 10060 and still posts the done message.
    EXPECT_EQ(RecognitionProgress.cancelled, 1);
    EXPECT_TRUE(MessageShown(10060));
    EXPECT_EQ(ScorePageCount, 1);
    for (int32_t slot = 0; slot < kStaffSlots; ++slot)
        EXPECT_EQ(ScoreStreamBytes(slot), before[static_cast<size_t>(slot)]) << "slot " << slot;
    EXPECT_EQ(PageStaffOffsets[1][1], 0);
    EXPECT_EQ(ScorePageTable[0].folderNumber, 5);
    EXPECT_EQ(EntryWithId(6).state, kPageNotRead);
    EXPECT_EQ(EntryWithId(6).scorePageNumber, 0);
    // The refused page's staged length is cleared.
    EXPECT_EQ(PageStreamLengths[40], 0);
    EXPECT_EQ(TheRecordedUi().posts.back().message, PM_RECOGNITIONDONE);
}

// The next paint lays the merged page out afresh: the drawn objects and both lists of drawn
// stave rows are empty.
TEST_F(PageMerge, AMergedPageIsLaidOutAfresh) {
    // Nonzero tables before the merge show that merging empties them.
    DrawnObjectTable.count = 3;
    DrawnObjectTable.rows[0].slot = 2;
    DrawnStaveTable.count = 2;
    StaveRowLayoutRecord.count = 2;
    TestPage page = TwoStavePage();
    ReadAndMerge(page, 3, 0, 1);
    EXPECT_EQ(DrawnObjectTable.count, 0);
    EXPECT_EQ(DrawnObjectTable.rows[0].slot, 0);
    EXPECT_EQ(DrawnStaveTable.count, 0);
    EXPECT_EQ(StaveRowLayoutRecord.count, 0);
}

// Every merged page is backed up; a drive with less than 4 MB free is named first, and the
// backup is still written.
TEST_F(PageMerge, EveryMergedPageIsBackedUpAndALowDiskIsNamed) {
    const struct {
        int64_t freeBytes;
        bool warned;
    } cases[] = {{4 * 1024 * 1024 - 1, true}, {4 * 1024 * 1024, false}};
    char16_t backup[kPathUnits];
    ASSERT_TRUE(BuildBackupFilePath(backup));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.freeBytes);
        ResetSystemStandIns();
        TheSystemStandIns().freeDiskBytes = c.freeBytes;
        ResetRecordedUi();
        // Removing the backup first makes the file read below come from this merge.
        std::remove(Utf8Path(backup).c_str());
        TestPage page = TwoStavePage();
        ReadAndMerge(page, 3, 0, 1);
        EXPECT_EQ(MessageShown(10017), c.warned);
        const Bytes written = ReadFileBytes(backup);
        ASSERT_GE(written.size(), 7u);
        // The seven bytes are Backup and its terminating zero.
        EXPECT_EQ(std::string(written.begin(), written.begin() + 7), std::string("Backup", 7));
    }
    ResetSystemStandIns();
}

// A staff move finds its row by the system the last layout recorded for it, not by what the
// drawn rows hold meanwhile.
TEST_F(PageMerge, AStaffRowIsFoundByItsSystemInTheLastLayout) {
    // Two systems of two staves each; the first field names the system, the last the staff.
    StaveRowLayoutRecord.count = 4;
    StaveRowLayoutRecord.rows[0] = {0, 40, 100, 1};
    StaveRowLayoutRecord.rows[1] = {0, 40, 180, 2};
    StaveRowLayoutRecord.rows[2] = {1, 40, 400, 1};
    StaveRowLayoutRecord.rows[3] = {1, 40, 480, 2};
    DrawnStaveTable.count = 0;
    EditorCurrentStaveRow = -1;
    // System 1, staff 2 is row 3; finding it also makes it the editor's current row.
    EXPECT_EQ(FindDrawnStaffRow(1, 2), 3);
    EXPECT_EQ(EditorCurrentStaveRow, 3);
    // With no match the row count 4 comes back and the current row is left alone.
    EXPECT_EQ(FindDrawnStaffRow(2, 1), 4); // no third system
    EXPECT_EQ(EditorCurrentStaveRow, 3);
    // The globals are put back so later tests do not see this layout.
    StaveRowLayoutRecord.count = 0;
    EditorCurrentStaveRow = -1;
}

} // namespace page_merge_test

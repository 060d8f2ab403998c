// The page list's order, its links to the open score, and the reading queue.

#include "document/page_list_model.h"

#include <gtest/gtest.h>

#include <cstring>

#include "pages/page_names.h"
#include "pages/page_store_services.h"
#include "pages/page_store_messages.h"
#include "document/reading_queue.h"
#include "platform/headless/recorded_ui.h"
#include "platform/settings_groups.h"
#include "platform/uni_file.h"
#include "recognition/driver/recognition_progress_state.h"
#include "score/score_state.h"
#include "score/stream_buffers.h"
#include "platform/ui_services.h"
#include "tests/pages/page_store_fixture.h"

namespace page_store_test {
namespace {

using PageList = PageStoreTest;
using ReadingQueue = PageStoreTest;

// Reduces a comparison result to -1, 0 or 1, since only the order matters.
int32_t Sign(int32_t v) {
    return v < 0 ? -1 : (v > 0 ? 1 : 0);
}

// Digit runs compare by value and case is ignored, so "Page 9" comes before "Page 10" and "ABC 1"
// equals "abc 0001"; an empty name comes before any other.
TEST(PageNames, NaturalOrderAndDocumentNames) {
    struct Order {
        const char16_t* a;
        const char16_t* b;
        int32_t sign;
    };
    const Order orders[] = {
        {u"Page 9", u"Page 10", -1},   {u"C:\\S2.opt", u"C:\\S10.opt", -1},
        {u"ABC 1", u"abc 0001", 0},    {u"a00012", u"a12", -1}, // five digits compare as written
        {u"Suite 2b", u"Suite 2a", 1}, {u"", u"a", -1},
    };
    for (const Order& o : orders)
        EXPECT_EQ(Sign(CompareNatural(o.a, o.b)), o.sign) << Utf8(o.a) << " against " << Utf8(o.b);

    struct Same {
        const char16_t* a;
        const char16_t* b;
        bool same;
    };
    // Names count as one document when they differ only in a trailing number or its absence; a
    // letter after the number, another word or an earlier number makes them differ.
    const Same names[] = {
        {u"Etude 1", u"ETUDE 2", true},      {u"Etude 1 ", u"Etude 12", true},
        {u"Op 5 no 1", u"Op 5 no 2", true},  {u"Suite", u"Suite 3", true},
        {u"Etude 1a", u"Etude 2b", false},   {u"Etude 1", u"Sonata 1", false},
        {u"Op 5 no 1", u"Op 6 no 1", false},
    };
    for (const Same& n : names)
        EXPECT_EQ(SameDocumentName(n.a, n.b), n.same) << Utf8(n.a) << " against " << Utf8(n.b);
}

TEST(PageNames, BaseNamesAndScoreTitles) {
    struct Case {
        const char16_t* name;
        const char16_t* base;
        const char16_t* title;
    };
    // Base names turn slashes, colons and quotes into underscores and drop a trailing number and
    // space; titles also cut at " page" or "_pg_"; "12" gives an empty base name and the title
    // "1".
    const Case cases[] = {
        {u"Score 12 ", u"Score", u"Score"},
        {u"a/b:c", u"a_b_c", u"a/b:c"},
        {u"Etude page 3.tif", u"Etude page 3.tif", u"Etude"},
        {u"Sonata_pg_2.bmp", u"Sonata_pg_2.bmp", u"Sonata"},
        {u"Quote\"s'", u"Quote_s_", u"Quote\"s'"},
        {u"page", u"page", u"page"},
        {u"12", u"", u"1"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(std::u16string(MakeBaseName(c.name)), c.base) << Utf8(c.name);
        EXPECT_EQ(std::u16string(MakeScoreTitleFromName(c.name)), c.title) << Utf8(c.name);
    }
}

// A read entry of the score at path, as page number.
PageEntry ReadEntry(int16_t id, const std::u16string& path, int16_t number) {
    // Gives a read entry whose score path and page number are set.
    PageEntry entry = MakeEntry(id, u"Read");
    entry.state = kPageRead;
    CopyEntryText(entry.scorePath, kPathUnits, path.c_str());
    entry.scorePageNumber = number;
    return entry;
}

// Two scans, two read pages of S10 (one of them removed) and one page of S2, entered out of order.
TEST_F(PageList, ScansComeFirstThenScoresInNaturalOrderAndPagesByNumber) {
    const std::u16string s10 = OutsidePath(u"S10.opt");
    const std::u16string s2 = OutsidePath(u"S2.opt");
    WriteFileBytes(s10, {1});
    WriteFileBytes(s2, {1});
    AddEntry(MakeEntry(1, u"Scan one"));
    AddEntry(ReadEntry(2, s10, 2));
    AddEntry(MakeEntry(3, u"Scan two"));
    AddEntry(ReadEntry(4, s2, 1));
    // Sorted by its absolute value of 1, the removed entry lands before S10's page 2.
    AddEntry(ReadEntry(5, s10, -1)); // removed from the list: sorted by its absolute number
    CurrentPageEntry = 1;
    // With a reading running, the entry index of the page being read must follow its entry through
    // the sort, so it moves from 3 to 2.
    RecognitionProgress.running = 1;
    RecognitionProgress.page = 3;
    // The second argument is the index of the entry kept in view: index 4 holds id 5, which the
    // new order {1, 3, 4, 5, 2} puts at index 3.
    const int32_t kept = RefreshPageList(false, 4);
    const int16_t order[] = {1, 3, 4, 5, 2};
    for (int32_t i = 0; i < 5; ++i)
        EXPECT_EQ(PageTable[i].id, order[i]) << i;
    EXPECT_EQ(kept, 3) << "the entry kept in view follows its entry";
    EXPECT_EQ(PageTable[CurrentPageEntry].id, 2);
    EXPECT_EQ(PageTable[RecognitionProgress.page].id, 4);
    // -1 asks for no entry to be kept in view and is returned unchanged.
    EXPECT_EQ(RefreshPageList(false, -1), -1);
}

// The orphan's score file does not exist, so it becomes an unread scan: its number goes to 0 and
// its flags keep only kPageFiledWithStaveFile, while its path stays.
TEST_F(PageList, ReadPagesWhoseScoreFileHasGoneBecomeScansAgain) {
    const std::u16string gone = OutsidePath(u"gone.opt");
    PageEntry orphan = ReadEntry(1, gone, 3);
    orphan.flags = kPageGroupCollapsed | kPageOutcomePending | (2 << kPageOutcomeCodeShift) |
                   kPageFiledWithStaveFile;
    AddEntry(orphan);
    // A page of the open score stays read before its score has a file.
    PageEntry open = ReadEntry(2, OutsidePath(u"not yet.opt"), 1);
    open.flags = kPageGroupCollapsed;
    AddEntry(open);
    PageEntry handwritten = ReadEntry(3, u"", 0);
    handwritten.flags = kPageEntryHandwritten;
    AddEntry(handwritten);
    ScorePageCount = 1;
    // Listing the second entry's pageId among the open score's keys is what ties it to the open
    // score.
    ScorePageKeys[0] = PageTable[1].pageId;

    RefreshPageList(false, -1);
    const PageEntry& scan = PageTable[0];
    EXPECT_EQ(scan.id, 1);
    EXPECT_EQ(scan.state, kPageNotRead);
    EXPECT_EQ(scan.flags, kPageFiledWithStaveFile);
    EXPECT_EQ(scan.scorePageNumber, 0);
    EXPECT_EQ(std::u16string(scan.scorePath), gone) << "the path is kept";
    EXPECT_EQ(PageTable[1].state, kPageRead);
    EXPECT_EQ(PageTable[1].flags & kPageGroupCollapsed, 0) << "the open score's group opens";
    EXPECT_EQ(PageTable[2].state, kPageRead) << "handwritten pages keep their state";
}

TEST_F(PageList, EntriesFollowTheOpenScoresPages) {
    // Three read entries with no score path stand for the three pages of the open score.
    MakeScore(3);
    for (int16_t p = 0; p < 3; ++p) {
        PageEntry entry = ReadEntry(p, u"", 0);
        entry.pageId = 1000 + p;
        AddEntry(entry);
    }
    PageTable[2].scorePageNumber = -9; // removed from the list
    PageTable[1].flags = kPageGroupCollapsed | kPageReadUnedited;
    // Numbering returns the page count; the removed entry at position 3 keeps a negative number,
    // -3.
    EXPECT_EQ(NumberScorePages(), 3);
    EXPECT_EQ(PageTable[0].scorePageNumber, 1);
    EXPECT_EQ(PageTable[2].scorePageNumber, -3) << "a removed entry stays removed";

    // Starting with 'x' shows that GetScorePathOfPages clears the buffer when no score path has
    // been set.
    char16_t path[kPathUnits] = {u'x'};
    EXPECT_FALSE(GetScorePathOfPages(path));
    EXPECT_EQ(path[0], 0);
    // Setting the path with true also opens the collapsed group of entry 1.
    SetScorePathOfPages(u"C:\\Sonata.opt", true);
    EXPECT_TRUE(GetScorePathOfPages(path));
    EXPECT_EQ(std::u16string(path), u"C:\\Sonata.opt");
    EXPECT_EQ(PageTable[1].flags & kPageGroupCollapsed, 0);
    EXPECT_EQ(ScorePageIndexOfEntry(1), 1);
    EXPECT_EQ(FindFirstScorePageEntry(), 0);

    CurrentScorePage = 2;
    // With score page 2 shown, entry 1, which holds that page, loses its read-unedited mark.
    MarkCurrentPageEdited();
    EXPECT_EQ(PageTable[1].flags & kPageReadUnedited, 0);

    // The upper-case spelling of the folder still counts as being in working documents.
    EXPECT_TRUE(IsInWorkingDocuments(WorkingPath(u"WORKING DOCUMENTS/x.opt").c_str()));
    EXPECT_FALSE(IsInWorkingDocuments(u"C:\\Sonata.opt"));
    CurrentPageEntry = 0;
    ScorePath[0] = 0;
    PageTable[0].flags |= kPageWorkingDocument;
    // With nullptr and an empty score path, the answer comes from the current entry's
    // working-document flag.
    EXPECT_TRUE(IsInWorkingDocuments(nullptr));
}

// A score group collapses as a whole (its pages deselected) and opens again; another score's
// group is left alone.
TEST_F(PageList, AScoreGroupOpensAndClosesAsAWhole) {
    const std::u16string sonata = OutsidePath(u"Sonata.opt");
    const std::u16string suite = OutsidePath(u"Suite.opt");
    WriteFileBytes(sonata, {1});
    WriteFileBytes(suite, {1});
    AddEntry(MakeEntry(1, u"Scan"));
    AddEntry(ReadEntry(2, sonata, 1));
    AddEntry(ReadEntry(3, sonata, 2));
    AddEntry(ReadEntry(4, suite, 1));
    for (int32_t i = 0; i < PageEntryCount; ++i)
        PageTable[i].flags |= kPageSelected;
    // HoveredGroup 1 picks the Sonata group, made of entries 1 and 2; Suite's entry 3 and the scan
    // at entry 0 must not change.
    HoveredGroup = 1;
    ToggleScoreGroup();
    for (int32_t i : {1, 2}) {
        EXPECT_NE(PageTable[i].flags & kPageGroupCollapsed, 0) << i;
        EXPECT_EQ(PageTable[i].flags & kPageSelected, 0) << i;
    }
    EXPECT_EQ(PageTable[3].flags & (kPageGroupCollapsed | kPageSelected), kPageSelected);
    EXPECT_EQ(PageTable[0].flags & kPageGroupCollapsed, 0) << "a scan is in no group";
    ToggleScoreGroup();
    for (int32_t i : {1, 2})
        EXPECT_EQ(PageTable[i].flags & kPageGroupCollapsed, 0) << i;
    HoveredGroup = -1;
    // Toggling twice reopens the group; with -1 nothing changes.
    ToggleScoreGroup(); // no group under the mouse: nothing changes
    EXPECT_EQ(PageTable[1].flags & kPageGroupCollapsed, 0);
}

// The outcome of a reading is shown once, by its code; the warnings of the page shown go with it.
TEST_F(ReadingQueue, AReadingsOutcomeIsShownOnce) {
    const struct {
        int32_t code;
        bool handwritten;
        int32_t message; // 0: no message box
    } cases[] = {
        {0, false, kMsgNoStavesFound},
        {0, true, kMsgNoHandwrittenMusic},
        {1, false, 0}, // the stave-positions dialog
        {4, false, kMsgNoPercussionFreeStaves},
        {5, false, 0}, // the stave sizes were fine
        {7, false, 0},
    };
    // For each outcome code the entry is marked as pending with that code; after showing, only
    // kPageMarked may remain, which is why the second call shows nothing.
    AddEntry(MakeEntry(1, u"Page"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        ResetRecordedUi();
        // Code 0 has two messages, and this setting chooses between them.
        GeneralSettings.readHandwrittenMusic = c.handwritten;
        PageTable[0].flags = kPageOutcomePending | (c.code << kPageOutcomeCodeShift) | kPageMarked;
        ShowPageReadResult(0);
        EXPECT_EQ(TheRecordedUi().boxes.size(), c.message != 0 ? 1u : 0u) << ShownTexts();
        if (c.message != 0) {
            EXPECT_TRUE(Shown(c.message)) << ShownTexts();
        }
        EXPECT_EQ(PageTable[0].flags, kPageMarked);
        ShowPageReadResult(0);
        EXPECT_EQ(TheRecordedUi().boxes.size(), c.message != 0 ? 1u : 0u) << "shown once";
    }
    GeneralSettings.readHandwrittenMusic = false;

    // The page shown is score page 2; its entry's warnings and outcome are shown and cleared.
    MakeScore(2);
    PageEntry second = MakeEntry(2, u"Second");
    second.pageId = 1001;
    second.state = kPageRead;
    second.flags = kPageWarningsPending | kPageOutcomePending | (4 << kPageOutcomeCodeShift);
    const int32_t index = AddEntry(second);
    ResetRecordedUi();
    // The score has two pages, so page 3 has no entry and nothing can be shown.
    CurrentScorePage = 3; // no such page: nothing is shown
    ShowPageReadWarnings();
    EXPECT_TRUE(TheRecordedUi().boxes.empty());
    CurrentScorePage = 2;
    ShowPageReadWarnings();
    EXPECT_TRUE(Shown(kMsgNoPercussionFreeStaves)) << ShownTexts();
    // Both pending bits of the entry for score page 2 are cleared once shown.
    EXPECT_EQ(PageTable[index].flags & (kPageWarningsPending | kPageOutcomePending), 0);
}

TEST_F(ReadingQueue, MarkedPagesAreReadInTheListsOrder) {
    const std::u16string score = OutsidePath(u"Old.opt");
    WriteFileBytes(score, {1});
    PageEntry reread = ReadEntry(1, score, 1);
    reread.flags = kPageMarked;
    AddEntry(reread);
    PageEntry pending = MakeEntry(2, u"Pending");
    pending.flags = kPageMarked | kPageOutcomePending;
    AddEntry(pending);
    PageEntry first = MakeEntry(3, u"First");
    first.flags = kPageMarked;
    AddEntry(first);
    PageEntry second = MakeEntry(4, u"Second");
    second.flags = kPageMarked;
    AddEntry(second);

    // Refreshing puts the three scans first in their order, "Pending", "First" and "Second", ahead
    // of the re-read score page, so "First" is the first that can be read.
    RefreshPageList(false, -1);
    ReadNextMarkedPage();
    ASSERT_EQ(ReadingRequests().size(), 1u);
    EXPECT_EQ(PageTable[ReadingRequests()[0]].id, 3);
    // A page whose outcome is still to be shown is set aside with its place at the end.
    EXPECT_EQ(PageTable[0].id, 2);
    EXPECT_EQ(PageTable[0].flags & kPageMarked, 0);
    // The bits above the low 16 hold the insert position, here 1.
    EXPECT_EQ(PageTable[0].flags & ~0xFFFF, 1 << kPageInsertPositionShift);
    EXPECT_NE(PageTable[0].flags & kPageInsertPosition, 0);

    // While "First" is read: unmarking it cancels; marking an earlier page cancels too; a page
    // marked later withdraws the cancel.
    RecognitionProgress.running = 1;
    // Entry index 1 is "First", the page being read.
    RecognitionProgress.page = 1;
    PageTable[1].flags &= ~kPageMarked;
    ReadNextMarkedPage();
    EXPECT_EQ(RecognitionProgress.cancelled, 1);
    PageTable[1].flags |= kPageMarked;
    PageTable[0].flags |= kPageMarked;
    ReadNextMarkedPage();
    EXPECT_EQ(RecognitionProgress.cancelled, 1);
    PageTable[0].flags &= ~kPageMarked;
    ReadNextMarkedPage();
    EXPECT_EQ(RecognitionProgress.cancelled, 0);
    EXPECT_EQ(ReadingRequests().size(), 1u) << "nothing starts while a page is read";

    // The reading ends; the next marked page follows.
    RecognitionProgress.running = 0;
    PageTable[1].flags &= ~kPageMarked;
    ReadNextMarkedPage();
    ASSERT_EQ(ReadingRequests().size(), 2u);
    EXPECT_EQ(PageTable[ReadingRequests()[1]].id, 4);
}

// A five-page score whose page 3 came from the current entry, shown at page current.
void ScoreWithReadPage3(int32_t current) {
    // The read page 3 has pageId 1002 and carries pending warnings and a stave file.
    MakeScore(5);
    AddEntry(MakeEntry(1, u"Other scan"));
    PageEntry page3 = ReadEntry(3, u"", 3);
    page3.pageId = 1002;
    page3.flags = kPageWarningsPending | kPageFiledWithStaveFile;
    CurrentPageEntry = AddEntry(page3);
    CurrentScorePage = current;
}

TEST_F(ReadingQueue, ReadingAPageAgainReplacesItsPageOnlyWhenTheUserAgrees) {
    // At its own position, shown: the page is replaced without a question.
    ScoreWithReadPage3(3);
    // The page is removed from the score, five pages down to four, and its entry moves to the top
    // as an unread scan marked to go back in at position 3; the warnings flag is dropped and the
    // stave-file flag kept.
    ReadCurrentPageIntoScore(3);
    EXPECT_TRUE(TheRecordedUi().boxes.empty()) << ShownTexts();
    EXPECT_EQ(ScorePageCount, 4);
    const PageEntry& moved = PageTable[0];
    EXPECT_EQ(moved.id, 3) << "the entry moves to the top";
    EXPECT_EQ(CurrentPageEntry, 0);
    EXPECT_EQ(moved.state, kPageNotRead);
    EXPECT_EQ(moved.scorePageNumber, 0);
    EXPECT_EQ(moved.flags, kPageMarked | kPageInsertPosition | kPageFiledWithStaveFile |
                               (3 << kPageInsertPositionShift));
    ASSERT_EQ(ReadingRequests().size(), 1u);
    EXPECT_EQ(ReadingRequests()[0], 0);

    // At the end of the score: the user is asked; No changes nothing.
    ReleaseScoreStreams();
    std::memset(PageTable, 0, sizeof PageTable);
    PageEntryCount = 0;
    ReadingRequests().clear();
    ScoreWithReadPage3(1);
    TheRecordedUi().answers = {kAnswerNo};
    // Position 6 of a five-page score is its end, which asks the user before page 3 is replaced.
    ReadCurrentPageIntoScore(6);
    EXPECT_EQ(TheRecordedUi().boxes.size(), 1u);
    EXPECT_EQ(ScorePageCount, 5);
    EXPECT_EQ(PageTable[1].state, kPageRead);
    EXPECT_TRUE(ReadingRequests().empty());
    // Yes replaces page 3.
    TheRecordedUi().answers = {kAnswerYes};
    ReadCurrentPageIntoScore(6);
    EXPECT_EQ(ScorePageCount, 4);
    EXPECT_EQ(PageTable[0].id, 3);
    EXPECT_EQ(PageTable[0].flags >> kPageInsertPositionShift, 3);
    EXPECT_EQ(ReadingRequests().size(), 1u);
}

TEST_F(ReadingQueue, AFullScoreTakesNoMorePages) {
    PageEntry page = MakeEntry(1, u"Page");
    // Marked, marked on arrival and an insert position of 7 are all set, so the check that flags
    // end at 0 shows every one is cleared.
    page.flags = kPageMarked | kPageMarkedOnArrival | kPageInsertPosition | (7 << 16);
    AddEntry(page);
    // At kMaxScorePages no reading is requested, the score-full message appears and the page's
    // flags are cleared; the count is reset afterwards.
    ScorePageCount = kMaxScorePages;
    ReadNextMarkedPage();
    EXPECT_TRUE(ReadingRequests().empty());
    EXPECT_TRUE(Shown(kMsgScoreFullOfPages));
    EXPECT_EQ(PageTable[0].flags, 0);
    ScorePageCount = 0;
}

TEST_F(ReadingQueue, APageOfAnotherDocumentShelvesTheOpenScoreWithNothingLost) {
    MakeScore(2);
    const std::vector<Bytes> before = ScoreBytes();
    for (int16_t p = 0; p < 2; ++p) {
        PageEntry entry = MakeEntry(p, u"");
        CopyEntryText(entry.name, kPageNameUnits, p == 0 ? u"Sonata 1" : u"Sonata 2");
        entry.pageId = 1000 + p;
        AddEntry(entry);
    }
    // Adopting and numbering link the two Sonata entries to the open score before a page of
    // another document arrives.
    AdoptScorePages();
    NumberScorePages();
    PageEntry arrival = MakeEntry(7, u"Etude 1");
    // "Etude 1" is not the same document as "Sonata 1", so reading it must first set the open
    // score aside.
    arrival.flags = kPageMarked | kPageMarkedOnArrival;
    AddEntry(arrival);
    RefreshPageList(false, -1);

    ReadNextMarkedPage();
    // The unsaved score went to "Working Documents" and was closed; the new page starts a new
    // score.
    const std::u16string shelved = WorkingPath(u"Working Documents/Sonata.opt");
    EXPECT_TRUE(Exists(shelved)) << ShownTexts();
    EXPECT_EQ(ScorePageCount, 0);
    ASSERT_EQ(ReadingRequests().size(), 1u);
    EXPECT_EQ(PageTable[ReadingRequests()[0]].id, 7);
    // The shelved score's entries must point at the shelved file and be collapsed as a group.
    int32_t shelvedEntry = -1;
    for (int32_t i = 0; i < PageEntryCount; ++i)
        if (PageTable[i].id == 1) {
            shelvedEntry = i;
            EXPECT_EQ(std::u16string(PageTable[i].scorePath), shelved);
            EXPECT_NE(PageTable[i].flags & kPageGroupCollapsed, 0);
        }
    ASSERT_GE(shelvedEntry, 0);
    EXPECT_TRUE(TheRecordedUi().boxes.empty()) << ShownTexts();

    // Opening the shelved score from the list brings it back whole.
    RefreshPageList(false, -1);
    for (int32_t i = 0; i < PageEntryCount; ++i)
        if (PageTable[i].id == 1)
            shelvedEntry = i;
    // Opening brings back both pages unchanged, byte for byte, and shows page 2.
    OpenPageListEntry(shelvedEntry, true);
    ASSERT_EQ(ScorePageCount, 2) << ShownTexts();
    const std::vector<Bytes> after = ScoreBytes();
    for (int32_t slot = 0; slot < 2; ++slot)
        EXPECT_EQ(after[static_cast<size_t>(slot)], before[static_cast<size_t>(slot)]) << slot;
    EXPECT_EQ(CurrentScorePage, 2);
}

} // namespace
} // namespace page_store_test

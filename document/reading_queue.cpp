/*
 * Runs the reading queue and the moves between scores that reading causes. ReadNextMarkedPage
 * scans the page table in index order for the first marked, listed, non-handwritten entry and
 * starts the recognition thread on it; while a reading runs, it only cancels or keeps that
 * reading. ReadCurrentPageIntoScore packs a target score position into the high bits of the
 * entry's flags, moves the entry to index 0 and calls ReadNextMarkedPage. ShowPageReadWarnings and
 * ShowPageReadResult show the warnings and the outcome code stored in an entry's flags, then clear
 * them so each shows once. ShelveOpenScore and OpenPageListEntry put the open score away as a
 * working document and open the score of a read entry.
 */
#include "document/reading_queue.h"

#include "document/score_page_files.h"
#include "pages/page_files.h"
#include "pages/page_index.h"
#include "document/page_lifecycle.h"
#include "document/page_list_model.h"
#include "pages/page_store_messages.h"
#include "pages/page_store_services.h"
#include "pages/page_table.h"
#include "platform/error_messages.h"
#include "platform/folder_queries.h"
#include "platform/format_text.h"
#include "platform/message_text.h"
#include "platform/settings_groups.h"
#include "platform/uni_file.h"
#include "platform/wide_text.h"
#include "recognition/driver/recognition_progress_state.h"
#include "score/neighbours/render.h"
#include "document/score_file.h"
#include "document/score_pages.h"
#include "score/score_state.h"

#include <cstdlib>
#include <string>

namespace {

constexpr int32_t kReadingErrorsDialog = 1140;
constexpr int32_t kStavePositionsDialog = 1139;
// Size, in UTF-16 units, of the buffers that hold composed outcome and confirmation texts.
constexpr int32_t kOutcomeMessageUnits = 1024;
// Outcome codes of a reading (bits 8-11 of the flags).
enum : int32_t {
    kOutcomeNoStaves = 0,
    kOutcomeStavePositions = 1,
    kOutcomeNoPitchedStaves = 4,
    kOutcomeStaveSize = 5,
};

int32_t RecordedPosition(int32_t flags) {
    // The shift is done unsigned so that a position reaching the top bit is not sign-extended into
    // a negative number.
    return static_cast<int32_t>(static_cast<uint32_t>(flags) >> kPageInsertPositionShift);
}

int32_t WithPosition(int32_t flags, int32_t position) {
    // Only the low 16 bits of flags survive, so any earlier position is dropped before the new one
    // is packed in; RecordedPosition reads it back.
    return (flags & 0xFFFF) | kPageInsertPosition |
           static_cast<int32_t>(static_cast<uint32_t>(position) << kPageInsertPositionShift);
}

// The index of the entry with this id, or -1; used to find an entry again after the table has been
// reordered.
int32_t FindEntryById(int32_t id) {
    for (int32_t i = 0; i < PageEntryCount; ++i)
        if (PageTable[i].id == id)
            return i;
    return -1;
}

// A page with an outcome pending is not read again: it is unmarked and keeps (or records) the
// position its result would have gone to.
void SetAsideWithOutcome(PageEntry& entry) {
    // The end of the score is the default, and an earlier recorded position is kept only when it
    // is not past the end: with 5 score pages the default is 6, a recorded 3 stays 3, and a
    // recorded 9 becomes 6.
    int32_t position = ScorePageCount + 1;
    if ((entry.flags & kPageInsertPosition) != 0 && RecordedPosition(entry.flags) <= position)
        position = RecordedPosition(entry.flags);
    // Clearing the mark keeps the scan in ReadNextMarkedPage from choosing this entry again.
    entry.flags &= ~(kPageMarked | kPageMarkedOnArrival | kPageWorkingDocument);
    entry.flags = WithPosition(entry.flags, position);
}

// Empties a one-page score, else deletes the current score page.
void RemoveCurrentScorePage() {
    // A score with a single page is cleared and its window closed rather than having its only page
    // deleted.
    if (ScorePageCount == 1) {
        ClearScoreDocument();
        CloseScoreWindow();
    } else {
        DeleteCurrentPage(true);
    }
}

// Asks whether to read the entry again over its page n of the score.
bool ConfirmReadingAgain(int32_t n) {
    const std::u16string before = LoadMessageText(kMsgAlreadyReadAsPage);
    const std::u16string between = LoadMessageText(kMsgReadingAgainReplaces);
    const std::u16string after = LoadMessageText(kMsgCorrectionsLost);
    char16_t text[kOutcomeMessageUnits];
    // The text reads: before, n, between, n, then after, with after joined to the second number
    // without a space.
    FormatText(text, kOutcomeMessageUnits, u"%s %d %s %d%s", before.c_str(), n, between.c_str(), n,
               after.c_str());
    // Only a return of 1 from AskYesNo confirms.
    return AskYesNo(text) == 1;
}

} // namespace

void ReadNextMarkedPage() {
    RecognitionProgressState& reading = RecognitionProgress;
    // A running reading must still have a valid, marked page; otherwise it is flagged cancelled
    // and nothing new starts.
    if (reading.running != 0 && (!IsValidPageEntry(reading.page) ||
                                 (PageTable[reading.page].flags & kPageMarked) == 0)) {
        reading.cancelled = 1;
        return;
    }
    int32_t next = -1;
    for (int32_t i = 0; i < PageEntryCount && next < 0; ++i) {
        PageEntry& entry = PageTable[i];
        // Handwritten and unlisted entries are never chosen, even when marked.
        if ((entry.flags & kPageMarked) == 0 || IsHandwrittenEntry(entry) || !IsEntryListed(i))
            continue;
        if (reading.running != 0) {
            // While a reading runs, the first eligible marked entry decides and the scan stops
            // there: an entry before the page being read cancels the reading, while that page or a
            // later one sets cancelled back to 0. For example, while entry 4 is read, a marked
            // entry 2 cancels it.
            reading.cancelled = i < reading.page ? 1 : 0;
            return;
        }
        if ((entry.flags & kPageOutcomePending) != 0) {
            // An entry with an outcome still to show is set aside, and the scan goes on to the
            // next entry.
            SetAsideWithOutcome(entry);
            continue;
        }
        next = i;
    }
    if (next < 0)
        return;
    // A page marked on arrival whose name differs from that of the first score page's entry is not
    // added to the open score: that score is shelved and closed first.
    if ((PageTable[next].flags & kPageMarkedOnArrival) != 0 && ScorePageCount > 0) {
        const int32_t first = FindFirstScorePageEntry();
        if (first >= 0 && !SameDocumentName(PageTable[first].name, PageTable[next].name)) {
            // The page starts a new score; shelving reorders the table.
            const int32_t id = PageTable[next].id;
            ShelveOpenScore(true, false);
            // If the entry cannot be found by its id after shelving, nothing is read.
            next = FindEntryById(id);
            if (next < 0)
                return;
        }
    }
    if (ScorePageCount < kMaxScorePages) {
        StartRecognitionThread(next);
        return;
    }
    ShowResMessage(0, kMsgScoreFullOfPages);
    // The mask also clears every bit above the low 16, and with them the recorded position, so the
    // entry is left unmarked and out of the queue.
    PageTable[next].flags &= 0xFFFF & ~(kPageMarked | kPageInsertPosition | kPageMarkedOnArrival);
}

void ReadCurrentPageIntoScore(int32_t position) {
    const int32_t current = CurrentPageEntry;
    if (!IsValidPageEntry(current))
        return;
    if (RecognitionProgress.running != 0) {
        // During a reading, an unread page asked for at the end is only marked and queued;
        // ReadNextMarkedPage then cancels the running reading when this page comes before it.
        if (position == ScorePageCount + 1 && !IsReadEntry(PageTable[current])) {
            PageTable[current].flags |= kPageMarked;
            WritePageIndex();
            ReadNextMarkedPage();
            WritePageDataFile(nullptr);
            CloseScanWindow();
            InvalidatePageList();
            return;
        }
        // Any other request for the page that is being read is ignored.
        if (current == RecognitionProgress.page)
            return;
    }
    WritePageDataFile(nullptr);
    CloseScanWindow();

    // n is the entry's 1-based page in the score; it is greater than 0 only when the entry already
    // is a score page.
    const int32_t n = ScorePageIndexOfEntry(current) + 1;
    // Reading an existing score page into another position needs confirmation. Its old page is
    // then removed and the result goes back to its own number: page 3 asked for position 6 ends up
    // at 3.
    if (n > 0 && position != n) {
        if (!ConfirmReadingAgain(n))
            return;
        if (ScorePageCount == 1) {
            ClearScoreDocument();
            CloseScoreWindow();
        } else {
            CurrentScorePage = n;
            DeleteCurrentPage(true);
            // When the last page was deleted, the current page lies past the end, so the new last
            // page is shown.
            if (CurrentScorePage > ScorePageCount)
                ShowPage(ScorePageCount, false, false);
        }
        position = n;
    } else {
        const int32_t flags = PageTable[current].flags;
        if (position == ScorePageCount + 1) {
            // As in SetAsideWithOutcome, a recorded position that is not past the end wins over
            // appending.
            if ((flags & kPageInsertPosition) != 0 && RecordedPosition(flags) <= position)
                position = RecordedPosition(flags);
        } else if (position == CurrentScorePage) {
            // Reading into the current score page replaces it.
            RemoveCurrentScorePage();
        } else if (position < CurrentScorePage) {
            // A position before the current score page is moved one later: with current page 5,
            // position 2 becomes 3.
            ++position;
        }
    }

    PageEntry& entry = PageTable[current];
    // The entry goes back to unread, its collapse, warning and outcome bits are cleared, and it is
    // marked with its target position.
    entry.scorePageNumber = 0;
    entry.state = kPageNotRead;
    entry.flags &= ~(kPageGroupCollapsed | kPageWarningsPending | kPageOutcomePending);
    entry.flags = WithPosition(entry.flags | kPageMarked, position);
    // At index 0 the entry comes first in the ordered scan of ReadNextMarkedPage.
    MovePageEntry(current, 0);

    ScrollPageListToEntry(0);
    ReadNextMarkedPage();
    if (ScanWindowOpen())
        CloseScanWindow();
    // Counters, layout and views are refreshed only while the score window is open.
    if (ScoreWindowOpen()) {
        UpdatePageCounters();
        UpdateOutputLayout();
        InvalidateScoreViews();
    }
}

// Returns 0 when the page list is empty, the current score page is out of range, or no listed
// entry carries that page's key; a key of -1 matches nothing.
int32_t ShowPageReadWarnings() {
    if (PageEntryCount == 0 || CurrentScorePage < 1 || CurrentScorePage > ScorePageCount)
        return 0;
    const int32_t key = ScorePageKeys[CurrentScorePage - 1];
    for (int32_t i = 0; i < PageEntryCount; ++i) {
        if (key == -1 || PageTable[i].pageId != key || !IsEntryListed(i))
            continue;
        PageEntry& entry = PageTable[i];
        // The errors dialog shows only for a non-handwritten entry, but the pending flag is
        // cleared either way.
        if ((entry.flags & kPageWarningsPending) != 0 && !IsHandwrittenEntry(entry))
            ShowReadingDialog(kReadingErrorsDialog);
        entry.flags &= ~kPageWarningsPending;
        InvalidatePageList();
        // The result is that of the outcome message, or 0 when there is none.
        return ShowPageReadResult(i);
    }
    return 0;
}

int32_t ShowPageReadResult(int32_t entry) {
    if (!IsValidPageEntry(entry) || (PageTable[entry].flags & kPageOutcomePending) == 0)
        return 0;
    int32_t result = 0;
    // Codes other than the four handled show nothing, but they are cleared below all the same.
    switch ((PageTable[entry].flags & kPageOutcomeCodeMask) >> kPageOutcomeCodeShift) {
    case kOutcomeNoStaves:
        // The message for no staves depends on whether handwritten music is being read.
        result = ShowResMessage(0, GeneralSettings.readHandwrittenMusic ? kMsgNoHandwrittenMusic
                                                                        : kMsgNoStavesFound);
        break;
    case kOutcomeStavePositions:
        result = ShowReadingDialog(kStavePositionsDialog);
        break;
    case kOutcomeNoPitchedStaves:
        result = ShowResMessage(0, kMsgNoPercussionFreeStaves);
        break;
    case kOutcomeStaveSize: {
        char16_t text[kOutcomeMessageUnits] = {};
        if (!ComposeStaveSizeMessage(text, kOutcomeMessageUnits))
            result = ShowErrorMessage(text);
        break;
    }
    default:
        break;
    }
    // Clearing the code and the pending bit makes the outcome show only once.
    PageTable[entry].flags &= ~(kPageOutcomeCodeMask | kPageOutcomePending);
    InvalidatePageList();
    return result;
}

void ShelveOpenScore(bool close, bool deletePages) {
    // An empty score is never shelved.
    if (ScorePageCount <= 0)
        return;
    if (ScorePath[0] == 0) {
        // Only the name: a base name never names a folder of its own.
        const std::u16string base = ScoreBaseName;
        const size_t cut = base.find_last_of(u"\\/");
        const std::u16string name = cut == std::u16string::npos ? base : base.substr(cut + 1);
        // For a base name "Scores/Sonata", the file becomes "Working Documents" + separator +
        // "Sonata.opt" in the working folder.
        const std::u16string relative =
            std::u16string(u"Working Documents") + PathSeparator() + name + u".opt";
        BuildWorkingFolderPath(ScorePath, relative.c_str());
    }
    // A working document exists only as its file: what the score holds is kept there before
    // the score is put away, or closing it would lose it.
    if (ScorePath[0] != 0 && IsInWorkingDocuments(ScorePath) &&
        (!ScoreSaved || !UniPathExists(ScorePath))) {
        // The pages take the new path only when the write succeeded; when it fails, shelving goes
        // on without it.
        if (WriteScoreFile(ScorePath, true, kTransferNone, false, false, 0, true)) {
            ScoreSaved = true;
            SetScorePathOfPages(ScorePath, false);
        }
    }
    char16_t path[kPathUnits];
    if (GetScorePathOfPages(path)) {
        // Entries from the first read one on whose score path matches, ignoring case, belong to
        // this score. After a deletion i is not advanced, because the next entry is then checked
        // at the same index.
        for (int32_t i = FirstReadEntry(); i < PageEntryCount;) {
            PageEntry& entry = PageTable[i];
            if (CompareWideNoCase(entry.scorePath, path) != 0) {
                ++i;
            } else if (deletePages) {
                DeletePageEntry(i);
            } else {
                // The score's entries are deselected and their group collapsed.
                entry.flags = (entry.flags & ~kPageSelected) | kPageGroupCollapsed;
                ++i;
            }
        }
        LayoutPageList();
        InvalidatePageList();
    }
    if (close)
        CloseScore(0, true, true);
}

void OpenPageListEntry(int32_t entry, bool showPage) {
    if (!IsValidPageEntry(entry))
        return;
    const PageEntry& page = PageTable[entry];
    // Only entries read into a score, with a path and a nonzero page number, open anything; a
    // negative page number is used by its absolute value.
    if (page.scorePath[0] == 0 || page.scorePageNumber == 0)
        return;
    char16_t path[kPathUnits];
    CopyEntryText(path, kPathUnits, page.scorePath);
    const int32_t pageNumber = std::abs(page.scorePageNumber);
    // The id is kept because shelving or closing can reorder the table, and the entry is then
    // found again by it.
    const int32_t id = page.id;
    bool readFile = true;
    // For a handwritten entry, a working-document score is shelved; any other score must close,
    // and if closing is refused nothing opens. The handwriting is then loaded, and the score file
    // is still read below.
    if (IsHandwrittenEntry(page)) {
        if (IsInWorkingDocuments(nullptr)) {
            ShelveOpenScore(true, false);
        } else {
            if (!CloseScore(0, true, true))
                return;
            CloseScanWindow();
            CloseScoreWindow();
        }
        CurrentPageEntry = FindEntryById(id);
        LoadPageHandwriting();
        SelectScoreEntryAt(CurrentPageEntry);
    } else {
        // A non-handwritten entry first needs the handwritten score closed; if it is already in
        // the open score, no file is read and only its page is shown or the output scroll reset.
        if (!CloseHandwrittenScore())
            return;
        if (IsEntryInOpenScore(entry)) {
            readFile = false;
            CurrentPageEntry = -1;
            CancelDeferredPageLoad();
            if (showPage)
                ShowPage(pageNumber, false, false);
            else
                ResetOutputScroll();
        } else if (IsInWorkingDocuments(nullptr)) {
            ShelveOpenScore(true, false);
        }
    }
    // The page is shown only when the read succeeded and showPage was asked for.
    if (readFile && ReadScoreFile(path, false, false) && showPage)
        ShowPage(pageNumber, false, false);
    CurrentPageEntry = -1;
    RefreshOutputView(true, true);
}

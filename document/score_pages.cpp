/*
 * Keeps the score's pages in global tables indexed by page number minus one: ScorePageTable,
 * ScorePageKeys and ScorePageStamps, with each staff slot's stream split into pages by
 * PageStaffOffsets. ShowPage leaves a dirty page through SaveCurrentPage and a backup. It then
 * loads the new page with LoadPageFile, where a matching layout stamp decides whether stored
 * anchors are kept or the page is laid out anew. CloseScore and ClearScoreDocument both empty
 * everything through ResetScoreTables and ResetScoreMetrics. DeleteCurrentPage cuts the page's
 * bytes out of every stream and closes the gap in the page tables. MakeUniquePageId and
 * FindTimeSignatureAtPageStart serve the other methods.
 */
#include "document/score_pages.h"

#include "platform/clock.h"
#include "platform/error_messages.h"
#include "platform/message_text.h"
#include "platform/ui_services.h"
#include "platform/uni_file.h"
#include "platform/checked_file_io.h"
#include "document/layout_lookups.h"
#include "score/neighbours/editor.h"
#include "score/neighbours/playback.h"
#include "recognition/driver/recognition_progress_state.h"
#include "score/neighbours/render.h"
#include "score/neighbours/shell.h"
#include "score/page_data_file.h"
#include "pages/page_folders.h"
#include "score/score_state.h"
#include "score/score_tokens.h"
#include "score/stream_buffers.h"
#include "score/score_messages.h"
#include "platform/program_folders.h"
#include "pages/page_table.h"
#include "document/page_list_model.h"
#include "document/page_lifecycle.h"
#include "document/backup.h"
#include "document/score_page_files.h"
#include "pages/page_files.h"
#include "document/reading_queue.h"
#include "platform/view_zoom.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// Below this many free bytes on the working drive, saving a page warns.
constexpr uint32_t kLowDiskBytes = 0x400000;
// Zoom that shows a stave of the average height at a comfortable size.
constexpr double kStaveZoomFactor = 2400.0;

// Score pages are numbered from 1, so a valid number n reads its tables at index n - 1.
bool HasScorePage(int32_t page) {
    return page >= 1 && page <= ScorePageCount;
}

// With anchorCount zero, SaveCurrentPage skips the page and ShowPage asks for a relayout.
void ClearDrawnObjects() {
    DrawnObjectTable.count = 0;
    CurrentPageRecord.anchorCount = 0;
}

// -1 in both fields means no time signature was found before the current page.
void ResetPageStartTimeSignature() {
    PageStartNumerator = -1;
    PageStartDenominatorCode = -1;
}

// The reset that closing and clearing the score share.
void ResetScoreMetrics() {
    ScorePageWidth = 0;
    ScorePageHeight = 0;
    AverageStaveHeight = 1;
    MaxStaveWidth = 1;
    ResetPageStartTimeSignature();
    ScorePath[0] = 0;
}

// All kMaxScorePages slots are checked, not just the first ScorePageCount, so ids left in unused
// slots still count as taken. Page list entries count too.
bool IdInUse(int32_t id) {
    for (int32_t i = 0; i < kMaxScorePages; ++i)
        if (ScorePageKeys[i] == id || ScorePageTable[i].pageId == id)
            return true;
    for (int32_t i = 0; i < PageEntryCount; ++i)
        if (PageTable[i].pageId == id)
            return true;
    return false;
}

} // namespace

// Every key becomes -1, the "none" value that MakeUniquePageId never hands out. The counters are
// updated last, so they show an empty score.
void ResetScoreTables() {
    StopScorePlayback();
    ScoreRelayoutNeeded = true;
    ReleaseScoreStreams();
    std::fill(std::begin(ScorePageKeys), std::end(ScorePageKeys), -1);
    ScorePageCount = 0;
    CurrentScorePage = 0;
    StaffCount = 0;
    CurrentPageRecord.pageWidth = 0;
    CurrentPageRecord.pageHeight = 0;
    CurrentPageRecord.xOffset = 0;
    CurrentPageRecord.yOffset = 0;
    UpdatePageCounters();
}

// The stamp slot j is the one whose key equals the page's id, which need not be the page number
// itself. Example: when page 3's id sits in key slot 5, slot 5's stamp is written with page 3.
bool SaveCurrentPage(bool newStamp, ScoreRecord* record) {
    bool current = record == nullptr;
    ScoreRecord& page = current ? CurrentPageRecord : *record;
    int32_t pageNumber = current ? CurrentScorePage : TargetScorePage;
    if (page.anchorCount <= 0 || !HasScorePage(pageNumber))
        return false;
    const ScorePageEntry& entry = ScorePageTable[pageNumber - 1];
    if (entry.folderNumber == -1)
        return false;
    // Low disk space only warns; the save still goes ahead.
    if (GetFreeDiskSpace(nullptr) < kLowDiskBytes)
        ShowResMessage(0, kMsgLowDiskSpace);
    // The folder is asked for in the same score variant (true) that the path below uses.
    if (!EnsurePageDataFolder(entry.folderNumber, true))
        return false;

    // Falls back to the page number when no key matches the page's id.
    int32_t j = pageNumber;
    for (int32_t p = 1; p <= ScorePageCount; ++p)
        if (ScorePageKeys[p - 1] == entry.pageId) {
            j = p;
            break;
        }
    if (newStamp)
        ScorePageStamps[j - 1] = MakeUniquePageId();
    // The current page's rows live in the global PageLayoutRows; any other record carries its own
    // rows.
    const StaffLayoutRow* rows = current ? PageLayoutRows : page.rows;
    int32_t rowCount = current ? PageLayoutRowCount : page.staveCount;
    std::u16string path = PageDataFilePath(entry.folderNumber, true);
    bool written = SaveFileReplacing(path.c_str(), [&](CheckedFileOutput& out) {
        WritePageData(out, page, rows, rowCount, ScorePageStamps[j - 1], current);
        return true;
    });
    // Storing the key ties slot j's new stamp to this page, so the search above finds the slot
    // next time.
    if (newStamp)
        ScorePageKeys[j - 1] = entry.pageId;
    return written;
}

// The folder comes from the page list entry's id or from the score page's folder number. A score
// page whose folder number is -1 loads nothing.
void LoadPageFile(bool fromPageList, bool keepLayout) {
    ScoreRecord& record = CurrentPageRecord;
    int32_t folder;
    if (fromPageList) {
        if (CurrentPageEntry < 0 || CurrentPageEntry >= PageEntryCount)
            return;
        folder = PageTable[CurrentPageEntry].id;
    } else {
        if (!HasScorePage(CurrentScorePage))
            return;
        folder = ScorePageTable[CurrentScorePage - 1].folderNumber;
        if (folder == -1)
            return;
    }
    // Size and offsets are set before reading, so a failed read still leaves a consistent record.
    record.pageWidth = ScorePageWidth;
    record.pageHeight = ScorePageHeight;
    record.xOffset = 0;
    record.yOffset = 0;

    PageDataLoad load{0, 0, false};
    bool loaded = false;
    // The score folder's file is tried first, then the other folder's. The first file that opens
    // decides, even if reading it fails.
    for (bool scoreFolder : {true, false}) {
        std::u16string path = PageDataFilePath(folder, scoreFolder);
        CheckedFileInput in(path.c_str());
        if (!in.Opened())
            continue;
        int32_t ignoredCount = 0;
        // With keepLayout the rows pointer is null and the count goes to a local, so
        // PageLayoutRows and PageLayoutRowCount stay untouched.
        loaded = ReadPageData(in, record, keepLayout ? nullptr : PageLayoutRows,
                              keepLayout ? &ignoredCount : &PageLayoutRowCount, &load);
        break;
    }
    if (!loaded) {
        // A missing or damaged data file: the painter rebuilds the layout from the streams.
        record.staveCount = 0;
        record.anchorCount = 0;
        if (!keepLayout)
            PageLayoutRowCount = 0;
    } else {
        // A handwritten page-list entry returns here. It skips the resolution, the zoom, the
        // scale, the anchor check and LayoutOutputWindow.
        if (fromPageList && (PageTable[CurrentPageEntry].flags & kPageEntryHandwritten) != 0)
            return;
        if (!fromPageList) {
            record.resolution = ScorePageTable[CurrentScorePage - 1].resolution;
            if (record.pageImageArea == nullptr)
                std::strcpy(record.imageName, kNoScanImageName);
        }
        if (!keepLayout) {
            // Zoom stays 100 without staves or with no stave height. Example: a staveDots of 24
            // gives 2400 / 24 = 100, and a staveDots of 48 gives 50.
            double zoom = 100.0;
            if (record.staveCount > 0) {
                SetPageScale(record);
                double staveDots = AverageStaveHeight * record.resolution / 254.0;
                if (staveDots > 0.0)
                    zoom = kStaveZoomFactor / staveDots;
            }
            ViewZoom.score = zoom;
            ViewZoom.handwriting = zoom;
        }
        SetPageScale(record);
    }

    // The anchors are kept only when the stamp read from the file equals the one stored for the
    // current score page. This holds even when the file came from the page list. The record must
    // also still have staves and anchors.
    bool anchorsValid = loaded && HasScorePage(CurrentScorePage) &&
                        load.stamp == ScorePageStamps[CurrentScorePage - 1] &&
                        record.staveCount > 0 && record.anchorCount > 0;
    if (anchorsValid) {
        ScoreRelayoutNeeded = false;
    } else {
        record.anchorCount = 0;
        DrawnStaveTable.currentRow = -1;
        ScoreRelayoutNeeded = true;
    }
    LayoutOutputWindow(false, false);
}

// The scroll is reset even when n is already current and the call returns false. A dirty page is
// saved (unless skipPageSave) and backed up before it is left.
bool ShowPage(int32_t n, bool skipPageSave, bool resetScroll) {
    if (ScorePageCount <= 0)
        return false;
    // Example: with 5 pages, n = 0 shows page 1 and n = 9 shows page 5.
    n = std::clamp(n, 1, ScorePageCount);
    if (resetScroll)
        ResetOutputScroll();
    if (n == CurrentScorePage)
        return false;
    UpdatePageCounters();
    if (CurrentPageDirty) {
        // The page's data file lags behind: secure the page before leaving it.
        if (!skipPageSave)
            SaveCurrentPage(false, nullptr);
        AutoSaveBackup(true);
    }
    ClearDrawnObjects();
    CurrentScorePage = n;
    // The wait image name stands in while the page loads and the view is refreshed.
    std::strcpy(CurrentPageRecord.imageName, kWaitImageName);
    RefreshOutputView(false, false);
    LoadPageFile(false, false);
    UpdatePageCounters();
    // A relayout is also needed when the load left the page without anchors.
    ScoreRelayoutNeeded = ScoreRelayoutNeeded || CurrentPageRecord.anchorCount == 0;
    FindTimeSignatureAtPageStart();
    DrawnStaveTable.currentRow = -1;
    UpdateOutputLayout();
    ShowPageReadWarnings();
    return true;
}

// No returns true, so the caller goes on without saving. Yes returns ScoreSaved as left by the
// Save command.
bool SaveChangesFirst(int32_t question) {
    std::u16string text = LoadMessageText(question);
    std::u16string caption = LoadMessageText(kMsgSaveQuestionCaption);
    int32_t answer =
        UiMessageBox(text.c_str(), caption.c_str(), kBoxYesNoCancel | kBoxIconQuestion);
    if (answer == kAnswerCancel)
        return false;
    if (answer == kAnswerYes) {
        SendFrameCommand(kSaveCommand);
        return ScoreSaved;
    }
    return true;
}

// Without a score, only the page image areas are released. A running recognition refuses the
// close.
bool CloseScore(int16_t question, bool deleteUndo, bool ask) {
    if (ScorePageCount <= 0) {
        ReleasePageImageAreas();
        return true;
    }
    if (RecognitionProgress.running != 0) {
        ShowResMessage(0, kMsgCancelReadingBeforeClose);
        return false;
    }
    // A working document is kept in its file by the page list instead of a question; only when
    // that fails is the user asked.
    if (ask && !ScoreSaved && IsInWorkingDocuments(ScorePath))
        ShelveOpenScore(false, false);
    // ScoreSaved is checked again after shelving, so the user is asked only if shelving did not
    // save the score.
    if (ask && !ScoreSaved) {
        // A question of 0 picks the default message.
        if (!SaveChangesFirst(question != 0 ? int32_t{question} : int32_t{kMsgSaveBeforeClosing}))
            return false;
        ScoreSaved = true;
    }
    ResetScoreTables();
    RemoveTemporaryScanFolders();
    EnableScoreCommands();
    ScoreSaved = true;
    UpdateOutputTitle(ScoreBaseName);
    ClearDrawnObjects();
    ResetScoreMetrics();
    // The whole default array is copied, terminator included.
    std::copy(std::begin(kDefaultPageNameNone), std::end(kDefaultPageNameNone), DefaultPageName);
    RefreshPageList();
    if (deleteUndo)
        ClearUndoRing();
    return true;
}

// Unlike CloseScore, there is no question and no recognition check. The undo ring is always
// cleared, and the window title becomes the output caption.
void ClearScoreDocument() {
    ResetScoreTables();
    ReleasePageImageAreas();
    std::u16string caption = LoadMessageText(kMsgOutputCaption);
    UpdateOutputTitle(caption.c_str());
    RemoveTemporaryScanFolders();
    EnableScoreCommands();
    ResetScoreMetrics();
    ClearDrawnObjects();
    ClearUndoRing();
}

void DeleteCurrentPage(bool silent) {
    if (ScorePageCount <= 0 || !HasScorePage(CurrentScorePage))
        return;
    int32_t page = CurrentScorePage;
    // Page 1 cannot be deleted while a recognition runs.
    if (page == 1 && RecognitionProgress.running != 0) {
        ShowResMessage(0, kMsgCancelReadingBeforeDelete);
        return;
    }
    // Deleting the only page becomes closing the score, with its question and with undo cleared.
    // When silent, nothing happens.
    if (ScorePageCount == 1) {
        if (!silent)
            CloseScore(0, true, true);
        return;
    }
    // Only an answer of 1 goes on with the deletion.
    if (!silent && AskYesNoResource(kMsgDeletePageQuestion) != 1)
        return;
    StopScorePlayback();
    // Page list entries tied to this page through its key lose their link to the score.
    for (int32_t i = 0; i < PageEntryCount; ++i)
        if (PageTable[i].pageId == ScorePageKeys[page - 1]) {
            PageTable[i].scorePath[0] = 0;
            PageTable[i].scorePageNumber = 0;
        }
    int32_t folder = ScorePageTable[page - 1].folderNumber;
    // The page's data file and its .tif companion are removed only when the current record has
    // anchors.
    if (CurrentPageRecord.anchorCount > 0 && folder != -1) {
        std::u16string data = PageDataFilePath(folder, true);
        UniRemove(data.c_str());
        UniRemove((data + u".tif").c_str());
    }

    // In each slot the page spans from its offset to the next page's offset, or to the stream's
    // end on the last page. Clamping keeps the cut inside the stream. Example: length 100 and
    // offsets 40 and 70 remove 30 bytes, leaving 70.
    bool last = page == ScorePageCount;
    for (int32_t slot = 0; slot < kStaffSlots; ++slot) {
        uint8_t* stream = ScoreStreams[slot];
        int32_t& length = ScoreStreamLengths[slot];
        int32_t start = std::min(PageStaffOffsets[page][slot], length);
        int32_t end = last ? length : std::clamp(PageStaffOffsets[page + 1][slot], start, length);
        int32_t removed = end - start;
        if (stream != nullptr && removed > 0) {
            std::memmove(stream + start, stream + end, static_cast<size_t>(length - end));
            length -= removed;
        }
        // Later pages move down one index in PageStaffOffsets, and their offsets drop by the
        // removed bytes.
        for (int32_t p = page + 1; p <= ScorePageCount; ++p)
            PageStaffOffsets[p - 1][slot] = PageStaffOffsets[p][slot] - removed;
        // The stream's end marker went with the last page.
        if (last && stream != nullptr && (length == 0 || stream[length - 1] != kStreamEnd) &&
            length < ScoreStreamCapacities[slot])
            stream[length++] = kStreamEnd;
    }
    // The page tables close the gap in the same way, and the freed last slot becomes -1.
    for (int32_t p = page; p < ScorePageCount; ++p) {
        ScorePageTable[p - 1] = ScorePageTable[p];
        ScorePageKeys[p - 1] = ScorePageKeys[p];
        ScorePageStamps[p - 1] = ScorePageStamps[p];
    }
    ScorePageKeys[ScorePageCount - 1] = -1;
    ScorePageStamps[ScorePageCount - 1] = -1;
    // A page being recognised after the deleted one moves down with its page.
    if (RecognitionProgress.running != 0 && TargetScorePage > page)
        --TargetScorePage;
    --ScorePageCount;
    ClearDrawnObjects();
    if (!silent) {
        // The current page number stays unless it ran past the end. It now shows the page that
        // followed, or the new last page.
        CurrentScorePage = std::min(CurrentScorePage, ScorePageCount);
        UpdatePageCounters();
        EnableScoreCommands();
        RefreshOutputView(true, true);
        FindTimeSignatureAtPageStart();
    }
    RefreshPageList();
}

// The seconds, shifted left 6 bits, are joined by 6 bits from the clock divided by 15. Taken ids
// are stepped over. Example: seconds 1000 and clock 300 give 64000 + 20 = 64020.
int32_t MakeUniquePageId() {
    uint32_t seconds = static_cast<uint32_t>(ReadCalendarTime());
    uint32_t candidate = (seconds << 6) + ((static_cast<uint32_t>(ReadClock()) / 15) & 63);
    // -1 means "none" in every table, so it is never handed out.
    while (static_cast<int32_t>(candidate) == -1 || IdInUse(static_cast<int32_t>(candidate)))
        ++candidate;
    return static_cast<int32_t>(candidate);
}

// Slots 1 up to StaffCount - 1 are scanned from their start to the current page's start. Row
// counts row ends, and position counts control tokens whose 0x50 bits are clear. The latest time
// token wins: a higher row, or the same row at the same or a later position, so ties go to the
// later slot.
void FindTimeSignatureAtPageStart() {
    ResetPageStartTimeSignature();
    // Page 1 has nothing before it, and fewer than two staves leave no slot 1.
    if (CurrentScorePage <= 1 || !HasScorePage(CurrentScorePage) || StaffCount < 2)
        return;
    int32_t bestRow = -1, bestPosition = -1;
    for (int32_t slot = 1; slot < std::min(StaffCount, kStaffSlots); ++slot) {
        const uint8_t* stream = ScoreStreams[slot];
        int32_t end = std::min(PageStaffOffsets[CurrentScorePage][slot], ScoreStreamLengths[slot]);
        int32_t row = 0, position = 0;
        for (int32_t at = 0; stream != nullptr && at < end;) {
            // A token length of 0 ends this slot's scan.
            int32_t size = GetTokenLengthWithin(stream + at, end - at, StreamVersion);
            if (size == 0)
                break;
            const uint8_t* token = stream + at;
            if (token[0] == kRowEnd) {
                ++row;
                position = 0;
            } else if (TokenClass(token[0]) == kTokenControl) {
                if ((token[0] & 0x50) == 0)
                    ++position;
            } else if (TokenClass(token[0]) == kTokenTime && (token[1] & 0x80) == 0 &&
                       (row > bestRow || (row == bestRow && position >= bestPosition))) {
                bestRow = row;
                bestPosition = position;
                PageStartNumerator = token[0] >> 3;
                PageStartDenominatorCode = token[1] & 7;
            }
            at += size;
        }
    }
}

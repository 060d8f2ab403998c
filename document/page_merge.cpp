/*
 * Adds the page the recognition thread has read to the score. AddRecognisedPageToScore decides: a
 * finished, uncancelled group goes through SplicePage, which checks the page limit and reserves
 * stream room before it changes anything, then grows the staff names, inserts each slot's page
 * stream at the target page and shifts the score page table. SaveMergedPage then sizes the page,
 * empties the drawing tables, writes the page, renumbers and refreshes the page list, and writes a
 * backup. Otherwise the entry goes back to being a scan; on both paths the page streams are freed
 * and recognition is marked done.
 */
#include "document/page_merge.h"

#include "document/backup.h"
#include "document/score_page_files.h"
#include "pages/page_files.h"
#include "document/page_list_model.h"
#include "pages/page_table.h"
#include "platform/clock.h"
#include "platform/error_messages.h"
#include "platform/program_folders.h"
#include "platform/ui_services.h"
#include "recognition/driver/recognition_progress_state.h"
#include "score/neighbours/render.h"
#include "document/score_file.h"
#include "document/score_pages.h"
#include "score/score_record.h"
#include "score/score_state.h"
#include "score/score_tokens.h"
#include "score/staff_edit_services.h"
#include "score/stream_buffers.h"

#include <algorithm>
#include <cstring>

// When true, SaveMergedPage writes the page data file with the record before saving the page.
bool PageStavesLocated;

namespace {

constexpr int32_t kLowDiskMessage = 10017;
constexpr int32_t kTooManyPagesMessage = 25010;
// Room each page stream is given for its page end.
constexpr int32_t kPageStreamSpare = 32;

// Makes sure every stream can take the page before anything changes: each page stream its page
// end, each score stream the page, its end marker and the editor's headroom.
bool ReserveRoomForPage() {
    for (int32_t slot = 0; slot < kStaffSlots; ++slot) {
        if (!ReservePageStream(slot, kPageStreamSpare))
            return false;
        // Each score stream must take the page (its length plus its page end), its end marker and
        // kStreamHeadroom: a 100-byte page needs 100 + 1 + headroom + 1.
        if (!ReserveScoreStream(slot, PageStreamLengths[slot] + 1 + kStreamHeadroom + 1))
            return false;
    }
    return true;
}

void TakeStaffNames(const ScoreRecord& record, bool firstPage) {
    int32_t slots = std::clamp(record.pageStaffSlots, 0, kMaxStaffCount);
    // Names are copied only for slots beyond the current count, so later pages only grow it, while
    // the first page sets it outright; with 3 staves a page of 5 copies names 3 and 4, and a later
    // page of 2 changes nothing.
    if (slots > StaffCount) {
        for (int32_t slot = std::max(StaffCount, 0); slot < slots; ++slot)
            std::memcpy(StaffNames[slot], record.staffNames[slot], sizeof StaffNames[slot]);
        StaffCount = slots;
    }
    if (firstPage)
        StaffCount = slots;
}

// Inserts every page stream, closed by its page end, at the target page of its slot.
void SpliceStreams(int32_t target) {
    for (int32_t slot = 0; slot < kStaffSlots; ++slot) {
        // The page end fits in the room ReservePageStream made, and n includes it.
        PageStreams[slot][PageStreamLengths[slot]++] = kPageEnd;
        int32_t n = PageStreamLengths[slot];
        // The insertion point is clamped into the stream; offsets from target on then move up one
        // page and forward by n, the loop running downward so no offset is overwritten before it
        // is read.
        int32_t at = std::clamp(PageStaffOffsets[target][slot], 0, ScoreStreamLengths[slot]);
        uint8_t* stream = ScoreStreams[slot];
        std::memmove(stream + at + n, stream + at,
                     static_cast<size_t>(ScoreStreamLengths[slot] - at));
        std::memcpy(stream + at, PageStreams[slot], static_cast<size_t>(n));
        ScoreStreamLengths[slot] += n;
        for (int32_t p = ScorePageCount - 1; p >= target; --p)
            PageStaffOffsets[p + 1][slot] = PageStaffOffsets[p][slot] + n;
        FreePageStream(slot);
        // The end marker is appended after the page and counted in the length.
        stream[ScoreStreamLengths[slot]++] = kStreamEnd;
    }
}

void InsertPageEntry(int32_t target, const PageEntry* entry, const ScoreRecord& record) {
    // ScorePageCount already includes the new page, so the loop shifts the 0-based pages from
    // target-1 up by one, downward; slot target-1 then takes the new page.
    for (int32_t p = ScorePageCount - 1; p >= target; --p) {
        ScorePageTable[p] = ScorePageTable[p - 1];
        ScorePageKeys[p] = ScorePageKeys[p - 1];
        ScorePageStamps[p] = ScorePageStamps[p - 1];
    }
    ScorePageKeys[target - 1] = -1;
    ScorePageStamps[target - 1] = -1;
    // Without an entry the page gets id and pageId -1 and the record's resolution.
    ScorePageTable[target - 1] =
        entry != nullptr ? ScorePageEntry{entry->id, entry->resolution, entry->pageId}
                         : ScorePageEntry{-1, static_cast<int16_t>(record.resolution), -1};
}

// The page goes into the score whole, or not at all.
bool SplicePage(ScoreRecord& record, const PageEntry* entry) {
    if (ScorePageCount + 1 > kMaxScorePages) {
        ShowResMessage(0, kTooManyPagesMessage);
        return false;
    }
    if (!ReserveRoomForPage())
        return false;
    // Taken before the count rises; every check that can fail comes before ScoreSaved or the count
    // changes.
    bool firstPage = ScorePageCount == 0;
    ScoreSaved = false;
    UpdateOutputTitle(ScoreBaseName);
    ++ScorePageCount;
    // TargetScorePage is clamped into 1..count: 0 inserts first and anything past the end appends.
    int32_t target = std::clamp(TargetScorePage, 1, ScorePageCount);
    TakeStaffNames(record, firstPage);
    // With the room reserved this cannot run out of memory.
    PrepareStreamsForNewPage();
    if (firstPage)
        SetPageScale(record);
    SpliceStreams(target);
    InsertPageEntry(target, entry, record);
    return true;
}

void SaveMergedPage(ScoreRecord& record, PageEntry* entry, int32_t entryIndex) {
    // The count already includes this page, so 1 means it is the first.
    bool firstPage = ScorePageCount == 1;
    FindTimeSignatureAtPageStart();
    // Page size in tenths of a millimetre (254 per inch), with 300 dpi assumed for a resolution of
    // 0 or less: 2480 pixels at 300 dpi give 2099.
    int32_t dpi = record.resolution > 0 ? record.resolution : 300;
    record.pageWidth = record.imageInfo.width * 254 / dpi;
    record.pageHeight = record.imageInfo.height * 254 / dpi;
    record.xOffset = record.yOffset = 0;
    if (firstPage) {
        ScorePageWidth = record.pageWidth;
        ScorePageHeight = record.pageHeight;
    }
    CurrentScorePage = std::clamp(CurrentScorePage, 1, ScorePageCount);
    // The drawn object, stave and row layout tables are emptied so nothing drawn for the earlier
    // layout survives.
    std::memset(DrawnObjectTable.rows, 0, sizeof DrawnObjectTable.rows);
    DrawnObjectTable.count = 0;
    DrawnStaveTable.count = 0;
    StaveRowLayoutRecord.count = 0;
    if (PageStavesLocated)
        WritePageDataFile(&record);
    SaveCurrentPage(true, &record);
    // An entry marked when it arrived becomes a working document; its marks and selection are
    // cleared and it takes the score's path, or its base name while the score has no file.
    if (entry != nullptr) {
        entry->state = kPageInScore;
        if ((entry->flags & kPageMarkedOnArrival) != 0)
            entry->flags |= kPageWorkingDocument;
        entry->flags &= ~(kPageMarked | kPageSelected | kPageInsertPosition | kPageMarkedOnArrival);
        entry->flags |= kPageReadUnedited;
        CopyEntryText(entry->scorePath, kPathUnits, ScorePath[0] != 0 ? ScorePath : ScoreBaseName);
    }
    NumberScorePages();
    // The list is sorted again, so the entry's new index comes from RefreshPageList before it
    // becomes current.
    int32_t current = RefreshPageList(false, entryIndex);
    if (current >= 0)
        CurrentPageEntry = current;
    if (ScorePageCount > 0) {
        // A low disk only warns: the backup is still attempted, and the backup time is reset even
        // when no backup path could be built.
        if (GetFreeDiskSpace(nullptr) < kBackupLowDiskBytes)
            ShowResMessage(0, kLowDiskMessage);
        char16_t path[kPathUnits];
        if (BuildBackupFilePath(path))
            WriteScoreFile(path, true, kTransferNone, true, true, 0, true);
        LastBackupTime = ReadMonotonicTime();
    }
}

} // namespace

void AddRecognisedPageToScore() {
    ScoreRecord& record = RecognitionPageRecord;
    int32_t entryIndex = RecognitionProgress.page;
    PageEntry* entry = IsValidPageEntry(entryIndex) ? &PageTable[entryIndex] : nullptr;
    bool merged = false;
    // Only a finished, uncancelled group is merged; a splice that fails marks the run cancelled,
    // so the entry keeps its selection below.
    if (RecognitionProgress.groupFinished != 0 && RecognitionProgress.cancelled == 0) {
        merged = SplicePage(record, entry);
        if (!merged)
            RecognitionProgress.cancelled = 1;
    }
    if (merged) {
        SaveMergedPage(record, entry, entryIndex);
    } else if (entry != nullptr) {
        // The page stays a scan that can be read again.
        entry->state = kPageNotRead;
        entry->scorePageNumber = 0;
        entry->flags &= ~(kPageMarked | kPageMarkedOnArrival);
        if (RecognitionProgress.cancelled == 0)
            entry->flags &= ~kPageSelected;
    }
    // Streams are freed on every path; after a merge SpliceStreams has already freed them.
    for (int32_t slot = 0; slot < kStaffSlots; ++slot)
        FreePageStream(slot);
    RecognitionProgress.running = 0;
    RecognitionProgress.locatingStaves = 0;
    UiPostFrameMessage(PM_RECOGNITIONDONE, 0, 0);
}

// Returns the first row laid out for the system and staff and makes it the editor's current row;
// with no match it returns the clamped count and leaves the current row as it was.
int32_t FindDrawnStaffRow(int32_t system, int32_t staff) {
    const int32_t count = std::clamp(StaveRowLayoutRecord.count, 0, kMaxStaveRowLayouts);
    for (int32_t row = 0; row < count; ++row) {
        const StaveRowLayout& layout = StaveRowLayoutRecord.rows[row];
        if (layout.system == system && layout.slot == staff) {
            EditorCurrentStaveRow = row;
            return row;
        }
    }
    return count;
}

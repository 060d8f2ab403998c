/*
 * Moves pages between the page table and the screen: it files an image just opened or scanned,
 * makes a page-list entry current, and runs two debounced callbacks claimed on the score window's
 * events. SelectPageListEntry in quick mode switches the entry and its data at once and leaves the
 * image load to DeferredPageLoad, which waits for a pause in requests. RequestDeferredPageChange
 * does the same for the toolbar's page buttons through DeferredPageChange. Each claim flag is set
 * only when ClaimEvent succeeds and is cleared when the callback releases the claim, so repeated
 * requests only refresh the request time.
 */
#include "document/page_lifecycle.h"

#include "document/score_page_files.h"
#include "pages/page_files.h"
#include "pages/page_index.h"
#include "pages/page_names.h"
#include "pages/page_store_messages.h"
#include "pages/page_store_services.h"
#include "pages/preparation_services.h"
#include "document/reading_queue.h"
#include "platform/clock.h"
#include "platform/error_messages.h"
#include "platform/format_text.h"
#include "platform/sprite_area.h"
#include "platform/ui_services.h"
#include "recognition/driver/recognition_progress_state.h"
#include "score/neighbours/render.h"
#include "score/neighbours/shell.h"
#include "document/open_queue.h"
#include "document/score_pages.h"
#include "score/score_state.h"

#include <algorithm>

char16_t CurrentPageName[kPageNameUnits];
bool ScoreShowsEntryPage;
bool ImageHasStaveFile;
DeferredLoadState DeferredLoad;

namespace {

constexpr int32_t kCounterUnits = 16;

// Claim flag and last request time of the toolbar's debounced page change; file-local, unlike
// DeferredLoad.
struct DeferredChangeState {
    bool claimed;
    int32_t requestTime;
};
DeferredChangeState DeferredChange;

// The difference is masked to 31 bits so it is never negative; with time 100 and a reading of 126
// it returns 26, which is past a pause of 25.
int32_t CentisecondsSince(int32_t time) {
    return (ReadMonotonicTime() - time) & 0x7FFFFFFF;
}

// Keeps the page-wide resolution and the current record's resolution equal to the entry's.
void TakeEntryResolution(const PageEntry& entry) {
    CurrentPageResolution = entry.resolution;
    CurrentPageRecord.resolution = entry.resolution;
}

// The staves the recognition thread has found so far on the page it reads.
void CopyStavesBeingRead() {
    const ScoreRecord& from = RecognitionPageRecord;
    ScoreRecord& to = CurrentPageRecord;
    // The count is clamped so a staveCount outside 0..kMaxPageStaves from the reading thread never
    // copies past the arrays; lineSamples is copied as one contiguous block of its first staves
    // rows.
    const int32_t staves = std::clamp(from.staveCount, 0, kMaxPageStaves);
    to.staveCount = staves;
    std::copy(from.rows, from.rows + staves, to.rows);
    std::copy(from.samplesPresent, from.samplesPresent + staves, to.samplesPresent);
    std::copy(from.samplesNeedAdjust, from.samplesNeedAdjust + staves, to.samplesNeedAdjust);
    std::copy(from.lineWarning, from.lineWarning + staves, to.lineWarning);
    std::copy(&from.lineSamples[0][0][0], &from.lineSamples[staves][0][0],
              &to.lineSamples[0][0][0]);
}

} // namespace

bool AddOpenedImagePage() {
    BeginWaitCursor();
    // A page of a file is loaded here; a scan arrives loaded.
    if (ImportPageCount > 0 && !ReloadPageImage()) {
        // On a failed load the stave-file mark is dropped too, so it cannot carry over to the next
        // image.
        EndWaitCursor();
        ImageHasStaveFile = false;
        return false;
    }
    const bool preview = ScanPreviewMode;
    bool filed = true;
    if (!preview) {
        // A rescan takes effect only while its recorded entry is still valid; a stale rescan entry
        // falls back to the same call as any other image.
        if (ScanState.rescan && IsValidPageEntry(ScanState.rescanEntry)) {
            CurrentPageEntry = ScanState.rescanEntry;
            filed = AddScannedPage(false);
        } else {
            filed = AddScannedPage(true);
        }
        // A refused page writes nothing: the current entry's data file belongs to another page.
        if (filed) {
            if (ImageHasStaveFile && IsValidPageEntry(CurrentPageEntry)) {
                PageTable[CurrentPageEntry].flags |= kPageFiledWithStaveFile;
                WritePageIndex();
            }
            // The page data file is written with no staves recorded.
            CurrentPageRecord.staveCount = 0;
            WritePageDataFile(nullptr);
        }
        ScanState.filingScan = false;
    }
    // Cleared on every path, preview included, so the mark applies to one image only.
    ImageHasStaveFile = false;
    EndWaitCursor();
    if (preview)
        ShowScanPreview();
    return filed;
}

bool SelectPageListEntry(int32_t index, bool quick, bool flag) {
    if (!IsValidPageEntry(index))
        return false;
    const PageEntry& entry = PageTable[index];
    if (quick) {
        // Quick mode sets the entry, name and resolution now and loads the page file, but leaves
        // the scan to the deferred load; a burst of requests only moves requestTime forward, since
        // the event is claimed once.
        CurrentPageEntry = index;
        CopyEntryText(CurrentPageName, kPageNameUnits, entry.name);
        TakeEntryResolution(entry);
        LoadPageFile(flag, flag);
        DeferredLoad.entry = index;
        DeferredLoad.flag = flag;
        DeferredLoad.requestTime = ReadMonotonicTime();
        if (!DeferredLoad.claimed)
            DeferredLoad.claimed = ClaimEvent(ScoreWindowEvents(), DeferredPageLoad) != 0;
        return true;
    }
    TakeEntryResolution(entry);
    SetPageImageSaveNames(entry.name);
    if (IsHandwrittenEntry(entry)) {
        CurrentPageEntry = index;
        LoadPageHandwriting();
        return true;
    }
    // The handwritten score must close before the entry changes: a refusal returns false with the
    // previous entry still current.
    if (!CloseHandwrittenScore())
        return false;
    CurrentPageEntry = index;
    ReadPageDataFile(nullptr, nullptr);
    // A failed scan load is reported as lack of memory.
    if (!LoadPageScan(flag)) {
        ShowResMessage(0, kMsgNoMemoryToProcessPage);
        return false;
    }
    UpdatePageViewTitle();
    return true;
}

void CancelDeferredPageLoad() {
    if (DeferredLoad.claimed)
        ReleaseClaimedEvent(ScoreWindowEvents(), ClaimedEventTaskKey, DeferredPageLoad);
    DeferredLoad.claimed = false;
}

// Returns on each event until more than kDeferredLoadPause hundredths have passed since the last
// quick request, then releases its claim and loads the entry whose pageId matches the current
// score page's key; when no entry matches, only the repaint happens.
void DeferredPageLoad(ClaimedEventBlock*, int32_t) {
    if (CentisecondsSince(DeferredLoad.requestTime) <= kDeferredLoadPause)
        return;
    CancelDeferredPageLoad();
    if (CurrentScorePage >= 1 && CurrentScorePage <= ScorePageCount) {
        const int32_t key = ScorePageKeys[CurrentScorePage - 1];
        for (int32_t i = 0; i < PageEntryCount; ++i)
            if (key != -1 && PageTable[i].pageId == key) {
                SelectPageListEntry(i, false, DeferredLoad.flag);
                break;
            }
    }
    RepaintPageViews();
}

void RequestDeferredPageChange() {
    DeferredChange.requestTime = ReadMonotonicTime();
    if (!DeferredChange.claimed)
        DeferredChange.claimed = ClaimEvent(ScoreWindowEvents(), DeferredPageChange) != 0;
}

// Returns on every event until more than kDeferredChangePause hundredths have passed since the
// last press; resetting the row to -1 leaves no drawn stave row current.
void DeferredPageChange(ClaimedEventBlock*, int32_t) {
    if (CentisecondsSince(DeferredChange.requestTime) <= kDeferredChangePause)
        return;
    CloseScanWindow();
    UpdatePageCounters();
    FindTimeSignatureAtPageStart();
    LayoutOutputWindow(true, false);
    DrawnStaveTable.currentRow = -1;
    ReleaseClaimedEvent(ScoreWindowEvents(), ClaimedEventTaskKey, DeferredPageChange);
    DeferredChange.claimed = false;
    ShowPageReadWarnings();
}

void ShowPageListEntry(int32_t index) {
    if (!IsValidPageEntry(index))
        return;
    // Leaving for another entry while the score shows the entry's page clears that state and lays
    // the output window out again.
    if (index != CurrentPageEntry && ScoreShowsEntryPage) {
        ScoreShowsEntryPage = false;
        InvalidateScoreViews();
        LayoutOutputWindow(true, false);
    }
    // The handwriting UI state is saved for the entry being left, before SelectPageListEntry
    // changes CurrentPageEntry.
    if (IsValidPageEntry(CurrentPageEntry) && IsHandwrittenEntry(PageTable[CurrentPageEntry]))
        SaveHandwritingUiState(false, false, CurrentPageEntry);
    const bool loaded = SelectPageListEntry(index, false, true);
    // Tested on CurrentPageEntry after the switch, which is still the old entry when the
    // handwritten score refused to close.
    const bool handwritten =
        IsValidPageEntry(CurrentPageEntry) && IsHandwrittenEntry(PageTable[CurrentPageEntry]);
    if (loaded && !handwritten)
        OpenScanView();
    if (handwritten) {
        SelectScoreEntryAt(CurrentPageEntry);
        RequestHandwritingTranscription();
    } else if (RecognitionProgress.running != 0 && RecognitionProgress.page == index &&
               RecognitionProgress.locatingStaves == 0) {
        CopyStavesBeingRead();
    } else if (RecognitionProgress.running == 0 && CurrentPageRecord.staveCount == 0 && loaded) {
        LocateCurrentPageStaves();
    }
    ShowPageReadResult(index);
}

void UpdatePageCounters() {
    char16_t current[kCounterUnits];
    char16_t count[kCounterUnits];
    // Score page 0 means there is no page: placeholder texts from resources replace the numbers.
    if (CurrentScorePage == 0) {
        UiLoadString(kMsgNoCurrentPage, current, kCounterUnits);
        UiLoadString(kMsgNoPageCount, count, kCounterUnits);
    } else {
        FormatText(current, kCounterUnits, u"%d", CurrentScorePage);
        FormatText(count, kCounterUnits, u"%d", ScorePageCount);
    }
    SetPageCounterFields(current, count);
    ResetScoreSelection();
    EnableScoreCommands();
}

void DeletePageEntry(int32_t index) {
    if (!IsValidPageEntry(index))
        return;
    // RemovePageEntry tells whether the removed entry was current; only then are the score views
    // laid out again and the page's image areas and scan window released.
    const bool wasCurrent = RemovePageEntry(index);
    if (ScoreWindowOpen() && wasCurrent) {
        LayoutOutputWindow(true, false);
        InvalidateScoreViews();
    }
    if (wasCurrent) {
        ReleasePageImageAreas();
        CloseScanWindow();
        ScoreShowsEntryPage = false;
        CurrentPageEntry = -1;
    }
}

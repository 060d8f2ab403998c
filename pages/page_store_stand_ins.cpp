// Stand-ins for the services of pages/page_store_services.h. Each does the least that lets the
// page store work without its neighbour: a query answers "none" or "not open", a window effect
// does nothing, an opener tells the user the file was not opened. All are weak: the owner's
// definition replaces them.

#include "pages/page_store_services.h"

#include "pages/page_store_messages.h"
#include "platform/error_messages.h"

#define STAND_IN __attribute__((weak))

// ---- The page list pane (its window is built with the page views)

STAND_IN int32_t HoveredGroup = -1;
STAND_IN void LayoutPageList() {}
STAND_IN void ScrollPageListToEntry(int32_t) {}
STAND_IN void InvalidatePageList() {}
STAND_IN void RepaintPageListNow() {}

// ---- The scanned-page view, the score window and the frame: no windows exist yet

STAND_IN bool ScanWindowOpen() {
    return false;
}
STAND_IN void CloseScanWindow() {}
STAND_IN void OpenScanView() {}
STAND_IN void ShowScanPreview() {}
STAND_IN void UpdatePageViewTitle() {}
STAND_IN void RepaintPageViews() {}
// Stands in for interactive stave location: the page keeps no staves until it is read.
STAND_IN void LocateCurrentPageStaves() {}
STAND_IN bool ScoreWindowOpen() {
    return false;
}
STAND_IN void CloseScoreWindow() {}
STAND_IN void InvalidateScoreViews() {}
STAND_IN EventWindow ScoreWindowEvents() {
    return 0;
}
STAND_IN void SetPageCounterFields(const char16_t*, const char16_t*) {}
STAND_IN void ResetScoreSelection() {}
STAND_IN void BeginWaitCursor() {}
STAND_IN void EndWaitCursor() {}
// Stands in for the frame's Escape test: nothing cancels the queue.
STAND_IN bool EscapePressedInFrame() {
    return false;
}
STAND_IN void EnablePageRotateCommands(bool) {}
STAND_IN void ResetPagePreparationState() {}
// Stands in for the reading dialogs: nothing is shown, as if closed at once.
STAND_IN int32_t ShowReadingDialog(int32_t) {
    return 0;
}

// ---- Scanning and PDF import (page acquisition)

STAND_IN ScanStateRecord ScanState = {false, false, -1, false};
STAND_IN void EndScanningSession() {
    ScanState.scanningSession = false;
}
// Stands in for the PDF import: the user is told the file was not opened.
STAND_IN void LoadPDF(const char16_t* path) {
    ShowResMessage(0, kMsgPdfImportNotAvailable, path);
}

// ---- The recognition driver

// Stands in for the recognition thread: no page is read; the mark stays for when it exists.
STAND_IN bool StartRecognitionThread(int32_t) {
    return true;
}
// Stands in for the stave-size check: nothing to report.
STAND_IN bool ComposeStaveSizeMessage(char16_t* text, int32_t capacity) {
    if (capacity > 0)
        text[0] = 0;
    return true;
}

// ---- Playback: nothing plays

STAND_IN float PlaybackPosition = -1.0f;
STAND_IN bool IsHandwritingPlaying() {
    return false;
}

// ---- Note tracks and handwriting

// Stands in for the note-track reader: the user is told the file was not opened.
STAND_IN int32_t ReadTrackProject(const char16_t* path) {
    ShowResMessage(0, kMsgProjectsNotAvailable, path);
    return -1;
}
// Stands in for the note-track writer: nothing is written, and the save says so.
STAND_IN bool WriteTrackProject(const char16_t*) {
    return false;
}
STAND_IN bool BarsAwaitTranscription() {
    return false;
}
STAND_IN void ScheduleTranscription(bool, bool, bool) {}
STAND_IN void LockModelMutex() {}
STAND_IN void UnlockModelMutex() {}
STAND_IN void LoadPageHandwriting() {}
STAND_IN void SelectScoreEntryAt(int32_t) {}
// Stands in for the handwriting window: there is no handwritten score to close.
STAND_IN bool CloseHandwrittenScore() {
    return true;
}
STAND_IN void SaveHandwritingUiState(bool, bool, int32_t) {}
STAND_IN void RequestHandwritingTranscription() {}

// Stand-ins for the services of pages/page_store_services.h and pages/preparation_services.h
// whose owners are not built yet. Each does the least that lets the page store work without its
// neighbour: a query answers "none" or "not open", a window effect does nothing, an opener tells
// the user the file was not opened. Each is a plain definition: the owner deletes its stand-in
// in the commit that brings the real one (a definition left behind clashes at link, or in the
// duplicate-symbol check of the test command). The recognition driver's are
// in pages/recognition_driver_stand_ins.cpp, so that a test can be the driver; the shell's own
// services, which programs without the shell need, are in shell/headless/.

#include "pages/page_store_services.h"
#include "pages/preparation_services.h"

#include "pages/page_store_messages.h"
#include "platform/error_messages.h"

// ---- The page list pane (its window is built with the page views)

int32_t HoveredGroup = -1;
void LayoutPageList() {}
void ScrollPageListToEntry(int32_t) {}
void InvalidatePageList() {}
void RepaintPageListNow() {}

// ---- The scanned-page view and the score window: no windows exist yet

void OpenScanView() {}
void ShowScanPreview() {}
// The Win32 layer's zoom calls it too.
void UpdatePageViewTitle() {}
void RepaintPageViews() {}
// Stands in for interactive stave location: the page keeps no staves until it is read.
void LocateCurrentPageStaves() {}
void ResetScoreSelection() {}
void ResetPagePreparationState() {}
// Stands in for the reading dialogs: nothing is shown, as if closed at once.
int32_t ShowReadingDialog(int32_t) {
    return 0;
}

// ---- Scanning and PDF import (page acquisition)

ScanStateRecord ScanState = {false, false, -1, false, false};
void EndScanningSession() {
    ScanState.scanningSession = false;
}
// Stands in for the PDF import: the user is told the file was not opened.
void LoadPDF(const char16_t* path) {
    ShowResMessage(0, kMsgPdfImportNotAvailable, path);
}

// ---- Playback: nothing plays

float PlaybackPosition = -1.0f;
bool IsHandwritingPlaying() {
    return false;
}

// ---- Note tracks and handwriting

// Stands in for the note-track reader: the user is told the file was not opened.
int32_t ReadTrackProject(const char16_t* path) {
    ShowResMessage(0, kMsgProjectsNotAvailable, path);
    return -1;
}
// Stands in for the note-track writer: nothing is written, and the save says so.
bool WriteTrackProject(const char16_t*) {
    return false;
}
bool BarsAwaitTranscription() {
    return false;
}
void ScheduleTranscription(bool, bool, bool) {}
void LockModelMutex() {}
void UnlockModelMutex() {}
void LoadPageHandwriting() {}
void SelectScoreEntryAt(int32_t) {}
// Stands in for the handwriting window: there is no handwritten score to close.
bool CloseHandwrittenScore() {
    return true;
}
void SaveHandwritingUiState(bool, bool, int32_t) {}
void RequestHandwritingTranscription() {}

// ---- Page preparation's neighbours: page acquisition, the recognition driver and the
// application's dialogs

// Stand in for page acquisition's preview state.
bool ScanPreviewMode = false;
int32_t ScanPreviewCrop[4] = {0, 0, 0, 0};
// Stands in for the recognition driver's flag.
uint8_t StaveFileFlag = 0;

// Stands in for page acquisition's scan naming: the page keeps the name it came with.
void MakeDefaultScanName(char16_t*) {}

// Stands in for the application dialog of the black-and-white advice: nothing is shown.
void ShowBlackWhiteScanWarning() {}

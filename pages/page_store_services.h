#pragma once
// What the page store, the page list model and the open queue call of the parts around them
// that do not exist yet: the page list pane and the scanned-page view, the frame's toolbar and
// windows, scanning and PDF import, the recognition driver, the editor, playback and the
// handwriting side. pages/page_store_stand_ins.cpp holds the least stand-in of each (the
// shell's own are in shell/headless/); the owner moves the declaration to its own header and
// deletes the stand-in in the same commit.

#include "platform/claimed_events.h"

#include <cstdint>

// ---- The page list pane

// The entry whose score-group header is under the mouse; -1 none.
extern int32_t HoveredGroup;
// Recomputes the pane's layout and scroll ranges.
void LayoutPageList();
// Scrolls the pane so that entry shows (expanding its score group).
void ScrollPageListToEntry(int32_t entry);
// Invalidates the pane; the repaint follows later.
void InvalidatePageList();
// Repaints the pane at once (under the paint lock) when it is visible.
void RepaintPageListNow();

// ---- The scanned-page view, the score window and the frame

bool ScanWindowOpen();
void CloseScanWindow();
// Opens the scanned-page view on the current entry.
void OpenScanView();
// Shows the freshly scanned page in the scanned-page view as a preview to crop.
void ShowScanPreview();
// Rewrites the scanned-page window's caption for the current entry.
void UpdatePageViewTitle();
// Repaints the scanned-page view, the original-image strip and the full-detail window when
// they are visible.
void RepaintPageViews();
// Locates the staves of the current page now (interactive stave location).
void LocateCurrentPageStaves();
bool ScoreWindowOpen();
void CloseScoreWindow();
// Repaints the score window and the windows that show its page.
void InvalidateScoreViews();
// The score window, whose timer drives the deferred page load; 0 when there is none.
EventWindow ScoreWindowEvents();
// The two page fields of the toolbar.
void SetPageCounterFields(const char16_t* currentPage, const char16_t* pageCount);
// Clears and redraws the score window's selections and resets the editor's pending state.
void ResetScoreSelection();
// The wait cursor around long page operations.
void BeginWaitCursor();
void EndWaitCursor();
// True when the frame has the focus and Escape is held.
bool EscapePressedInFrame();
// Greys or enables the page-rotation commands (42009, 42026).
void EnablePageRotateCommands(bool enable);
// Has page preparation forget what it knew of the previous page.
void ResetPagePreparationState();
// Shows a modal dialog of the reading outcome, owned by the frame (1139: stave positions to
// adjust; 1140: the reading's warnings); returns its result.
int32_t ShowReadingDialog(int32_t templateId);

// ---- Scanning and PDF import

struct ScanStateRecord {
    bool scanningSession; // a scanning session is open
    bool rescan;          // the scan replaces the page-list entry rescanEntry
    int32_t rescanEntry;
    bool filingScan; // a scan is being filed
    // The scanned-page window was opened for the scan in progress; it closes with the scan's
    // source.
    bool scanWindowForScan;
};
extern ScanStateRecord ScanState;
// Ends the scanning session and closes its scanned-page window.
void EndScanningSession();
// Imports a PDF file as pages.
void LoadPDF(const char16_t* path);

// ---- The recognition driver

// Starts reading the entry on the recognition thread; true when it started.
bool StartRecognitionThread(int32_t entry);
// Composes into text (capacity units) the message about staves too small to read from the last
// reading; true when there is nothing to report.
bool ComposeStaveSizeMessage(char16_t* text, int32_t capacity);

// ---- Playback

// 0 or more while the score plays back.
extern float PlaybackPosition;
bool IsHandwritingPlaying();

// ---- Note tracks and handwriting

// Reads a note-track project or handwritten score; negative on failure.
int32_t ReadTrackProject(const char16_t* path);
bool WriteTrackProject(const char16_t* path);
// Whether bars wait for the handwriting recogniser.
bool BarsAwaitTranscription();
void ScheduleTranscription(bool first, bool second, bool third);
void LockModelMutex();
void UnlockModelMutex();
// Loads the handwritten score stored with the current entry.
void LoadPageHandwriting();
// Makes the handwritten score of the entry current.
void SelectScoreEntryAt(int32_t entry);
// Closes the open handwritten score; false when it refused (the caller then does nothing).
bool CloseHandwrittenScore();
// Saves the handwriting window's state.
void SaveHandwritingUiState(bool markModified, bool force, int32_t entry);
// Asks the handwriting recogniser for a new transcription of the current handwritten score.
void RequestHandwritingTranscription();

#pragma once
// Services of other subsystems that the shell calls, declared under their own names until those
// subsystems exist. shell/pending/ holds the least stand-in of each: a
// definition that does nothing harmful (a query answers "none", a command does nothing and its
// menu item is greyed, see command_availability.cpp). The subsystem that builds a service moves
// its declaration to its own header and deletes the stand-in in the same commit.

#include <windows.h>
#include <twain.h>

#include <cstdint>

#include "platform/claimed_events.h"

// ---- Score model, page store and open queue: declared with their subsystems.
// The Windows headers define "small" as a type, which the score model uses as a field name.
#undef small
#include "document/backup.h"
#include "document/score_page_files.h"
#include "pages/page_files.h"
#include "pages/page_index.h"
#include "document/page_lifecycle.h"
#include "document/page_list_model.h"
#include "pages/page_store_services.h"
#include "pages/page_table.h"
#include "document/reading_queue.h"
#include "platform/view_zoom.h"
#include "score/neighbours/editor.h"
#include "score/neighbours/playback.h"
#include "recognition/driver/recognition_progress_state.h"
#include "score/neighbours/recognition_driver.h"
#include "score/neighbours/render.h"
#include "score/neighbours/shell.h"
#include "score/neighbours/tracks_handwriting.h"
#include "document/open_queue.h"
#include "document/page_merge.h"
#include "document/score_file.h"
#include "document/score_pages.h"
#include "score/score_state.h"
#include "score/stream_buffers.h"

// ---- Page list pane and page view
void TogglePageListPane();
LRESULT CALLBACK PageListWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void TrackPageListMouse(HWND window);
bool LoadRegionTextures();
bool HandlePageViewKey(int32_t code);
bool CurrentPageHasOriginalImage();
bool ScanInProgress();
// The page view's hover callback (claimed while the mouse is over the view) and the reset of
// its cursor state when the mouse enters the view.
void TrackCropHoverCursor(ClaimedEventBlock* block, int32_t timerId);
void ResetPageViewCursor();
// The page view's tool state (a drag, a selection), cleared when the page is turned.
void ClearPageViewTools();
// The page view fits the whole page into its window; the zoom percent that does.
extern bool PageViewFitMode;
int32_t ComputePageFitZoom();

// ---- Score rendering
void CreateFontManager();
void PaintViews(HWND window, HDC dc);
void BuildGlyphTable();
void FreeGlyphTable();
void FocusOutputWindow();

// ---- Score editing
bool HandleEditCommand(int32_t code);
void EndHoverTracking();
void ResetEditorInsertion();
bool InPreviewMode();
// The score editor's click handling of a score-view event; true when it used the event.
struct ViewEvent;
bool HandleScoreClick(const ViewEvent& event);

// ---- Score output and playback
bool OpenMidiOutput(bool reselect, int32_t unused);
void EnumerateMidiOutputPorts(bool activate);
void DestroyMidiPlayer();

// ---- Recognition
void OnRecognitionFinished();
void BuildSlopeTables();
void CheckOcrLanguageFiles();

// ---- Page acquisition
void TwainSetAppIdentity(const TW_IDENTITY* identity, HWND frame);
int32_t TWOpenDSM();
bool TWCloseDSM();
bool TWCloseDS();
bool TWDisableDS();
bool ProcessTWMessage(MSG* message);
void updateScanIcons();
void WriteScanLog(int32_t level, const char* function, const char* format, ...);
void ScanFinished(HWND frame, WPARAM image, LPARAM information);
void TerminatePdfLibrary();

// ---- Handwriting
bool InitHandwriting();
void ShutdownHandwriting();
void OnBarRecognised(bool unused);
// The handwriting area's layout: 0 top, 1 bottom, 2 overlaid, 3 overlaid typeset.
int32_t HandwritingAreaLayout();
void ResetHandwritingScore(bool keepDocument);
// A drag of the handwriting selection: whether one is pending, and its end.
bool HandwritingSelectionDragPending();
void EndSelectionDrag();
// Applies the handwriting's current undo step (undo 1) or redo step (undo 0).
void UndoRedoHandwriting(int32_t undo);
// The handwriting area's hover callback and its cursor.
void TrackAreaHoverCursor(ClaimedEventBlock* block, int32_t timerId);
void SetHandwritingCursor();

// ---- Shell parts built by later work: toolbars, keypad, dialogs
LRESULT CALLBACK ToolbarWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void LeaveToolbar();
// The keypad's current panel: 0 to 4 the small keypad's, 5 the large keypad.
extern int32_t KeypadRow;
// The button set of a toolbar window or the keypad, and its count (0 for other windows); a
// button's shaded state, redrawn when its window is open.
struct ToolbarButton;
int32_t GetToolbarButtons(HWND window, ToolbarButton** buttons);
void SetToolbarButtonShaded(ToolbarButton* set, int32_t index, bool shaded);
void ShowDisplayWarning(int32_t dialogId);

// ---- Platform layer
void EnableCommonControlsUnicode();

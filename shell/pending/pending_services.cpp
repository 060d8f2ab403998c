// Least stand-ins for the services of shell/pending_services.h. Each does nothing harmful and
// says what it stands in for; the commands that need one of these subsystems are greyed
// (command_availability.cpp). Each is a plain definition: the subsystem that builds a service
// deletes its stand-in in the same commit (a definition left behind clashes at link). The score
// view's input to the editor and the handwriting window's editing have files of their own, so
// that a test can take their place.

#include "shell/pending_services.h"

#include "platform/error_messages.h"
#include "platform/format_text.h"
#include "platform/program_folders.h"
#include "platform/settings_groups.h"
#include "platform/win32/draw_state_win32.h"
#include "platform/win32/view_helpers_win32.h"
#include "shell/portable/file_names.h"
#include "shell/shell_state.h"
#include "shell/shell_text.h"
#include "shell/toolbar_buttons.h"

// ---- Page list pane and page view (their windows come with the page views).
// Stands in for the page list pane's collapse and reopen (its command is greyed).
void TogglePageListPane() {}
// Stands in for the page list pane: an empty list, drawn as the window background with a
// dividing line at its right edge.
LRESULT CALLBACK PageListWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT) {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        RECT client;
        GetClientRect(window, &client);
        FillRect(dc, &client, GetSysColorBrush(COLOR_WINDOW));
        RECT edge = {client.right - 1, client.top, client.right, client.bottom};
        FillRect(dc, &edge, GetSysColorBrush(COLOR_BTNSHADOW));
        EndPaint(window, &paint);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}
void TrackPageListMouse(HWND) {}
bool LoadRegionTextures() {
    return true;
}
bool HandlePageViewKey(int32_t) {
    return false;
}
bool CurrentPageHasOriginalImage() {
    return false;
}
bool ScanInProgress() {
    return false;
}
// Stand in for the page view's hover: the cursor stays as it is, the view's tools untouched.
void TrackCropHoverCursor(ClaimedEventBlock*, int32_t) {}
void ResetPageViewCursor() {}
void ClearPageViewTools() {}
// Stand in for the page view's zoom: it never fits the page, so a turned page is just redrawn.
bool PageViewFitMode = false;
int32_t ComputePageFitZoom() {
    return PageViewZoomPercent;
}

// ---- Score rendering: the views are painted as empty pages.
// Stands in for the font manager, whose last step rebuilds the drawing colours and cursors.
void CreateFontManager() {
    InitDrawing();
}
void PaintViews(HWND window, HDC dc) {
    RECT client;
    GetClientRect(window, &client);
    FillRect(dc, &client, GetSysColorBrush(COLOR_WINDOW));
}
void BuildGlyphTable() {}
void FreeGlyphTable() {}
void FocusOutputWindow() {
    if (IsOpenWindowValue(ScoreWindow))
        SetFocus(ScoreWindow);
}

// ---- Score editing: nothing to edit.
// Stands in for the editor's end of hover: the views' hover events go, so that none outlives
// its window, and the arrow comes back.
void EndHoverTracking() {
    ReleaseClaimedEvent(reinterpret_cast<EventWindow>(ScanWindow), ClaimedEventTaskKey,
                        TrackCropHoverCursor);
    ReleaseClaimedEvent(reinterpret_cast<EventWindow>(HandwritingWindow), ClaimedEventTaskKey,
                        TrackAreaHoverCursor);
    SetArrowCursor();
}
bool InPreviewMode() {
    return false;
}

// ---- Playback: no MIDI player.
bool OpenMidiOutput(bool, int32_t) {
    return false;
}
void EnumerateMidiOutputPorts(bool) {}
void DestroyMidiPlayer() {}

// ---- Recognition: no page is ever being read.
void OnRecognitionFinished() {}
void BuildSlopeTables() {}
void CheckOcrLanguageFiles() {}

// ---- Page acquisition: no TWAIN source manager, so the scan commands stay greyed.
void TwainSetAppIdentity(const TW_IDENTITY*, HWND) {}
int32_t TWOpenDSM() {
    return 0;
}
bool TWCloseDSM() {
    return true;
}
bool TWCloseDS() {
    return true;
}
bool TWDisableDS() {
    return true;
}
bool ProcessTWMessage(MSG*) {
    return false;
}
void updateScanIcons() {}
void WriteScanLog(int32_t, const char*, const char*, ...) {}
void ScanFinished(HWND, WPARAM, LPARAM) {}
void TerminatePdfLibrary() {}

// ---- Handwriting: no handwriting side yet; start-up goes on without it.
bool InitHandwriting() {
    return true;
}
void ShutdownHandwriting() {}
void OnBarRecognised(bool) {}
int32_t HandwritingAreaLayout() {
    return 2;
}
void ResetHandwritingScore(bool) {}

// ---- Toolbars and dialogs of later work.
// Stands in for the toolbars: an empty band that passes commands on to the frame.
LRESULT CALLBACK ToolbarWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        RECT client;
        GetClientRect(window, &client);
        FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
        RECT edge = {client.left, client.bottom - 1, client.right, client.bottom};
        FillRect(dc, &edge, GetSysColorBrush(COLOR_BTNSHADOW));
        EndPaint(window, &paint);
        return 0;
    }
    case WM_COMMAND:
        return SendMessageW(MainFrame, WM_COMMAND, wParam, lParam);
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}
// Stand in for the handwriting area's hover: the cursor stays as it is.
void TrackAreaHoverCursor(ClaimedEventBlock*, int32_t) {}
void SetHandwritingCursor() {}
void LeaveToolbar() {}
// Stands in for the keypad: the small keypad's first panel.
int32_t KeypadRow = 0;
// Stands in for the toolbars' button sets: no window has buttons yet.
int32_t GetToolbarButtons(HWND, ToolbarButton** buttons) {
    *buttons = nullptr;
    return 0;
}
void SetToolbarButtonShaded(ToolbarButton*, int32_t, bool) {}
void ShowDisplayWarning(int32_t) {}

// ---- Platform layer
void EnableCommonControlsUnicode() {}

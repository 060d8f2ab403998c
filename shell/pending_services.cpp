// Least stand-ins for the services of shell/pending_services.h. Each is weak, does nothing
// harmful, and says what it stands in for; the commands that need one of these subsystems are
// greyed (command_availability.cpp).

#include "shell/pending_services.h"

#include "platform/error_messages.h"
#include "platform/format_text.h"
#include "platform/program_folders.h"
#include "platform/settings_groups.h"
#include "platform/win32/draw_state_win32.h"
#include "shell/portable/file_names.h"
#include "shell/shell_state.h"
#include "shell/shell_text.h"

#define PENDING __attribute__((weak))

// ---- Page list pane and page view (their windows come with the page views).
// Stands in for the page list pane's collapse and reopen (its command is greyed).
PENDING void TogglePageListPane() {}
// Stands in for the page list pane: an empty list, drawn as the window background with a
// dividing line at its right edge.
PENDING LRESULT CALLBACK PageListWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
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
PENDING void TrackPageListMouse(HWND) {}
PENDING bool LoadRegionTextures() {
    return true;
}
PENDING bool HandlePageViewKey(int32_t) {
    return false;
}
PENDING bool CurrentPageHasOriginalImage() {
    return false;
}
PENDING bool ScanInProgress() {
    return false;
}

// ---- Score rendering: the views are painted as empty pages.
// Stands in for the font manager, whose last step rebuilds the drawing colours and cursors.
PENDING void CreateFontManager() {
    InitDrawing();
}
PENDING void PaintViews(HWND window, HDC dc) {
    RECT client;
    GetClientRect(window, &client);
    FillRect(dc, &client, GetSysColorBrush(COLOR_WINDOW));
}
PENDING void BuildGlyphTable() {}
PENDING void FreeGlyphTable() {}
PENDING void FocusOutputWindow() {
    if (IsOpenWindowValue(ScoreWindow))
        SetFocus(ScoreWindow);
}

// ---- Score editing: nothing to edit.
PENDING bool HandleEditCommand(int32_t) {
    return false;
}
PENDING void EndHoverTracking() {
    SetArrowCursor();
}
PENDING void ResetEditorInsertion() {}
PENDING bool InPreviewMode() {
    return false;
}
PENDING bool HandleScoreClick(const ViewEvent&) {
    return false;
}

// ---- Playback: no MIDI player.
PENDING bool OpenMidiOutput(bool, int32_t) {
    return false;
}
PENDING void EnumerateMidiOutputPorts(bool) {}
PENDING void DestroyMidiPlayer() {}

// ---- Recognition: no page is ever being read.
PENDING void OnRecognitionFinished() {}
PENDING void BuildSlopeTables() {}
PENDING void CheckOcrLanguageFiles() {}

// ---- Page acquisition: no TWAIN source manager, so the scan commands stay greyed.
PENDING void TwainSetAppIdentity(const TW_IDENTITY*, HWND) {}
PENDING int32_t TWOpenDSM() {
    return 0;
}
PENDING bool TWCloseDSM() {
    return true;
}
PENDING bool TWCloseDS() {
    return true;
}
PENDING bool TWDisableDS() {
    return true;
}
PENDING bool ProcessTWMessage(MSG*) {
    return false;
}
PENDING void updateScanIcons() {}
PENDING void WriteScanLog(int32_t, const char*, const char*, ...) {}
PENDING void ScanFinished(HWND, WPARAM, LPARAM) {}
PENDING void TerminatePdfLibrary() {}

// ---- Handwriting: no handwriting side yet; start-up goes on without it.
PENDING bool InitHandwriting() {
    return true;
}
PENDING void ShutdownHandwriting() {}
PENDING void OnBarRecognised(bool) {}
PENDING int32_t HandwritingAreaLayout() {
    return 2;
}
PENDING void ResetHandwritingScore(bool) {}
PENDING bool HandwritingSelectionDragPending() {
    return false;
}
PENDING void EndSelectionDrag() {}
PENDING void UndoRedoHandwriting(int32_t) {}

// ---- Toolbars and dialogs of later work.
// Stands in for the toolbars: an empty band that passes commands on to the frame.
PENDING LRESULT CALLBACK ToolbarWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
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
PENDING void LeaveToolbar() {}
PENDING void ShowDisplayWarning(int32_t) {}

// ---- Platform layer
PENDING void EnableCommonControlsUnicode() {}

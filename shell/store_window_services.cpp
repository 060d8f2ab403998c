// What the page store and the score model ask of the frame and its document windows: whether
// the score and scanned-page windows are open, closing and repainting them, the score toolbar's
// page fields, the wait cursor, Escape in the frame and running a frame command.

#include "platform/win32/dialog_controls_win32.h"
#include "platform/win32/draw_state_win32.h"
#include "platform/win32/numbered_windows_win32.h"
#include "platform/win32/window_globals.h"
#include "shell/pending_services.h"
#include "shell/shell_text.h"

#include <initializer_list>

bool ScanWindowOpen() {
    return IsOpenWindowValue(ScanWindow);
}

void CloseScanWindow() {
    Window_Close(ScanWindow);
}

bool ScoreWindowOpen() {
    return IsOpenWindowValue(ScoreWindow);
}

void CloseScoreWindow() {
    Window_Close(ScoreWindow);
}

// The score view, the original-image strip above it and its full-detail window.
void InvalidateScoreViews() {
    for (HWND window : {ScoreWindow, ScanStripWindow, DetailToolWindow.window}) {
        if (IsOpenWindowValue(window))
            InvalidateRect(window, nullptr, FALSE);
    }
}

EventWindow ScoreWindowEvents() {
    return IsOpenWindowValue(ScoreWindow) ? reinterpret_cast<EventWindow>(ScoreWindow) : 0;
}

void SetPageCounterFields(const char16_t* currentPage, const char16_t* pageCount) {
    Icon_SetText(ScoreToolbar, kPageNumberField, Wide(currentPage != nullptr ? currentPage : u""));
    Icon_SetText(ScoreToolbar, kPageCountField, Wide(pageCount != nullptr ? pageCount : u""));
}

void BeginWaitCursor() {
    ShowWaitCursor();
}

void EndWaitCursor() {
    SetArrowCursor();
}

bool EscapePressedInFrame() {
    return MainFrame != nullptr && GetForegroundWindow() == MainFrame &&
           (GetAsyncKeyState(VK_ESCAPE) & 0x8000) != 0;
}

void SendFrameCommand(int32_t commandId) {
    if (MainFrame != nullptr)
        SendMessageW(MainFrame, WM_COMMAND, static_cast<WPARAM>(commandId), 0);
}

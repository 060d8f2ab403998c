// What the page store and the score model ask of the frame and its document windows: whether
// the score and scanned-page windows are open, closing and repainting them, the score toolbar's
// page fields, the wait cursor, Escape in the frame, running a frame command and showing a score
// that was just opened.

#include "platform/win32/dialog_controls_win32.h"
#include "platform/win32/draw_state_win32.h"
#include "platform/win32/numbered_windows_win32.h"
#include "platform/settings_groups.h"
#include "platform/win32/window_globals.h"
#include "shell/resource.h"
#include "shell/shell_state.h"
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

void ShowOpenedScore() {
    CheckMenuItem(ShellMenus.score, CMD_GUITAR_TAB_RHYTHM,
                  MF_BYCOMMAND | (GlobalSettings.printGuitarTabRhythm ? MF_CHECKED : MF_UNCHECKED));
    CreateScoreWindow();
    if (IsOpenWindowValue(ScoreWindow))
        SetFocus(ScoreWindow);
}

// The keypad enters notes against the metre in force at the page's start.
void RepaintPageStartTimeSignature() {
    if (KeypadToolWindow.window != nullptr)
        InvalidateRect(KeypadToolWindow.window, nullptr, FALSE);
}

// What the page store and the score model ask of the frame and its document windows: whether
// the score and scanned-page windows are open, closing and repainting them, the score toolbar's
// page fields, the wait cursor, Escape in the frame and running a frame command.

#include "platform/win32/draw_state_win32.h"
#include "platform/win32/numbered_windows_win32.h"
#include "platform/win32/window_globals.h"
#include "shell/pending_services.h"
#include "shell/shell_text.h"

namespace {

void InvalidateIfOpen(HWND window) {
    if (IsOpenWindowValue(window))
        InvalidateRect(window, nullptr, FALSE);
}

void SetFieldText(HWND field, const char16_t* text) {
    if (field != nullptr)
        SetWindowTextW(field, Wide(text != nullptr ? text : u""));
}

} // namespace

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
    InvalidateIfOpen(ScoreWindow);
    if (ScanStripWindow != nullptr)
        InvalidateRect(ScanStripWindow, nullptr, FALSE);
    if (DetailToolWindow.window != nullptr)
        InvalidateRect(DetailToolWindow.window, nullptr, FALSE);
}

EventWindow ScoreWindowEvents() {
    return IsOpenWindowValue(ScoreWindow) ? reinterpret_cast<EventWindow>(ScoreWindow) : 0;
}

void SetPageCounterFields(const char16_t* currentPage, const char16_t* pageCount) {
    SetFieldText(PageNumberEdit, currentPage);
    SetFieldText(PageCountLabel, pageCount);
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

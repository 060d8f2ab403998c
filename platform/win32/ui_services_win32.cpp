/*
 * The Win32 side of the program's UI services. Message boxes and posted messages go to the frame
 * window kept in MainFrame, and the progress calls pass straight to the progress window. char16_t
 * text is handed to the wide calls by reinterpreting it as WCHAR, which is the same 16-bit unit on
 * Windows.
 */
#include <windows.h>

#include "platform/drag_capture.h"
#include "platform/ui_services.h"
#include "platform/win32/progress_window_win32.h"
#include "platform/win32/uni_wrappers.h"
#include "platform/win32/ui_services_win32.h"
#include "platform/win32/window_globals.h"

namespace {

const WCHAR* Wide(const char16_t* text) {
    return reinterpret_cast<const WCHAR*>(text);
}

} // namespace

// The frame is the window layer's MainFrame, so both roads name the same window.
void UiSetFrameWindow(HWND frame) {
    MainFrame = frame;
}
HWND UiFrameWindow() {
    return MainFrame;
}

int32_t UiLoadString(int32_t stringId, char16_t* buffer, int32_t capacity) {
    if (buffer == nullptr || capacity <= 0)
        return 0;
    // Cleared first so that a missing string leaves an empty text rather than old contents.
    buffer[0] = 0;
    int n = LoadStringW(GetModuleHandleW(nullptr), static_cast<UINT>(stringId),
                        reinterpret_cast<WCHAR*>(buffer), capacity);
    // LoadStringW returns the units copied without the terminator, so a missing id gives 0.
    return n > 0 ? n : 0;
}

int32_t UiMessageBox(const char16_t* text, const char16_t* caption, uint32_t style) {
    // A box never leaves a drag behind: the view would keep dragging after it.
    CancelDragForMessageBox();
    // The box is owned by MainFrame; a null frame gives a box with no owner.
    return MessageBoxW(MainFrame, Wide(text), Wide(caption), style);
}

void UiShowProgress(const char16_t* text, const char16_t* imagePath, bool showEscLine) {
    ShowProgressWindow(Wide(text), imagePath ? Wide(imagePath) : nullptr, showEscLine);
}

void UiSetProgress(int32_t percent) {
    SetProgressPosition(percent);
}

void UiHideProgress() {
    HideProgressWindow();
}

bool UiPostFrameMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) {
    if (MainFrame == nullptr)
        return false;
    // Before the frame exists or after it is destroyed, nothing is posted and the call reports
    // false.
    return PostMessageW(MainFrame, message, wParam, lParam) != FALSE;
}

bool UiEscapeHeld() {
    return GetFocus() != nullptr && (GetAsyncKeyState(VK_ESCAPE) & 0x8000) != 0;
}

void UiInvalidateWindow(uintptr_t window) {
    HWND handle = reinterpret_cast<HWND>(window);
    // Invalidates without erasing, and skips windows that are hidden or destroyed.
    if (IsWindow(handle) && IsWindowVisible(handle))
        InvalidateRect(handle, nullptr, FALSE);
}

void UiDebugOutput(const char16_t* text) {
    if (text != nullptr)
        UniOutputDebugString(reinterpret_cast<const WCHAR*>(text));
}

uint32_t UiMilliseconds() {
    // Milliseconds since the system started; the count wraps to 0 after about 49.7 days.
    return GetTickCount();
}

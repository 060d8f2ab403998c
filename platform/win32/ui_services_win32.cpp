#include <windows.h>
#include <commctrl.h>

#include "platform/ui_services.h"
#include "platform/win32/ui_services_win32.h"

namespace {

HWND frameWindow = nullptr;
HWND progressWindow = nullptr;
HWND progressBar = nullptr;

const WCHAR* Wide(const char16_t* text) { return reinterpret_cast<const WCHAR*>(text); }

} // namespace

void UiSetFrameWindow(HWND frame) { frameWindow = frame; }
HWND UiFrameWindow() { return frameWindow; }

int32_t UiLoadString(int32_t stringId, char16_t* buffer, int32_t capacity) {
    if (buffer == nullptr || capacity <= 0)
        return 0;
    buffer[0] = 0;
    int n = LoadStringW(GetModuleHandleW(nullptr), static_cast<UINT>(stringId),
                        reinterpret_cast<WCHAR*>(buffer), capacity);
    return n > 0 ? n : 0;
}

int32_t UiMessageBox(const char16_t* text, const char16_t* caption, uint32_t style) {
    // A box never leaves a captured mouse behind: the view would keep dragging after it.
    ReleaseCapture();
    return MessageBoxW(frameWindow, Wide(text), Wide(caption), style);
}

void UiShowProgress(const char16_t* text, bool, bool) {
    if (progressWindow == nullptr) {
        INITCOMMONCONTROLSEX controls = {sizeof(controls), ICC_PROGRESS_CLASS};
        InitCommonControlsEx(&controls);
        progressWindow = CreateWindowExW(WS_EX_TOOLWINDOW, L"STATIC", Wide(text),
                                         WS_POPUP | WS_CAPTION | WS_VISIBLE, CW_USEDEFAULT,
                                         CW_USEDEFAULT, 360, 90, frameWindow, nullptr,
                                         GetModuleHandleW(nullptr), nullptr);
        if (progressWindow == nullptr)
            return;
        progressBar = CreateWindowExW(0, PROGRESS_CLASSW, nullptr, WS_CHILD | WS_VISIBLE, 10, 20,
                                      330, 18, progressWindow, nullptr, GetModuleHandleW(nullptr),
                                      nullptr);
        SendMessageW(progressBar, PBM_SETRANGE, 0, MAKELPARAM(0, 100));
    }
    SetWindowTextW(progressWindow, Wide(text));
    ShowWindow(progressWindow, SW_SHOWNOACTIVATE);
    UpdateWindow(progressWindow);
}

void UiSetProgress(int32_t percent) {
    if (progressWindow == nullptr || !IsWindowVisible(progressWindow))
        return;
    SendMessageW(progressBar, PBM_SETPOS, static_cast<WPARAM>(percent), 0);
    UpdateWindow(progressWindow);
}

void UiHideProgress() {
    if (progressWindow == nullptr)
        return;
    DestroyWindow(progressWindow);
    progressWindow = nullptr;
    progressBar = nullptr;
    SetCursor(LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW)));
}

bool UiPostFrameMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) {
    if (frameWindow == nullptr)
        return false;
    return PostMessageW(frameWindow, message, wParam, lParam) != FALSE;
}

uint32_t UiMilliseconds() { return GetTickCount(); }

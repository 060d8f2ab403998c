#pragma once
// Helpers of the Win32 window tests: answering the program's modal boxes from a second thread,
// pumping messages, and a plain test window class.

#include <windows.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>

// Finds a top-level dialog with the given caption within the time-out and hands it to act, on a
// thread of its own, while the test's thread sits in the modal loop of the box.
// Texts are char16_t: the C++ library's wide strings do not match winelib's WCHAR.
class DialogAnswerer {
public:
    DialogAnswerer(std::u16string caption, std::function<void(HWND)> act, DWORD timeoutMs = 5000)
        : thread_([this, caption, act, timeoutMs] {
              const DWORD start = GetTickCount();
              while (GetTickCount() - start < timeoutMs) {
                  HWND box =
                      FindWindowW(L"#32770", reinterpret_cast<const WCHAR*>(caption.c_str()));
                  if (box != nullptr && IsWindowVisible(box)) {
                      found_ = true;
                      act(box);
                      return;
                  }
                  Sleep(20);
              }
          }) {}
    ~DialogAnswerer() {
        if (thread_.joinable())
            thread_.join();
    }
    bool Found() {
        if (thread_.joinable())
            thread_.join();
        return found_;
    }

private:
    std::atomic<bool> found_{false};
    std::thread thread_;
};

// The text of a message box (its static control 0xFFFF).
inline std::u16string MessageBoxText(HWND box) {
    WCHAR text[1024] = {};
    GetDlgItemTextW(box, 0xFFFF, text, 1024);
    return reinterpret_cast<const char16_t*>(text);
}

inline std::u16string WindowText(HWND window) {
    WCHAR text[1024] = {};
    GetWindowTextW(window, text, 1024);
    return reinterpret_cast<const char16_t*>(text);
}

inline void PressButton(HWND box, int id) {
    PostMessageW(box, WM_COMMAND, id, 0);
}

// Runs the message loop of this thread for ms milliseconds.
inline void PumpMessages(DWORD ms) {
    const DWORD start = GetTickCount();
    while (GetTickCount() - start < ms) {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        Sleep(1);
    }
}

// A plain window of a class of its own for each procedure.
inline HWND MakeTestWindow(const WCHAR* title, DWORD style, int width, int height,
                           HWND parent = nullptr, WNDPROC procedure = DefWindowProcW) {
    WCHAR className[64];
    wsprintfW(className, L"SgTest%p", reinterpret_cast<void*>(procedure));
    WNDCLASSW wc = {};
    wc.lpfnWndProc = procedure;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    wc.lpszClassName = className;
    RegisterClassW(&wc); // a second registration fails harmlessly
    return CreateWindowExW(0, className, title, style, 50, 50, width, height, parent, nullptr,
                           GetModuleHandleW(nullptr), nullptr);
}

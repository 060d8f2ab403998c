#pragma once
// Helpers of the Win32 window tests: answering the program's modal boxes from a second thread,
// pumping messages, and a plain test window class.

#include <windows.h>

#include <atomic>
#include <functional>
#include <string>

// Finds a top-level dialog with the given caption and hands it to act, on a thread of its own,
// while the test's thread sits in the modal loop of the box. It looks until Found() is asked:
// the test asks once the call that would show the box has returned, so no box can come later,
// and a busy machine only makes the box come late (the time-out is a last resort). The thread
// is made with CreateThread: Wine must know every thread that calls the Windows interface.
// Texts are char16_t: the C++ library's wide strings do not match winelib's WCHAR.
class DialogAnswerer {
public:
    DialogAnswerer(std::u16string caption, std::function<void(HWND)> act, DWORD timeoutMs = 120000)
        : caption_(std::move(caption)), act_(std::move(act)), timeoutMs_(timeoutMs) {
        thread_ = CreateThread(nullptr, 0, Run, this, 0, nullptr);
    }
    ~DialogAnswerer() {
        stop_ = true;
        Join();
    }
    DialogAnswerer(const DialogAnswerer&) = delete;
    DialogAnswerer& operator=(const DialogAnswerer&) = delete;
    bool Found() {
        stop_ = true;
        Join();
        return found_;
    }

private:
    static DWORD WINAPI Run(void* self) {
        auto* answerer = static_cast<DialogAnswerer*>(self);
        const DWORD start = GetTickCount();
        while (!answerer->stop_ && GetTickCount() - start < answerer->timeoutMs_) {
            HWND box =
                FindWindowW(L"#32770", reinterpret_cast<const WCHAR*>(answerer->caption_.c_str()));
            if (box != nullptr && IsWindowVisible(box)) {
                answerer->found_ = true;
                answerer->act_(box);
                return 0;
            }
            Sleep(20);
        }
        return 0;
    }
    void Join() {
        if (thread_ != nullptr) {
            WaitForSingleObject(thread_, INFINITE);
            CloseHandle(thread_);
            thread_ = nullptr;
        }
    }
    std::u16string caption_;
    std::function<void(HWND)> act_;
    DWORD timeoutMs_;
    std::atomic<bool> found_{false};
    std::atomic<bool> stop_{false};
    HANDLE thread_ = nullptr;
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

// Runs the message loop of this thread until done() holds; false when it still does not after
// the time-out. The queue is emptied at least once.
inline bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs = 20000) {
    const DWORD start = GetTickCount();
    for (;;) {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        if (done())
            return true;
        if (GetTickCount() - start >= timeoutMs)
            return false;
        Sleep(1);
    }
}

// Runs the message loop of this thread for ms milliseconds: only where a test shows that
// something does not happen.
inline void PumpMessages(DWORD ms) {
    PumpUntil([] { return false; }, ms);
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

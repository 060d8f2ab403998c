#include "platform/win32/uni_wrappers.h"

#include "platform/os_decision.h"

#include <memory>

namespace {

// The wide text of an ANSI buffer, into a wide buffer of count units (always terminated).
void WidenInto(const char* narrow, WCHAR* buffer, int count) {
    if (buffer == nullptr || count <= 0)
        return;
    if (MultiByteToWideChar(CP_ACP, 0, narrow, -1, buffer, count) == 0)
        buffer[count - 1] = 0; // too long for the buffer: keep what fitted
}

} // namespace

void NarrowArg::Release() {
    if (owned_)
        delete[] text_;
    text_ = nullptr;
    owned_ = false;
}

void NarrowArg::Assign(const WCHAR* text) {
    Release();
    if (IsResourceNumber(text)) {
        text_ = reinterpret_cast<const char*>(text);
        return;
    }
    int bytes = WideCharToMultiByte(CP_ACP, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (bytes <= 0)
        bytes = 1;
    char* copy = new char[bytes];
    copy[0] = 0;
    WideCharToMultiByte(CP_ACP, 0, text, -1, copy, bytes, nullptr, nullptr);
    text_ = copy;
    owned_ = true;
}

BOOL UniSetWindowText(HWND window, const WCHAR* text) {
    if (IsWinNT())
        return SetWindowTextW(window, text);
    NarrowArg narrow(text);
    return SetWindowTextA(window, narrow.Get());
}

UINT UniRegisterWindowMessage(const WCHAR* name) {
    if (IsWinNT())
        return RegisterWindowMessageW(name);
    NarrowArg narrow(name);
    return RegisterWindowMessageA(narrow.Get());
}

HCURSOR UniLoadCursor(HINSTANCE module, const WCHAR* name) {
    if (IsWinNT())
        return LoadCursorW(module, name);
    NarrowArg narrow(name);
    return LoadCursorA(module, narrow.Get());
}

int UniGetWindowText(HWND window, WCHAR* buffer, int count) {
    if (IsWinNT())
        return GetWindowTextW(window, buffer, count);
    if (buffer == nullptr || count <= 0)
        return 0;
    std::unique_ptr<char[]> narrow(new char[count]());
    int result = GetWindowTextA(window, narrow.get(), count);
    WidenInto(narrow.get(), buffer, count);
    return result;
}

DWORD UniGetModuleFileName(HMODULE module, WCHAR* buffer) {
    if (IsWinNT())
        return GetModuleFileNameW(module, buffer, kModuleNameUnits);
    // A spare byte: a name cut at the buffer's end comes back without its terminator.
    char narrow[kModuleNameUnits + 1] = {};
    DWORD result = GetModuleFileNameA(module, narrow, kModuleNameUnits);
    WidenInto(narrow, buffer, kModuleNameUnits);
    return result;
}

HANDLE UniCreateMutex() {
    if (IsWinNT())
        return CreateMutexW(nullptr, FALSE, nullptr);
    return CreateMutexA(nullptr, FALSE, nullptr);
}

#pragma once
// The wide-or-ANSI wrappers of the system calls that take or return text. Each takes the W
// form's arguments and returns the system call's result unchanged: on the wide path (IsWinNT)
// it calls the W form; on the ANSI path the A form, with temporary ANSI copies of texts going
// in and conversion of texts coming back. Texts that the ANSI code page cannot hold get the
// system's replacement characters.

#include <windows.h>

// The temporary ANSI form of one wide argument of an A call, owned for the call. A value below
// 0x10000 is a resource or atom number (MAKEINTRESOURCE) and passes through unchanged.
class NarrowArg {
public:
    explicit NarrowArg(const WCHAR* text) { Assign(text); }
    ~NarrowArg() { Release(); }
    NarrowArg(const NarrowArg&) = delete;
    NarrowArg& operator=(const NarrowArg&) = delete;

    // Replaces the text, freeing a previous copy first.
    void Assign(const WCHAR* text);
    const char* Get() const { return text_; }

private:
    void Release();
    const char* text_ = nullptr;
    bool owned_ = false;
};

// True for a resource or atom number carried in a text pointer.
inline bool IsResourceNumber(const void* name) {
    return reinterpret_cast<ULONG_PTR>(name) < 0x10000;
}

// Texts going in.
BOOL UniSetWindowText(HWND window, const WCHAR* text);
UINT UniRegisterWindowMessage(const WCHAR* name);
// (module, name or number): numbers below 0x10000 pass unchanged.
HCURSOR UniLoadCursor(HINSTANCE module, const WCHAR* name);

// Texts coming back: buffer holds count units and is always terminated.
int UniGetWindowText(HWND window, WCHAR* buffer, int count);
// The file name of module (null for the program) into buffer, which holds kModuleNameUnits.
constexpr DWORD kModuleNameUnits = 260;
DWORD UniGetModuleFileName(HMODULE module, WCHAR* buffer);

// An unnamed mutex, not initially owned.
HANDLE UniCreateMutex();

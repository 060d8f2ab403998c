#pragma once
// The wide-or-ANSI wrappers of the system calls that take or return text. Each takes the W
// form's arguments and returns the system call's result unchanged: on the wide path (IsWinNT)
// it calls the W form; on the ANSI path the A form, with temporary ANSI copies of texts going
// in and conversion of texts coming back. Texts that the ANSI code page cannot hold get the
// system's replacement characters.

#include <windows.h>

#include <commctrl.h>
#include <commdlg.h>
#include <ddeml.h>
#include <shellapi.h>

#include "platform/unistring.h"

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

// The wide text of an ANSI buffer, into a wide buffer of count units (always terminated; a text
// too long for the buffer keeps what fitted).
void WidenInto(const char* narrow, WCHAR* buffer, int count);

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

// ---- The rest of the wrapper family. Every wrapper takes the W form's arguments and returns
// the system call's result unchanged; the window, dialog, status-window, image-list, file-dialog
// and library calls are the plain forms (Wine has no activation contexts to isolate).

// A wide text prepared for a call that may go either way (typically a SendMessage whose lParam
// is a text): the caller's text on the wide path, an owned ANSI copy on the ANSI path.
class SysStringArg {
public:
    explicit SysStringArg(const WCHAR* text);
    ~SysStringArg();
    SysStringArg(const SysStringArg&) = delete;
    SysStringArg& operator=(const SysStringArg&) = delete;
    LPARAM Get() const { return reinterpret_cast<LPARAM>(argument_); }
    bool AnsiInUse() const { return ansi_; }

private:
    bool ansi_ = false;
    UniString text_; // the shared empty string, kept for the reference counting
    const void* argument_ = nullptr;
    bool owned_ = false;
};

// A caller's output buffer for a call that returns text: the call fills it with wide text on
// the wide path and with ANSI text on the ANSI path; ToUniString gives it back as wide text.
class SysStringBuffer {
public:
    explicit SysStringBuffer(void* buffer);
    LPARAM Get() const { return reinterpret_cast<LPARAM>(buffer_); }
    UniString ToUniString() const;

private:
    UniString text_;
    int32_t spare_ = 0;
    void* buffer_ = nullptr;
    bool ansi_ = false;
};

// CSTR_EQUAL (2) for equal texts; LOCALE_USER_DEFAULT, no flags.
int UniCompareString(const WCHAR* text1, int ignored, const WCHAR* text2);
BOOL UniShellNotifyIcon(DWORD message, NOTIFYICONDATAW* data);
// buffer holds kClassNameUnits.
constexpr int kClassNameUnits = 255;
int UniGetClassName(HWND window, WCHAR* buffer);
// DrawStateW on the shared drawing DC; draws nothing on the ANSI path.
BOOL UniDrawState(HBRUSH brush, LPARAM data, int x, int y, UINT flags);
// lParam 0.
BOOL UniPostMessage(HWND window, UINT message, WPARAM wParam);
// Nothing is converted: texts in lParam come prepared as a SysStringArg or SysStringBuffer.
LRESULT UniSendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT UniSendDlgItemMessage(HWND dialog, int item, UINT message, WPARAM wParam, LPARAM lParam);
int UniStartDoc(HDC dc, const DOCINFOW* info);
// The common controls' module.
HMODULE UniGetModuleHandle();
// From the program's own module.
HBITMAP UniLoadBitmap(const WCHAR* name);
BOOL UniGetTextMetrics(HDC dc, TEXTMETRICW* metrics);
HFONT UniCreateFontIndirect(const LOGFONTW* font);
LRESULT UniDefWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT UniDefFrameProc(HWND frame, HWND client, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT UniDefMDIChildProc(HWND child, UINT message, WPARAM wParam, LPARAM lParam);
DWORD UniGetFileVersionInfoSize(const WCHAR* file, DWORD* handle);
BOOL UniGetFileVersionInfo(const WCHAR* file, DWORD handle, DWORD size, void* data);
BOOL UniVerQueryValue(const void* block, const WCHAR* subBlock, void** buffer, UINT* length);
LONG UniGetWindowLong(HWND window, int index);
// The status bar: style 0x54000103, an empty text, id 60000.
HWND UniCreateStatusWindow(HWND parent);
UINT UniDragQueryFile(HDROP drop, UINT index, WCHAR* buffer, UINT count);
// Always inserts before the menu command 40012 (Exit).
BOOL UniInsertMenu(HMENU menu, UINT flags, UINT_PTR id, const WCHAR* text);
// The submenu that UniModifyMenu changes; the window set-up stores it.
extern HMENU ModifyMenuTarget;
// Replaces the item at position of ModifyMenuTarget by the pop-up submenu with text.
BOOL UniModifyMenu(UINT position, HMENU submenu, const WCHAR* text);
// An id or text below 0x10000 passes unchanged.
BOOL UniAppendMenu(HMENU menu, UINT flags, UINT_PTR id, const WCHAR* text);
// buffer holds kMenuStringUnits.
constexpr int kMenuStringUnits = 256;
int UniGetMenuString(HMENU menu, UINT item, WCHAR* buffer, UINT flags);
BOOL UniGetMessage(MSG* message, HWND window, UINT first, UINT last);
BOOL UniPeekMessage(MSG* message, HWND window, UINT first, UINT last, UINT remove);
int UniTranslateAccelerator(HWND window, HACCEL table, MSG* message);
LRESULT UniDispatchMessage(const MSG* message);
HICON UniLoadIcon(HINSTANCE module, const WCHAR* name);
HMENU UniLoadMenu(HINSTANCE module, const WCHAR* name);
// Width and height 0: the resource's own size.
HANDLE UniLoadImage(HINSTANCE module, const WCHAR* name, UINT type, UINT flags);
// Accelerator table 130 of the program's module.
HACCEL UniLoadAccelerators();
// From the program's module: no growth, magenta (0xFF00FF) transparent, a bitmap.
HIMAGELIST UniImageListLoadImage(const WCHAR* name, int width);
HMODULE UniLoadLibrary(const WCHAR* fileName);
ATOM UniRegisterClassEx(const WNDCLASSEXW* windowClass);
HWND UniCreateWindowEx(DWORD exStyle, const WCHAR* className, const WCHAR* windowName, DWORD style,
                       int x, int y, int width, int height, HWND parent, HMENU menu,
                       HINSTANCE instance, void* parameter);
// Extended style 0.
HWND UniCreateWindow(const WCHAR* className, const WCHAR* windowName, DWORD style, int x, int y,
                     int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                     void* parameter);
// Dialog templates of the program's module, initialisation parameter 0; the same dialog
// procedure serves both paths.
INT_PTR UniDialogBoxParam(const WCHAR* templateName, HWND parent, DLGPROC procedure);
HWND UniCreateDialogParam(const WCHAR* templateName, HWND parent, DLGPROC procedure);
BOOL UniGetOpenFileName(OPENFILENAMEW* request);
BOOL UniGetSaveFileName(OPENFILENAMEW* request);
// The ANSI path of both: the request rebuilt as a narrow OPENFILENAME of the Windows NT 4 size
// for call, and the answer (one name, or a folder and the names of a multiple selection, with
// the offsets counted again in wide units) converted back.
using AnsiFileDialogCall = BOOL(WINAPI*)(OPENFILENAMEA*);
BOOL UniAnsiFileDialog(OPENFILENAMEW* request, AnsiFileDialogCall call);
UINT UniDdeInitialize(DWORD* instance, PFNCALLBACK callback, DWORD commands);
BOOL UniSetDlgItemText(HWND dialog, int item, const WCHAR* text);
UINT UniGetDlgItemText(HWND dialog, int item, WCHAR* buffer, int count);
// Owner the frame window, SW_SHOWDEFAULT.
HINSTANCE UniShellExecute(const WCHAR* verb, const WCHAR* file, const WCHAR* parameters,
                          const WCHAR* folder);
void UniOutputDebugString(const WCHAR* text);

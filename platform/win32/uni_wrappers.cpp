/*
 * Wide-text wrappers over Win32 calls. Each call picks the W form when IsWinNT reports an NT
 * system and the A form otherwise. On the A path, texts going in are converted to the ANSI code
 * page by NarrowArg or SysStringArg, which own the copy for the call and pass resource numbers
 * through as they are. Texts coming back are read into a narrow buffer and widened by WidenInto,
 * which cuts what does not fit. Calls without text only choose between the two forms, and some
 * wrappers fix arguments themselves, such as the menu position, module, buffer sizes or
 * accelerator table.
 */
#include "platform/win32/uni_wrappers.h"

#include "platform/os_decision.h"

#include <memory>

// Converts through CP_ACP up to the terminator. If the buffer is too small the conversion fails,
// and the last unit is zeroed so the text still ends in a terminator.
void WidenInto(const char* narrow, WCHAR* buffer, int count) {
    if (buffer == nullptr || count <= 0)
        return;
    if (MultiByteToWideChar(CP_ACP, 0, narrow, -1, buffer, count) == 0)
        buffer[count - 1] = 0; // too long for the buffer: keep what fitted
}

// Frees only a copy this object made; borrowed resource numbers leave owned_ false.
void NarrowArg::Release() {
    if (owned_)
        delete[] text_;
    text_ = nullptr;
    owned_ = false;
}

void NarrowArg::Assign(const WCHAR* text) {
    Release();
    // When IsResourceNumber holds, the pointer's bits are passed on unchanged as the narrow
    // argument, with no conversion and nothing owned.
    if (IsResourceNumber(text)) {
        text_ = reinterpret_cast<const char*>(text);
        return;
    }
    // The first call measures the size including the terminator. A failed measurement still gets a
    // one-byte empty text.
    int bytes = WideCharToMultiByte(CP_ACP, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (bytes <= 0)
        bytes = 1;
    char* copy = new char[bytes];
    // Zeroed first so that a failed conversion leaves an empty text.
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

// On the A path, count serves as bytes for the narrow read and as units for widening. The result
// is GetWindowTextA's count in bytes.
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

// buffer must hold kModuleNameUnits units on both paths; on the A path the result counts bytes.
DWORD UniGetModuleFileName(HMODULE module, WCHAR* buffer) {
    if (IsWinNT())
        return GetModuleFileNameW(module, buffer, kModuleNameUnits);
    // A spare byte: a name cut at the buffer's end comes back without its terminator.
    char narrow[kModuleNameUnits + 1] = {};
    DWORD result = GetModuleFileNameA(module, narrow, kModuleNameUnits);
    WidenInto(narrow, buffer, kModuleNameUnits);
    return result;
}

// An unnamed mutex that starts unowned; with no name to convert, the two forms give the same kind
// of object.
HANDLE UniCreateMutex() {
    if (IsWinNT())
        return CreateMutexW(nullptr, FALSE, nullptr);
    return CreateMutexA(nullptr, FALSE, nullptr);
}

// ---- The rest of the family: texts going in, texts coming back, and calls that only choose
// between the two forms.

namespace {

// The running program's module, from which the bitmap, accelerator, dialog and image-list wrappers
// load their resources.
HINSTANCE ProgramModule() {
    return GetModuleHandleW(nullptr);
}

// Pattern 2: an A call fills a narrow buffer of count bytes, which is widened into the
// caller's buffer of count units.
template <typename Call> auto WithNarrowBuffer(WCHAR* buffer, int count, Call call) {
    // Zeroed so that an A call which writes nothing widens to an empty text. A non-positive count
    // still gets one byte, and WidenInto then writes nothing.
    std::unique_ptr<char[]> narrow(new char[count > 0 ? count : 1]());
    // The result is the A call's own value, counted in bytes.
    auto result = call(narrow.get());
    WidenInto(narrow.get(), buffer, count);
    return result;
}

} // namespace

// On NT the wide text is passed as it stands and nothing is owned; otherwise a narrow copy is
// made.
SysStringArg::SysStringArg(const WCHAR* text) {
    ansi_ = !IsWinNT();
    if (!ansi_) {
        argument_ = text;
        return;
    }
    int bytes = WideCharToMultiByte(CP_ACP, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (bytes <= 0)
        bytes = 1;
    // Twice the converted size: a control may write back into the text it was given.
    char* copy = new char[2 * bytes]();
    // The conversion fills at most the first half; the rest stays zero from the allocation.
    WideCharToMultiByte(CP_ACP, 0, text, -1, copy, bytes, nullptr, nullptr);
    argument_ = copy;
    owned_ = true;
}

// Deletes only the narrow copy; the NT path borrowed the caller's text.
SysStringArg::~SysStringArg() {
    if (owned_)
        delete[] static_cast<const char*>(argument_);
}

// The buffer is borrowed. Which form it holds is fixed here by the same IsWinNT test that
// SysStringArg uses.
SysStringBuffer::SysStringBuffer(void* buffer) : buffer_(buffer), ansi_(!IsWinNT()) {}

// On NT the buffer is read as zero-terminated UTF-16; otherwise it is read as ANSI and widened
// through a temporary. A null buffer or a failed measurement gives the empty string.
UniString SysStringBuffer::ToUniString() const {
    if (buffer_ == nullptr)
        return UniString::Empty();
    if (!ansi_)
        return UniString(static_cast<const char16_t*>(buffer_));
    const char* narrow = static_cast<const char*>(buffer_);
    int units = MultiByteToWideChar(CP_ACP, 0, narrow, -1, nullptr, 0);
    if (units <= 0)
        return UniString::Empty();
    std::unique_ptr<WCHAR[]> wide(new WCHAR[units]());
    MultiByteToWideChar(CP_ACP, 0, narrow, -1, wide.get(), units);
    return UniString(reinterpret_cast<const char16_t*>(wide.get()));
}

// The length argument is not used: both texts are compared up to their terminators. The result is
// CSTR_LESS_THAN, CSTR_EQUAL or CSTR_GREATER_THAN, or 0 on failure.
int UniCompareString(const WCHAR* text1, int, const WCHAR* text2) {
    if (IsWinNT())
        return CompareStringW(LOCALE_USER_DEFAULT, 0, text1, -1, text2, -1);
    NarrowArg a(text1);
    NarrowArg b(text2);
    return CompareStringA(LOCALE_USER_DEFAULT, 0, a.Get(), -1, b.Get(), -1);
}

// buffer must hold kClassNameUnits units.
int UniGetClassName(HWND window, WCHAR* buffer) {
    if (IsWinNT())
        return GetClassNameW(window, buffer, kClassNameUnits);
    return WithNarrowBuffer(buffer, kClassNameUnits, [&](char* narrow) {
        return GetClassNameA(window, narrow, kClassNameUnits);
    });
}

// lParam is always 0.
BOOL UniPostMessage(HWND window, UINT message, WPARAM wParam) {
    if (IsWinNT())
        return PostMessageW(window, message, wParam, 0);
    return PostMessageA(window, message, wParam, 0);
}

LRESULT UniSendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (IsWinNT())
        return SendMessageW(window, message, wParam, lParam);
    return SendMessageA(window, message, wParam, lParam);
}

LRESULT UniSendDlgItemMessage(HWND dialog, int item, UINT message, WPARAM wParam, LPARAM lParam) {
    if (IsWinNT())
        return SendDlgItemMessageW(dialog, item, message, wParam, lParam);
    return SendDlgItemMessageA(dialog, item, message, wParam, lParam);
}

// Finds COMCTL32.DLL only if it is already loaded; otherwise the result is null, and it is never
// loaded here.
HMODULE UniGetModuleHandle() {
    if (IsWinNT())
        return GetModuleHandleW(L"COMCTL32.DLL");
    return GetModuleHandleA("COMCTL32.DLL");
}

HBITMAP UniLoadBitmap(const WCHAR* name) {
    if (IsWinNT())
        return LoadBitmapW(ProgramModule(), name);
    NarrowArg narrow(name);
    return LoadBitmapA(ProgramModule(), narrow.Get());
}

LRESULT UniDefWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (IsWinNT())
        return DefWindowProcW(window, message, wParam, lParam);
    return DefWindowProcA(window, message, wParam, lParam);
}

LRESULT UniDefFrameProc(HWND frame, HWND client, UINT message, WPARAM wParam, LPARAM lParam) {
    if (IsWinNT())
        return DefFrameProcW(frame, client, message, wParam, lParam);
    return DefFrameProcA(frame, client, message, wParam, lParam);
}

LRESULT UniDefMDIChildProc(HWND child, UINT message, WPARAM wParam, LPARAM lParam) {
    if (IsWinNT())
        return DefMDIChildProcW(child, message, wParam, lParam);
    return DefMDIChildProcA(child, message, wParam, lParam);
}

DWORD UniGetFileVersionInfoSize(const WCHAR* file, DWORD* handle) {
    if (IsWinNT())
        return GetFileVersionInfoSizeW(file, handle);
    NarrowArg narrow(file);
    return GetFileVersionInfoSizeA(narrow.Get(), handle);
}

BOOL UniGetFileVersionInfo(const WCHAR* file, DWORD handle, DWORD size, void* data) {
    if (IsWinNT())
        return GetFileVersionInfoW(file, handle, size, data);
    NarrowArg narrow(file);
    return GetFileVersionInfoA(narrow.Get(), handle, size, data);
}

BOOL UniVerQueryValue(const void* block, const WCHAR* subBlock, void** buffer, UINT* length) {
    if (IsWinNT())
        return VerQueryValueW(block, subBlock, buffer, length);
    NarrowArg narrow(subBlock);
    return VerQueryValueA(block, narrow.Get(), buffer, length);
}

LONG UniGetWindowLong(HWND window, int index) {
    if (IsWinNT())
        return GetWindowLongW(window, index);
    return GetWindowLongA(window, index);
}

HWND UniCreateStatusWindow(HWND parent) {
    constexpr LONG kStatusStyle = 0x54000103; // child, visible, clip siblings, bottom, no resize
    constexpr UINT kStatusId = 60000;
    if (IsWinNT())
        return CreateStatusWindowW(kStatusStyle, L"", parent, kStatusId);
    return CreateStatusWindowA(kStatusStyle, "", parent, kStatusId);
}

UINT UniDragQueryFile(HDROP drop, UINT index, WCHAR* buffer, UINT count) {
    if (IsWinNT())
        return DragQueryFileW(drop, index, buffer, count);
    if (buffer == nullptr) // asking for the count or a name's length
        return DragQueryFileA(drop, index, nullptr, count);
    // Lengths on the A path are in bytes, and the narrow buffer has as many bytes as the wide
    // buffer has units.
    return WithNarrowBuffer(buffer, static_cast<int>(count), [&](char* narrow) {
        return DragQueryFileA(drop, index, narrow, count);
    });
}

// The new item goes before kExitCommand, read as a command id unless the caller's flags carry
// MF_BYPOSITION.
BOOL UniInsertMenu(HMENU menu, UINT flags, UINT_PTR id, const WCHAR* text) {
    constexpr UINT kExitCommand = 40012; // recent files go just above Exit
    if (IsWinNT())
        return InsertMenuW(menu, kExitCommand, flags, id, text);
    NarrowArg narrow(text);
    return InsertMenuA(menu, kExitCommand, flags, id, narrow.Get());
}

// The menu that UniModifyMenu changes; it must be set before that call.
HMENU ModifyMenuTarget = nullptr;

// Replaces the item at position with a popup of submenu labelled with text.
BOOL UniModifyMenu(UINT position, HMENU submenu, const WCHAR* text) {
    const UINT flags = MF_BYPOSITION | MF_POPUP;
    const UINT_PTR item = reinterpret_cast<UINT_PTR>(submenu);
    if (IsWinNT())
        return ModifyMenuW(ModifyMenuTarget, position, flags, item, text);
    NarrowArg narrow(text);
    return ModifyMenuA(ModifyMenuTarget, position, flags, item, narrow.Get());
}

BOOL UniAppendMenu(HMENU menu, UINT flags, UINT_PTR id, const WCHAR* text) {
    if (IsWinNT())
        return AppendMenuW(menu, flags, id, text);
    NarrowArg narrow(text);
    return AppendMenuA(menu, flags, id, narrow.Get());
}

// buffer must hold kMenuStringUnits units; the A result is counted in bytes.
int UniGetMenuString(HMENU menu, UINT item, WCHAR* buffer, UINT flags) {
    if (IsWinNT())
        return GetMenuStringW(menu, item, buffer, kMenuStringUnits, flags);
    return WithNarrowBuffer(buffer, kMenuStringUnits, [&](char* narrow) {
        return GetMenuStringA(menu, item, narrow, kMenuStringUnits, flags);
    });
}

// Nonzero for a message, 0 for WM_QUIT, and -1 on error.
BOOL UniGetMessage(MSG* message, HWND window, UINT first, UINT last) {
    if (IsWinNT())
        return GetMessageW(message, window, first, last);
    return GetMessageA(message, window, first, last);
}

BOOL UniPeekMessage(MSG* message, HWND window, UINT first, UINT last, UINT remove) {
    if (IsWinNT())
        return PeekMessageW(message, window, first, last, remove);
    return PeekMessageA(message, window, first, last, remove);
}

int UniTranslateAccelerator(HWND window, HACCEL table, MSG* message) {
    if (IsWinNT())
        return TranslateAcceleratorW(window, table, message);
    return TranslateAcceleratorA(window, table, message);
}

LRESULT UniDispatchMessage(const MSG* message) {
    if (IsWinNT())
        return DispatchMessageW(message);
    return DispatchMessageA(message);
}

HICON UniLoadIcon(HINSTANCE module, const WCHAR* name) {
    if (IsWinNT())
        return LoadIconW(module, name);
    NarrowArg narrow(name);
    return LoadIconA(module, narrow.Get());
}

HMENU UniLoadMenu(HINSTANCE module, const WCHAR* name) {
    if (IsWinNT())
        return LoadMenuW(module, name);
    NarrowArg narrow(name);
    return LoadMenuA(module, narrow.Get());
}

// A width and height of zero ask for the resource's own size, unless flags carry LR_DEFAULTSIZE.
HANDLE UniLoadImage(HINSTANCE module, const WCHAR* name, UINT type, UINT flags) {
    if (IsWinNT())
        return LoadImageW(module, name, type, 0, 0, flags);
    NarrowArg narrow(name);
    return LoadImageA(module, narrow.Get(), type, 0, 0, flags);
}

// The table is named by a resource number carried in the pointer, so the A path needs no
// conversion.
HACCEL UniLoadAccelerators() {
    constexpr int kAcceleratorTable = 130;
    if (IsWinNT())
        return LoadAcceleratorsW(ProgramModule(), MAKEINTRESOURCEW(kAcceleratorTable));
    return LoadAcceleratorsA(ProgramModule(), MAKEINTRESOURCEA(kAcceleratorTable));
}

// width is the width of one image; the bitmap is divided into images of that width, and magenta
// pixels become transparent.
HIMAGELIST UniImageListLoadImage(const WCHAR* name, int width) {
    constexpr COLORREF kTransparent = 0xFF00FF; // magenta
    if (IsWinNT())
        return ImageList_LoadImageW(ProgramModule(), name, width, 0, kTransparent, IMAGE_BITMAP, 0);
    NarrowArg narrow(name);
    return ImageList_LoadImageA(ProgramModule(), narrow.Get(), width, 0, kTransparent, IMAGE_BITMAP,
                                0);
}

HMODULE UniLoadLibrary(const WCHAR* fileName) {
    if (IsWinNT())
        return LoadLibraryW(fileName);
    NarrowArg narrow(fileName);
    return LoadLibraryA(narrow.Get());
}

// On the A path the class is copied into a WNDCLASSEXA with narrow names, which the NarrowArg
// copies keep alive until RegisterClassExA returns. The class is then registered with an ANSI
// window procedure.
ATOM UniRegisterClassEx(const WNDCLASSEXW* windowClass) {
    if (IsWinNT())
        return RegisterClassExW(windowClass);
    NarrowArg className(windowClass->lpszClassName);
    NarrowArg menuName(windowClass->lpszMenuName);
    WNDCLASSEXA narrow = {};
    narrow.cbSize = sizeof(narrow);
    narrow.style = windowClass->style;
    narrow.lpfnWndProc = windowClass->lpfnWndProc;
    narrow.cbClsExtra = windowClass->cbClsExtra;
    narrow.cbWndExtra = windowClass->cbWndExtra;
    narrow.hInstance = windowClass->hInstance;
    narrow.hIcon = windowClass->hIcon;
    narrow.hCursor = windowClass->hCursor;
    narrow.hbrBackground = windowClass->hbrBackground;
    narrow.lpszMenuName = menuName.Get();
    narrow.lpszClassName = className.Get();
    narrow.hIconSm = windowClass->hIconSm;
    return RegisterClassExA(&narrow);
}

// parameter reaches WM_NCCREATE and WM_CREATE unchanged on both paths.
HWND UniCreateWindowEx(DWORD exStyle, const WCHAR* className, const WCHAR* windowName, DWORD style,
                       int x, int y, int width, int height, HWND parent, HMENU menu,
                       HINSTANCE instance, void* parameter) {
    if (IsWinNT())
        return CreateWindowExW(exStyle, className, windowName, style, x, y, width, height, parent,
                               menu, instance, parameter);
    NarrowArg narrowClass(className);
    NarrowArg narrowName(windowName);
    return CreateWindowExA(exStyle, narrowClass.Get(), narrowName.Get(), style, x, y, width, height,
                           parent, menu, instance, parameter);
}

// Same as UniCreateWindowEx with no extended style.
HWND UniCreateWindow(const WCHAR* className, const WCHAR* windowName, DWORD style, int x, int y,
                     int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                     void* parameter) {
    return UniCreateWindowEx(0, className, windowName, style, x, y, width, height, parent, menu,
                             instance, parameter);
}

// Always uses the program's own module and an init value of 0, so dialog procedures see 0 in
// WM_INITDIALOG's lParam.
INT_PTR UniDialogBoxParam(const WCHAR* templateName, HWND parent, DLGPROC procedure) {
    if (IsWinNT())
        return DialogBoxParamW(ProgramModule(), templateName, parent, procedure, 0);
    NarrowArg narrow(templateName);
    return DialogBoxParamA(ProgramModule(), narrow.Get(), parent, procedure, 0);
}

HWND UniCreateDialogParam(const WCHAR* templateName, HWND parent, DLGPROC procedure) {
    if (IsWinNT())
        return CreateDialogParamW(ProgramModule(), templateName, parent, procedure, 0);
    NarrowArg narrow(templateName);
    return CreateDialogParamA(ProgramModule(), narrow.Get(), parent, procedure, 0);
}

// The last argument of DdeInitialize is reserved and passed as 0.
UINT UniDdeInitialize(DWORD* instance, PFNCALLBACK callback, DWORD commands) {
    if (IsWinNT())
        return DdeInitializeW(instance, callback, commands, 0);
    return DdeInitializeA(instance, callback, commands, 0);
}

BOOL UniSetDlgItemText(HWND dialog, int item, const WCHAR* text) {
    if (IsWinNT())
        return SetDlgItemTextW(dialog, item, text);
    NarrowArg narrow(text);
    return SetDlgItemTextA(dialog, item, narrow.Get());
}

// The result counts characters copied, in bytes on the A path; a null buffer or non-positive count
// gives 0 there.
UINT UniGetDlgItemText(HWND dialog, int item, WCHAR* buffer, int count) {
    if (IsWinNT())
        return GetDlgItemTextW(dialog, item, buffer, count);
    if (buffer == nullptr || count <= 0)
        return 0;
    return WithNarrowBuffer(
        buffer, count, [&](char* narrow) { return GetDlgItemTextA(dialog, item, narrow, count); });
}

void UniOutputDebugString(const WCHAR* text) {
    if (IsWinNT()) {
        OutputDebugStringW(text);
        return;
    }
    NarrowArg narrow(text);
    OutputDebugStringA(narrow.Get());
}

/*
 * Creates, places, resizes and drags the floating tool windows. Each is described by a ToolWindow
 * record holding its handle, size, alpha, and anchor corner with offsets. Creation builds the
 * window, makes it translucent when SetLayeredWindowAttributes can be found, and then places it.
 * Placing, resizing and dragging all measure the anchor area, hand the arithmetic to
 * ToolWindowPlacePosition, ToolWindowSizedPosition or ComputeToolWindowDrag, and then move the
 * window. The keypad, recognised by the address of KeypadToolWindow (or by its class name at
 * creation), gets a wider margin and sizes measured from its client area.
 */
#include "platform/win32/tool_windows_win32.h"

#include "platform/os_decision.h"
#include "platform/placement.h"
#include "platform/ui_services.h"
#include "platform/win32/dialog_placement_win32.h"
#include "platform/win32/numbered_windows_win32.h"
#include "platform/win32/uni_wrappers.h"

namespace {

constexpr int32_t kTitleUnits = 256;
// The keypad stays further from the area's edge than the other tool windows.
constexpr int32_t kKeypadMargin = 12;
constexpr int32_t kToolMargin = 6;
constexpr int32_t kFrameAllowance = 6; // borders of a tool window around its client area
constexpr WCHAR kKeypadClass[] = L"KanKeypad";

PlaceRect ToPlace(const RECT& r) {
    return {r.left, r.top, r.right, r.bottom};
}

using SetLayeredAttributes = BOOL(WINAPI*)(HWND, COLORREF, BYTE, DWORD);

// SetLayeredWindowAttributes, looked up at run time.
SetLayeredAttributes LayeredAttributes() {
    // A USER32 without this export gives null, and the window is then created opaque.
    HMODULE user = GetModuleHandleW(L"USER32.DLL");
    if (user == nullptr)
        return nullptr;
    return reinterpret_cast<SetLayeredAttributes>(
        reinterpret_cast<void*>(GetProcAddress(user, "SetLayeredWindowAttributes")));
}

bool IsKeypad(const ToolWindow* record) {
    return record == &KeypadToolWindow;
}

void MoveWindowTo(HWND window, PlacePoint p) {
    SetWindowPos(window, nullptr, p.x, p.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

} // namespace

// Gives screen coordinates. If GetWindowRect fails, the area stays zero except for a left edge of
// minus PageListWidth.
RECT ToolWindowAnchorArea() {
    RECT area = {};
    GetWindowRect(MdiClient, &area);
    area.left -= PageListWidth;
    return area;
}

HWND ToolWindow_Create(ToolWindow* record, const WCHAR* className, const WCHAR* title) {
    // The layered call is looked up only on NT 5 or later; on earlier systems the window gets
    // neither WS_EX_LAYERED nor WS_EX_COMPOSITED.
    SetLayeredAttributes layered = IsNT5OrLater ? LayeredAttributes() : nullptr;
    DWORD exStyle = WS_EX_TOOLWINDOW;
    if (layered != nullptr) {
        exStyle |= WS_EX_LAYERED;
        // Composited painting keeps translucent windows from flickering on Windows XP and later.
        if (GetOsVersionCode() >= kOsVersionXPOrLater)
            exStyle |= WS_EX_COMPOSITED;
    }
    DWORD style = WS_OVERLAPPED | WS_CAPTION;
    if (record->systemMenu)
        style |= WS_SYSMENU;
    if (record->sizingBorder)
        style |= WS_THICKFRAME;
    const int caption = GetSystemMetrics(SM_CYSMCAPTION);
    // Created at (0,0) with an estimated outer size: the client size plus kFrameAllowance, plus
    // the small caption's height. For example, a 200×100 record with an 18-pixel caption asks for
    // 206×124. ToolWindow_Place moves the window afterwards.
    HWND window =
        UniCreateWindowEx(exStyle, className, title, style, 0, 0, record->width + kFrameAllowance,
                          record->height + caption + kFrameAllowance, record->owner, nullptr,
                          record->instance, nullptr);
    // The record takes the handle even when it is null, so later calls treat the window as absent.
    record->window = window;
    if (window == nullptr)
        return nullptr;
    if (layered != nullptr)
        layered(window, 0, record->alpha, LWA_ALPHA);
    if (lstrcmpW(className, kKeypadClass) == 0) {
        // The keypad's client area is exactly its layout's size.
        RECT outer = {}, client = {};
        GetWindowRect(window, &outer);
        GetClientRect(window, &client);
        // Outer size is the client size plus the frame as actually measured. For example, an outer
        // width of 206 with a client width of 200 adds 6 to record->width.
        SetWindowPos(window, nullptr, 0, 0,
                     record->width + (outer.right - outer.left) - client.right,
                     record->height + (outer.bottom - outer.top) - client.bottom,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    ToolWindow_Place(record);
    return window;
}

// The title is cut to 255 units plus its terminator. An unknown id gives an empty title, because
// UiLoadString clears the first unit first.
HWND ToolWindow_CreateWithTitleId(ToolWindow* record, const WCHAR* className, int32_t titleId) {
    char16_t title[kTitleUnits];
    UiLoadString(titleId, title, kTitleUnits);
    return ToolWindow_Create(record, className, reinterpret_cast<const WCHAR*>(title));
}

void ToolWindow_Place(ToolWindow* record) {
    if (record->window == nullptr)
        return;
    RECT work = {};
    GetWorkArea(&work);
    int32_t width = record->width;
    // An outer-size estimate used to keep the window inside the work area. A sizing border adds 2
    // pixels each way; otherwise the frame is not counted.
    int32_t height = record->height + GetSystemMetrics(SM_CYSMCAPTION);
    if (record->sizingBorder) {
        width += 2;
        height += 2;
    }
    const int32_t margin = IsKeypad(record) ? kKeypadMargin : kToolMargin;
    PlacePoint p;
    // The window moves only when the helper reports a position; otherwise it stays where it is.
    if (ToolWindowPlacePosition(ToPlace(work), ToPlace(ToolWindowAnchorArea()), record->anchor,
                                record->xOffset, record->yOffset, width, height, margin, p))
        MoveWindowTo(record->window, p);
}

void ToolWindow_SetSize(ToolWindow* record, int32_t width, int32_t height) {
    // For the keypad, the given client size is turned into an outer size using the current frame.
    // Other windows keep the client size and have only the caption added below.
    if (IsKeypad(record) && record->window != nullptr) {
        RECT outer = {}, client = {};
        GetWindowRect(record->window, &outer);
        GetClientRect(record->window, &client);
        width += (outer.right - outer.left) - client.right;
        height += (outer.bottom - outer.top) - client.bottom;
    }
    // The size is stored even when there is no window, so a later creation starts from it.
    record->width = width;
    record->height = height;
    if (record->window == nullptr)
        return;
    const int32_t outerHeight =
        IsKeypad(record) ? height : height + GetSystemMetrics(SM_CYSMCAPTION);
    PlacePoint p;
    RECT current = {};
    GetWindowRect(record->window, &current);
    // When no position comes back, the window keeps its current top-left corner and changes only
    // its size.
    if (!ToolWindowSizedPosition(ToPlace(ToolWindowAnchorArea()), record->anchor, record->xOffset,
                                 record->yOffset, width, outerHeight, p))
        p = {current.left, current.top};
    SetWindowPos(record->window, nullptr, p.x, p.y, width, outerHeight,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    // UpdateWindow paints at once instead of waiting for the message queue.
    Window_Invalidate(record->window);
    UpdateWindow(record->window);
}

void ToolWindow_Drag(ToolWindow* record) {
    if (record->window == nullptr)
        return;
    POINT cursor = {};
    GetCursorPos(&cursor);
    RECT window = {};
    GetWindowRect(record->window, &window);
    // The new place follows from the cursor's travel since ToolWindowDragOrigin, which must have
    // been set when the drag began. The window's current outer size and the anchor area let the
    // helper snap the window and choose its anchor corner.
    const ToolWindowDragStep step = ComputeToolWindowDrag(
        {cursor.x, cursor.y}, {ToolWindowDragOrigin.cursor.x, ToolWindowDragOrigin.cursor.y},
        {ToolWindowDragOrigin.window.x, ToolWindowDragOrigin.window.y}, window.right - window.left,
        window.bottom - window.top, ToPlace(ToolWindowAnchorArea()));
    MoveWindowTo(record->window, step.position);
    // Storing the new anchor and offsets lets later ToolWindow_Place calls keep the dragged
    // position.
    record->anchor = step.anchor;
    record->xOffset = step.xOffset;
    record->yOffset = step.yOffset;
}

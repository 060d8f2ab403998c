/*
 * Positions dialogs and reports screen geometry from the window handles in window_globals.h. The
 * two placement functions gather the frame rectangle or the mouse point and the dialog's client
 * size. The cursor case adds the work area and the small-caption height. Both hand these to the
 * position helpers of placement.h and move the dialog without resizing it. Work areas come from
 * WorkAreaNear, which looks up the multi-monitor functions at run time and falls back to the
 * primary work area. UpdateScreenMetrics writes the drawing screen's size and scales into the
 * shared DrawState.
 */
#include "platform/win32/dialog_placement_win32.h"

#include "platform/placement.h"
#include "platform/win32/draw_state_win32.h"
#include "platform/win32/window_globals.h"

namespace {

using MonitorFromPointFn = HMONITOR(WINAPI*)(POINT, DWORD);
using GetMonitorInfoFn = BOOL(WINAPI*)(HMONITOR, MONITORINFO*);

// The work area of the monitor nearest to point, through the monitor functions looked up at
// run time (systems before Windows 98 and 2000 have none); else the primary work area.
RECT WorkAreaNear(POINT point) {
    RECT area = {};
    // GetModuleHandleW takes no reference, so nothing has to be freed afterwards.
    HMODULE user = GetModuleHandleW(L"USER32.DLL");
    auto fromPoint = user ? reinterpret_cast<MonitorFromPointFn>(
                                reinterpret_cast<void*>(GetProcAddress(user, "MonitorFromPoint")))
                          : nullptr;
    // MONITORINFO carries no text, so the ANSI entry point returns the same data as the wide one.
    auto monitorInfo = user ? reinterpret_cast<GetMonitorInfoFn>(
                                  reinterpret_cast<void*>(GetProcAddress(user, "GetMonitorInfoA")))
                            : nullptr;
    if (fromPoint != nullptr && monitorInfo != nullptr) {
        MONITORINFO info = {};
        info.cbSize = sizeof(info);
        // MONITOR_DEFAULTTONEAREST returns the closest monitor even for a point off every screen.
        HMONITOR monitor = fromPoint(point, MONITOR_DEFAULTTONEAREST);
        if (monitor != nullptr && monitorInfo(monitor, &info))
            return info.rcWork;
    }
    // Used when either function is missing or the lookup fails.
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    return area;
}

// The client area only, without caption or borders.
SIZE ClientSize(HWND window) {
    RECT client = {};
    GetClientRect(window, &client);
    return {client.right - client.left, client.bottom - client.top};
}

void MoveTo(HWND dialog, PlacePoint p) {
    // SWP_NOSIZE and SWP_NOZORDER make SetWindowPos ignore the zero size and the null insert-after
    // window.
    SetWindowPos(dialog, nullptr, p.x, p.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

} // namespace

void PlaceDialogOverFrame(HWND dialog) {
    RECT frame = {};
    GetWindowRect(MainFrame, &frame);
    const SIZE size = ClientSize(dialog);
    MoveTo(dialog, DialogOverFramePosition({frame.left, frame.top, frame.right, frame.bottom},
                                           size.cx, size.cy));
}

void PlaceDialogAtCursor(HWND dialog) {
    POINT cursor = {};
    GetCursorPos(&cursor);
    // The work area of the pointer's monitor bounds the position. SM_CYSMCAPTION is the height of
    // a small caption.
    const RECT work = WorkAreaNear(cursor);
    const SIZE size = ClientSize(dialog);
    MoveTo(dialog, DialogAtCursorPosition({cursor.x, cursor.y}, size.cx, size.cy,
                                          GetSystemMetrics(SM_CYSMCAPTION),
                                          {work.left, work.top, work.right, work.bottom}));
}

// The point used is the centre of the frame rectangle; a frame at (100, 50)-(900, 650) gives (500,
// 350).
void GetWorkArea(RECT* out) {
    RECT frame = {};
    GetWindowRect(MainFrame, &frame);
    *out = WorkAreaNear({(frame.left + frame.right) / 2, (frame.top + frame.bottom) / 2});
}

// Handle values up to 10 count as no scan window, so the MDI client's size is used instead. Always
// returns 0.
int32_t UpdateScreenMetrics() {
    const SIZE size =
        ClientSize(reinterpret_cast<uintptr_t>(ScanWindow) > 10 ? ScanChild : MdiClient);
    DrawState.screenWidth = size.cx;
    DrawState.screenHeight = size.cy;
    DrawState.screenResolution = 90;
    DrawState.unitScaleX = 1;
    DrawState.unitScaleY = 1;
    return 0;
}

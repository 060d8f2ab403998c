#pragma once
// The numbered-window layer: window state in work-area coordinates (y upwards, every document
// point at y 0 or below), scroll bars from a view's extent, redraws under the paint lock, and
// opening and closing the document windows by their variables. A closed variable's number
// (below 10) makes every operation do nothing, except Window_Open, which opens that window.

#include "platform/win32/window_globals.h"

#include <cstdint>

// Bit 16 of WindowState::flags: the window is open and visible.
constexpr int32_t kWindowVisibleFlag = 1 << 16;

// A caller's view of a window: the visible area in window coordinates with y upwards (y0
// negative), the scroll offsets, and the flags.
struct WindowState {
    HWND window; // handle or number
    int32_t x0, y0, x1, y1;
    int32_t scrollX;
    int32_t scrollY; // negated: 0 or negative
    int32_t flags;
};
// A WindowState and the work-area extent (0, -height, width, 0) of a document view.
struct WindowInfo {
    WindowState state;
    int32_t extentX0, extentY0, extentX1, extentY1;
};
struct PointerInfo {
    int32_t x;
    int32_t y; // negated: upwards
    int32_t buttons;
    HWND window;
};
struct FocusRecord {
    HWND window;
    int32_t index;
    int32_t reserved[4];
};

int32_t Window_GetState(HWND window, WindowState* out);
int32_t Window_GetInfo(WindowInfo* block);
int32_t Window_GetInfoByHandle(HWND window, WindowInfo* block);
int32_t Window_GetPointerInfo(PointerInfo* out);
// Takes the window's DC as the current drawing DC (program palette selected), keeps its client
// rectangle in RedrawClientRect and sets *more to 1. The caller holds the paint lock from
// before this call until after Window_EndRedraw.
int32_t Window_BeginRedraw(WindowState* block, BYTE* more);
int32_t Window_EndRedraw(WindowState* block, BYTE* more);
// Stores the extent (0, 0, x1, -y0) of ScanWindow, ScoreWindow or HandwritingWindow.
void Window_SetExtent(HWND window, int32_t y0, int32_t x1);
// Scroll ranges from the extent of ScanWindow or ScoreWindow; the offsets are clamped to the
// new maxima and the contents scrolled by what changed.
void Window_UpdateScrollBars(HWND window);
void Window_Invalidate(HWND window);
int32_t Window_UpdateNow(HWND window);
// Invalidates a work-area rectangle (y upwards, y1 > y0) of an open, visible window; 0 for a
// hidden one.
BOOL Window_ForceRedraw(HWND window, int32_t x0, int32_t y0, int32_t x1, int32_t y1);
void RedrawScanWindows();
// The title of the window's MDI child for the three views, else of the window itself.
void Window_SetTitle(HWND window, const WCHAR* text);
// Opens the window named by *record (a closed view's number opens it; the record receives the
// new view handle), or shows it.
int32_t Window_Open(HWND* record);
int32_t Window_OpenHandle(HWND window);
int32_t Window_Close(HWND window);
int32_t Window_SaveFocus(FocusRecord* out);
void Window_RestoreFocus(const FocusRecord* record);

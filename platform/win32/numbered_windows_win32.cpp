/*
 * Answers window queries and drives redrawing for the program's numbered windows. FillState turns
 * each window's outer size into an area whose y runs upward from -height to 0. It shifts that area
 * by the window's border column and toolbar height and adds the view's scroll offsets, negating y.
 * Window_BeginRedraw and Window_EndRedraw set and clear DrawState.deviceContext around drawing.
 * Window_SetExtent stores a view's content size, and Window_UpdateScrollBars fits the scroll bars
 * to it. Opening and closing map between the view and the MDI child of the three document windows
 * through Documents, and closing stores WindowNumber values in place of the handles.
 */
#include "platform/win32/numbered_windows_win32.h"

#include "platform/placement.h"
#include "platform/win32/draw_state_win32.h"
#include "platform/win32/uni_wrappers.h"

#include <algorithm>

namespace {

// Heights of the child windows' toolbars above their views, and the left border column.
constexpr int32_t kChildToolbarHeight = 26;
// The score toolbar is one pixel taller than the other child toolbars.
constexpr int32_t kScoreToolbarHeight = 27;
constexpr int32_t kBorderColumn = 1;

// The value must be open, must still be a window, and must be showing.
bool IsLiveVisible(HWND window) {
    return IsOpenWindowValue(window) && IsWindow(window) && IsWindowVisible(window);
}

// Fills the visible area, scroll offsets and open flag of block->window's state.
void FillState(HWND window, WindowState* out, bool handwritingScroll) {
    RECT r = {};
    GetWindowRect(window, &r);
    const int32_t width = r.right - r.left;
    const int32_t height = r.bottom - r.top;
    out->x0 = 0;
    // Example: a 400 by 300 window gives x from 0 to 400 and y from -300 to 0. For the score
    // window with a 20-pixel scan strip, x runs from 1 to 401 and y from -253 to 47.
    out->y0 = -height;
    out->x1 = width;
    out->y1 = 0;
    out->scrollX = 0;
    out->scrollY = 0;
    int32_t dx = 0, dy = 0;
    if (window == ScoreWindow) {
        out->x0 = kBorderColumn;
        out->x1 = width + kBorderColumn;
        dy = kScoreToolbarHeight + GetScanStripHeight();
        out->scrollX = ScoreScroll.x;
        out->scrollY = -ScoreScroll.y;
    } else if (window == ScanStripWindow) {
        dx = kBorderColumn;
        out->scrollX = ScoreScroll.x;
    } else if (window == PageListWindow) {
        dx = kBorderColumn;
    } else if (window == ScanWindow) {
        dx = kBorderColumn;
        dy = kChildToolbarHeight;
        out->scrollX = ScanScroll.x;
        out->scrollY = -ScanScroll.y;
    } else if (window == HandwritingWindow) {
        dx = kBorderColumn;
        dy = HandwritingFullScreen ? 0 : kChildToolbarHeight;
        // Only Window_GetState asks for the handwriting scroll; the other callers leave it at
        // zero.
        if (handwritingScroll) {
            out->scrollX = HandwritingScroll.x;
            out->scrollY = -HandwritingScroll.y;
        }
    }
    out->x0 += dx;
    out->x1 += dx;
    out->y0 += dy;
    out->y1 += dy;
    // Only the visible bit changes; the other flag bits are kept.
    if (IsWindowVisible(window))
        out->flags |= kWindowVisibleFlag;
    else
        out->flags &= ~kWindowVisibleFlag;
}

// Only these three views have a content extent; any other window gives null.
RECT* ExtentOf(HWND window) {
    if (window == ScoreWindow)
        return &ScoreExtent;
    if (window == ScanWindow)
        return &ScanExtent;
    if (window == HandwritingWindow)
        return &HandwritingExtent;
    return nullptr;
}

// One scroll bar: clamps the offset to the new maximum and scrolls by the change.
void UpdateScrollBar(HWND window, int bar, int32_t range, int32_t page, int32_t maximum,
                     int32_t& offset, int32_t& storedMaximum) {
    const int32_t old = offset;
    // Content smaller than the view gives a maximum of 0, so the offset is pulled back to 0.
    storedMaximum = std::max(0, maximum);
    offset = std::min(old, storedMaximum);
    SCROLLINFO info = {};
    info.cbSize = sizeof(info);
    info.fMask = SIF_RANGE | SIF_PAGE;
    info.nMin = 0;
    info.nMax = range;
    info.nPage = static_cast<UINT>(page);
    // The range and page are set without redrawing; the position call that follows redraws the bar
    // once.
    SetScrollInfo(window, bar, &info, FALSE);
    info.fMask = SIF_POS;
    info.nPos = offset;
    SetScrollInfo(window, bar, &info, TRUE);
    // Scrolls the window by the amount the offset was clamped. For example, an offset of 500 with
    // a new maximum of 300 moves the content by 200.
    if (offset != old) {
        if (bar == SB_VERT)
            ScrollWindow(window, 0, old - offset, nullptr, nullptr);
        else
            ScrollWindow(window, old - offset, 0, nullptr, nullptr);
    }
}

// The view of a document window given either its view or its MDI child.
struct DocumentWindows {
    HWND* view;
    HWND* child;
    HWND* toolbar;
    uintptr_t number;
    void (*create)();
};
// Index 0 is the score, 1 the scan, and any other index the handwriting window.
DocumentWindows Documents(int index) {
    switch (index) {
    case 0:
        return {&ScoreWindow, &ScoreChild, &ScoreToolbar, kScoreWindowNumber, CreateScoreWindow};
    case 1:
        return {&ScanWindow, &ScanChild, &ScanToolbar, kScanWindowNumber, CreateScannedWindow};
    default:
        return {&HandwritingWindow, &HandwritingChild, &HandwritingToolbar,
                kHandwritingWindowNumber, CreateHandwritingWindow};
    }
}

void DestroyToolWindow(ToolWindow& tool) {
    if (tool.window != nullptr && IsWindow(tool.window))
        DestroyWindow(tool.window);
    tool.window = nullptr;
}

} // namespace

// For a value that is not open, only the visible flag is cleared; the function always returns 0.
int32_t Window_GetState(HWND window, WindowState* out) {
    if (!IsOpenWindowValue(window)) {
        out->flags &= ~kWindowVisibleFlag;
        return 0;
    }
    FillState(window, out, true);
    return 0;
}

int32_t Window_GetInfo(WindowInfo* block) {
    HWND window = block->state.window;
    block->extentX0 = block->extentY0 = block->extentX1 = block->extentY1 = 0;
    if (!IsOpenWindowValue(window)) {
        block->state.flags &= ~kWindowVisibleFlag;
        return 0;
    }
    FillState(window, &block->state, false);
    if (const RECT* extent = ExtentOf(window)) {
        // An extent of 800 by 1200 gives extentY0 -1200 and extentX1 800, while extentX0 and
        // extentY1 stay 0.
        block->extentY0 = -(extent->bottom - extent->top);
        block->extentX1 = extent->right - extent->left;
    }
    return 0;
}

int32_t Window_GetInfoByHandle(HWND window, WindowInfo* block) {
    block->state.window = window;
    return Window_GetInfo(block);
}

int32_t Window_GetPointerInfo(PointerInfo* out) {
    out->x = LastMouseMove.x;
    // The y is negated to match the upward y of the window areas.
    out->y = -LastMouseMove.y;
    out->window = LastMouseMove.window;
    return 0;
}

int32_t Window_BeginRedraw(WindowState* block, BYTE* more) {
    HWND window = block->window;
    if (!IsOpenWindowValue(window))
        return 0;
    // Primitives draw on this DC until Window_EndRedraw releases it.
    DrawState.deviceContext = GetDC(window);
    if (ProgramPalette != nullptr) {
        SelectPalette(DrawState.deviceContext, ProgramPalette, FALSE);
        RealizePalette(DrawState.deviceContext);
    }
    GetClientRect(window, &RedrawClientRect);
    // A more value of 1 tells the caller to draw, and Window_EndRedraw sets it to 0.
    FillState(window, block, false);
    *more = 1;
    return 0;
}

int32_t Window_EndRedraw(WindowState* block, BYTE* more) {
    if (DrawState.deviceContext != nullptr)
        ReleaseDC(block->window, DrawState.deviceContext);
    // A released DC must not be drawn on again.
    DrawState.deviceContext = nullptr;
    *more = 0;
    return 0;
}

void Window_SetExtent(HWND window, int32_t y0, int32_t x1) {
    if (!IsOpenWindowValue(window))
        return;
    RECT* extent = ExtentOf(window);
    if (extent == nullptr)
        return;
    *extent = {0, 0, x1, -y0};
    Window_UpdateScrollBars(window);
}

void Window_UpdateScrollBars(HWND window) {
    if (!IsOpenWindowValue(window))
        return;
    ViewScroll* scroll = window == ScanWindow    ? &ScanScroll
                         : window == ScoreWindow ? &ScoreScroll
                                                 : nullptr;
    // Only the scan and score views have scroll bars.
    if (scroll == nullptr)
        return;
    const RECT& extent = *ExtentOf(window);
    const int32_t w = extent.right - extent.left;
    const int32_t h = extent.bottom - extent.top;
    RECT client = {}, outer = {};
    GetClientRect(window, &client);
    GetWindowRect(window, &outer);
    const int32_t cw = client.right - client.left;
    const int32_t ch = client.bottom - client.top;
    const ScrollRanges ranges = ComputeScrollRanges(w, h, cw, ch);
    // The maximum is the content size minus the client size: content 1200 high in a client 400
    // high allows a vertical offset of 800.
    UpdateScrollBar(window, SB_VERT, ranges.vertical, outer.bottom - outer.top, h - ch, scroll->y,
                    scroll->maxY);
    UpdateScrollBar(window, SB_HORZ, ranges.horizontal, outer.right - outer.left, w - cw, scroll->x,
                    scroll->maxX);
}

void Window_Invalidate(HWND window) {
    if (IsLiveVisible(window))
        InvalidateRect(window, nullptr, FALSE);
}

int32_t Window_UpdateNow(HWND window) {
    if (!IsLiveVisible(window))
        return 0;
    Window_Invalidate(window);
    // UpdateWindow paints at once while the paint lock is held, so drawing on other threads waits
    // until it finishes.
    DrawMutexHold hold;
    UpdateWindow(window);
    return 0;
}

BOOL Window_ForceRedraw(HWND window, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    if (!IsLiveVisible(window))
        return 0;
    // The score window always repaints whole, whatever rectangle is given.
    if (window == ScoreWindow) {
        Window_Invalidate(window);
        return TRUE;
    }
    // Flips the rectangle into downward client y before shifting it by the window's scroll, border
    // and toolbar.
    RECT r = {x0, -y1, x1, -y0};
    auto shift = [&r](int32_t dx, int32_t dy) { OffsetRect(&r, dx, dy); };
    if (window == ScanStripWindow)
        shift(-ScoreScroll.x + kBorderColumn, 0);
    else if (window == ScanWindow)
        shift(-ScanScroll.x + kBorderColumn, -ScanScroll.y - kChildToolbarHeight);
    else if (window == HandwritingWindow)
        shift(kBorderColumn, HandwritingFullScreen ? 0 : -kChildToolbarHeight);
    else if (window == PageListWindow)
        shift(kBorderColumn, 0);
    return InvalidateRect(window, &r, FALSE);
}

void RedrawScanWindows() {
    for (HWND window : {FrameToolbar, PageListWindow, ScanWindow, ScanToolbar, ScanChild})
        Window_UpdateNow(window);
}

void Window_SetTitle(HWND window, const WCHAR* text) {
    if (!IsOpenWindowValue(window))
        return;
    HWND target = window;
    // A document view's title goes on its MDI child instead.
    for (int i = 0; i < 3; ++i)
        if (window == *Documents(i).view)
            target = *Documents(i).child;
    UniSetWindowText(target, text);
}

int32_t Window_Open(HWND* record) {
    HWND value = *record;
    if (value == nullptr)
        return 0;
    bool document = false;
    for (int i = 0; i < 3; ++i) {
        DocumentWindows d = Documents(i);
        if (value == *d.view || value == *d.child) {
            // A document window is made by its create function, and the record then holds the
            // view's handle.
            d.create();
            *record = *d.view;
            document = true;
            break;
        }
    }
    if (!document && IsOpenWindowValue(value))
        ShowWindow(value, SW_SHOWNORMAL);
    // Runs for the resulting handle; windows without scroll bars return at once.
    Window_UpdateScrollBars(*record);
    return 0;
}

int32_t Window_OpenHandle(HWND window) {
    // Works on a copy, so the caller never sees the handle that Window_Open substituted.
    return Window_Open(&window);
}

int32_t Window_Close(HWND window) {
    if (!IsOpenWindowValue(window))
        return 0;
    for (int i = 0; i < 3; ++i) {
        DocumentWindows d = Documents(i);
        if (window != *d.view && window != *d.child)
            continue;
        // A child that is already closed makes this a no-op.
        if (!IsOpenWindowValue(*d.child))
            return 0;
        // Closing the score also destroys its three tool windows and, after the MDI child goes,
        // clears the scan strip.
        if (i == 0) {
            DestroyToolWindow(DetailToolWindow);
            DestroyToolWindow(RhythmErrorToolWindow);
            DestroyToolWindow(KeypadToolWindow);
        }
        UniSendMessage(MdiClient, WM_MDIDESTROY, reinterpret_cast<WPARAM>(*d.child), 0);
        *d.child = WindowNumber(d.number);
        *d.view = WindowNumber(d.number);
        *d.toolbar = nullptr;
        if (i == 0)
            ScanStripWindow = nullptr;
        return 0;
    }
    return 0;
}

int32_t Window_SaveFocus(FocusRecord* out) {
    *out = {GetFocus(), -1, {0, 0, 0, 0}};
    return 0;
}

void Window_RestoreFocus(const FocusRecord* record) {
    SetFocus(record->window);
}

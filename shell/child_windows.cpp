// The window procedures of the document windows and of the score window's tool windows and
// small controls. They mostly route: painting to the views' painters, keys and mouse events
// through view_routing.cpp to the pane that owns the window.

#include "shell/child_windows.h"

#include <windowsx.h>

#include "pages/page_table.h"
#include "platform/claimed_events.h"
#include "platform/drag_capture.h"
#include "platform/settings_groups.h"
#include "platform/win32/draw_state_win32.h"
#include "platform/win32/numbered_windows_win32.h"
#include "platform/win32/uni_wrappers.h"
#include "platform/win32/view_helpers_win32.h"
#include "shell/frame_window.h"
#include "shell/palette_paint.h"
#include "shell/pending_services.h"
#include "shell/resource.h"
#include "shell/shell_state.h"

#include <algorithm>
#include <initializer_list>

namespace {

constexpr int32_t kScrollLinePixels = 16;
constexpr int32_t kWheelStepPixels = 48;
// Ctrl and the wheel zoom out when the wheel turns towards the user, in by the inverse step.
constexpr double kWheelZoomOut = 0.75;
constexpr double kWheelZoomIn = 4.0 / 3.0;
// A second button pressed this soon after the first makes the two one both-buttons press.
constexpr DWORD kBothButtonsMs = 50;
// A preview-mode window may be sized this much beyond the screen in both directions.
constexpr LONG kPreviewTrackingAllowance = 256;
// The score view's private scroll code: take the scroll bar's current position.
constexpr int kScrollToBarPosition = 0x8000;
// The autosave timer of the score view.
constexpr UINT_PTR kAutoSaveTimer = 0;
// Mouse messages that pen and touch input produce carry this signature.
constexpr LPARAM kPenSignatureMask = 0xFFFFFF00;
constexpr LPARAM kPenSignature = 0xFF515700;
constexpr LPARAM kPenTouchBit = 0x80;

bool IsMdiChild(HWND window) {
    return (GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_MDICHILD) != 0;
}

LRESULT DefaultProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return IsMdiChild(window) ? UniDefMDIChildProc(window, message, wParam, lParam)
                              : UniDefWindowProc(window, message, wParam, lParam);
}

void PaintView(HWND window) {
    PalettePaint paint(window);
    HDC oldContext = DrawState.deviceContext;
    DrawState.deviceContext = paint.dc();
    PaintViews(window, paint.dc());
    DrawState.deviceContext = oldContext;
}

ViewScroll* ScrollOf(HWND window) {
    if (window == ScoreWindow)
        return &ScoreScroll;
    if (window == ScanWindow)
        return &ScanScroll;
    if (window == HandwritingWindow)
        return &HandwritingScroll;
    return nullptr;
}

// A scroll message of a view: the new offset, clamped to the extent, stored and set on the
// bar. useScrollWindow moves the contents instead of repainting them (the scanned page).
void ScrollView(HWND window, int bar, int code, bool repaint, bool useScrollWindow) {
    SCROLLINFO info = {};
    info.cbSize = sizeof info;
    info.fMask = SIF_ALL;
    GetScrollInfo(window, bar, &info);
    RECT client;
    GetClientRect(window, &client);
    const int32_t page = std::max<int32_t>(1, bar == SB_HORZ ? client.right : client.bottom);
    const int32_t extent = std::max<int32_t>(0, info.nMax - static_cast<int32_t>(info.nPage) + 1);
    int32_t position = info.nPos;
    switch (code) {
    case SB_LINEUP:
        position -= kScrollLinePixels;
        break;
    case SB_LINEDOWN:
        position += kScrollLinePixels;
        break;
    case SB_PAGEUP:
        position -= page;
        break;
    case SB_PAGEDOWN:
        position += page;
        break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
        position = info.nTrackPos;
        break;
    case SB_TOP:
        position = 0;
        break;
    case SB_BOTTOM:
        position = extent;
        break;
    case kScrollToBarPosition:
        break;
    default:
        return;
    }
    position = std::clamp(position, 0, extent);
    const int32_t step = position - info.nPos;
    if (ViewScroll* scroll = ScrollOf(window))
        (bar == SB_HORZ ? scroll->x : scroll->y) = position;
    SetScrollPos(window, bar, position, TRUE);
    if (useScrollWindow) {
        if (step != 0)
            ScrollWindow(window, bar == SB_HORZ ? -step : 0, bar == SB_VERT ? -step : 0, nullptr,
                         nullptr);
    } else {
        InvalidateRect(window, nullptr, FALSE);
    }
    if (repaint)
        UpdateWindow(window);
}

// The old mouse drivers' wheel message carries the wheel's turn in the low word of wParam; it
// is handled as WM_MOUSEWHEEL.
void NormaliseWheelMessage(UINT& message, WPARAM& wParam) {
    if (MouseWheelRollMessage != 0 && message == MouseWheelRollMessage) {
        message = WM_MOUSEWHEEL;
        wParam <<= 16;
    }
}

// The mouse wheel: a turn away from the user scrolls up. With Ctrl it zooms the active view.
// Returns the bar that was scrolled, or -1.
int WheelView(HWND window, WPARAM wParam, bool useScrollWindow) {
    const int32_t delta = GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA * -kWheelStepPixels;
    if (delta == 0)
        return -1;
    if ((GET_KEYSTATE_WPARAM(wParam) & MK_CONTROL) != 0) {
        HWND active = nullptr;
        ZoomActiveView(&active, delta > 0 ? kWheelZoomOut : kWheelZoomIn);
        return -1;
    }
    SCROLLINFO info = {};
    info.cbSize = sizeof info;
    info.fMask = SIF_RANGE | SIF_PAGE;
    GetScrollInfo(window, SB_VERT, &info);
    const bool horizontal =
        (GET_KEYSTATE_WPARAM(wParam) & MK_SHIFT) != 0 || info.nMax <= static_cast<int>(info.nPage);
    const int bar = horizontal ? SB_HORZ : SB_VERT;
    const int position = GetScrollPos(window, bar) + delta;
    SetScrollPos(window, bar, std::max(0, position), FALSE);
    ScrollView(window, bar, kScrollToBarPosition, true, useScrollWindow);
    return bar;
}

// The button code of a mouse message (before the both-buttons test).
int32_t ButtonCode(UINT message, WPARAM wParam) {
    const bool alt = GetKeyState(VK_MENU) < 0;
    switch (message) {
    case WM_LBUTTONDOWN:
        return alt ? kButtonLeftAlt : kButtonLeft;
    case WM_LBUTTONDBLCLK:
        return alt ? kButtonDoubleAlt : kButtonDouble;
    case WM_RBUTTONDOWN:
        return (alt ? kButtonLeftAlt : kButtonLeft) | kButtonRightBit;
    case WM_RBUTTONDBLCLK:
        return (alt ? kButtonDoubleAlt : kButtonDouble) | kButtonRightBit;
    default:
        (void)wParam;
        return 0;
    }
}

// Both buttons: the press came while the other button was down, or the other button followed
// within 50 ms. That second press is taken off the queue, so the two make one event.
bool BothButtonsPressed(HWND view, UINT message, WPARAM wParam) {
    const bool left = message == WM_LBUTTONDOWN;
    if ((wParam & (left ? MK_RBUTTON : MK_LBUTTON)) != 0)
        return true;
    Sleep(kBothButtonsMs);
    const UINT other = left ? WM_RBUTTONDOWN : WM_LBUTTONDOWN;
    // A filtered peek also yields WM_QUIT, which must stay queued for the main loop.
    MSG pending;
    if (!PeekMessageW(&pending, view, other, other, PM_NOREMOVE) || pending.message != other)
        return false;
    PeekMessageW(&pending, view, other, other, PM_REMOVE);
    return true;
}

void SendViewEvent(HWND window, LPARAM lParam, int32_t buttons) {
    if (ViewEventsSuspended)
        return;
    ViewEvent event = {0, GET_X_LPARAM(lParam), -GET_Y_LPARAM(lParam), buttons, window};
    HandleViewEvent(event);
}

void RememberMouse(HWND window, LPARAM lParam) {
    LastMouseMove = {static_cast<int16_t>(GET_X_LPARAM(lParam)),
                     static_cast<int16_t>(GET_Y_LPARAM(lParam)), window};
}

// A key pressed in a view, as a program key code for the pane that owns it; true when used.
bool RouteViewKey(HWND window, WPARAM virtualKey) {
    const KeyPress key = {window, TranslateKeyCode(static_cast<int32_t>(virtualKey))};
    return !ViewEventsSuspended && RouteKeyPress(key);
}

// The document menu a child brings with it, and its Window popup.
void SetDocumentMenu(HWND child, HMENU menu, HMENU windowPopup, LPARAM lParam) {
    const bool activated = reinterpret_cast<HWND>(lParam) == child;
    if (MdiClient == nullptr)
        return;
    SendMessageW(MdiClient, WM_MDISETMENU,
                 reinterpret_cast<WPARAM>(activated ? menu : ShellMenus.noDocument),
                 reinterpret_cast<LPARAM>(activated ? windowPopup : nullptr));
    DrawMenuBar(MainFrame);
}

void ShowScoreToolWindows(bool show) {
    const bool preview = InPreviewMode();
    const bool original = CurrentPageHasOriginalImage();
    const struct {
        HWND window;
        bool on;
    } tools[] = {
        {KeypadToolWindow.window, show && !preview && GlobalSettings.viewPalette},
        {DetailToolWindow.window, show && !preview && GlobalSettings.viewFullDetail && original},
        {RhythmErrorToolWindow.window,
         show && !preview && GlobalSettings.viewRhythmErrors && original}};
    for (const auto& tool : tools) {
        if (tool.window != nullptr)
            ShowWindow(tool.window, tool.on ? SW_SHOWNA : SW_HIDE);
    }
}

// The handling the three document procedures share; true when the message was handled, with
// its result.
bool SharedDocumentMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                           bool useScrollWindow, LRESULT& result) {
    result = 0;
    switch (message) {
    case WM_PAINT:
        if (IsMdiChild(window))
            return false;
        PaintView(window);
        return true;
    case WM_HSCROLL:
    case WM_VSCROLL: {
        const int code = LOWORD(wParam);
        const bool repaint = code != kScrollToBarPosition || lParam != 0;
        ScrollView(window, message == WM_HSCROLL ? SB_HORZ : SB_VERT, code, repaint,
                   useScrollWindow);
        return true;
    }
    case WM_MOUSEWHEEL:
        WheelView(window, wParam, useScrollWindow);
        return true;
    case WM_KEYDOWN:
        return RouteViewKey(window, wParam);
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
        RememberMouse(window, lParam);
        if (message == WM_LBUTTONDOWN)
            ArmDrag(reinterpret_cast<DragWindow>(window), GET_X_LPARAM(lParam),
                    GET_Y_LPARAM(lParam), WM_LBUTTONDOWN);
        SendViewEvent(window, lParam, ButtonCode(message, wParam));
        return true;
    case WM_LBUTTONUP:
        EndDrag(reinterpret_cast<DragWindow>(window));
        return true;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_MBUTTONDBLCLK:
        return true;
    case WM_MOUSEMOVE:
        TrackWindowUnderMouse(window);
        RememberMouse(window, lParam);
        TrackPageListMouse(window);
        DragMouseMove(reinterpret_cast<DragWindow>(window), GET_X_LPARAM(lParam),
                      GET_Y_LPARAM(lParam));
        return true;
    case WM_NCMOUSEMOVE:
        EndWindowHover();
        return false;
    case WM_TIMER:
        if (wParam == static_cast<WPARAM>(kDragTimerId))
            DragTimerTick(reinterpret_cast<DragWindow>(window));
        DispatchClaimedEvents(reinterpret_cast<EventWindow>(window),
                              reinterpret_cast<EventWindow>(LastMouseMove.window));
        return true;
    case WM_QUERYNEWPALETTE:
        result = RealiseProgramPalette(window);
        return true;
    case WM_PALETTECHANGED:
        if (reinterpret_cast<HWND>(wParam) == window)
            return false;
        result = RealiseProgramPalette(window);
        return true;
    default:
        return false;
    }
}

// The child's client area below its toolbar goes to the view.
void SizeDocumentView(HWND child, HWND toolbar, HWND view, int32_t stripHeight) {
    RECT client;
    GetClientRect(child, &client);
    if (toolbar != nullptr)
        MoveWindow(toolbar, 0, 0, client.right, kChildToolbarHeight, TRUE);
    if (IsOpenWindowValue(view))
        MoveWindow(view, -1, kChildToolbarHeight + stripHeight, client.right + 1,
                   std::max<int32_t>(0, client.bottom - kChildToolbarHeight - stripHeight), TRUE);
}

int32_t ScoreStripHeight(HWND child) {
    const int32_t strip = GetScanStripHeight();
    if (strip <= 0)
        return 0;
    RECT client;
    GetClientRect(child, &client);
    return std::min<int32_t>((client.bottom - kChildToolbarHeight) / 2, strip);
}

void ResetScoreWindowVariables() {
    ScoreChild = ScoreWindow = WindowNumber(kScoreWindowNumber);
    ScoreToolbar = nullptr;
    ScanStripWindow = nullptr;
    PageNumberEdit = nullptr;
    PageCountLabel = nullptr;
}

void DestroyScoreToolWindows() {
    // Where the user dragged the tool windows goes back to the settings, so that they come
    // back there with the next score window and the next session.
    GlobalSettingsRecord& g = GlobalSettings;
    g.detailXOffset = DetailToolWindow.xOffset;
    g.detailYOffset = DetailToolWindow.yOffset;
    g.detailAnchor = DetailToolWindow.anchor;
    g.rhythmErrorsXOffset = RhythmErrorToolWindow.xOffset;
    g.rhythmErrorsYOffset = RhythmErrorToolWindow.yOffset;
    g.rhythmErrorsAnchor = RhythmErrorToolWindow.anchor;
    g.paletteXOffset = KeypadToolWindow.xOffset;
    g.paletteYOffset = KeypadToolWindow.yOffset;
    g.paletteAnchor = KeypadToolWindow.anchor;
    for (ToolWindow* tool : {&DetailToolWindow, &RhythmErrorToolWindow, &KeypadToolWindow}) {
        if (tool->window != nullptr)
            DestroyWindow(tool->window);
        tool->window = nullptr;
    }
}

void ResetScanWindowVariables() {
    ScanChild = ScanWindow = WindowNumber(kScanWindowNumber);
    ScanToolbar = nullptr;
}

void ResetHandwritingWindowVariables() {
    HandwritingChild = HandwritingWindow = WindowNumber(kHandwritingWindowNumber);
    HandwritingToolbar = nullptr;
}

// The close and end-session question of the score window; false keeps it open.
bool AskToCloseScore() {
    if (!CloseScore(0, true, true))
        return false;
    StopScorePlayback();
    return true;
}

// A page step of the score view that cannot scroll any further turns the score page: up at the
// top shows the previous page from its bottom, down at the bottom the next from its top.
bool TurnScorePage(HWND view, int code) {
    if (code != SB_PAGEUP && code != SB_PAGEDOWN)
        return false;
    SCROLLINFO info = {};
    info.cbSize = sizeof info;
    info.fMask = SIF_ALL;
    GetScrollInfo(view, SB_VERT, &info);
    const int32_t extent = std::max<int32_t>(0, info.nMax - static_cast<int32_t>(info.nPage) + 1);
    const bool up = code == SB_PAGEUP;
    if (up ? info.nPos > 0 || CurrentScorePage <= 1
           : info.nPos < extent || CurrentScorePage >= ScorePageCount)
        return false;
    Window_Close(ScanChild);
    ShowPage(CurrentScorePage + (up ? -1 : 1), false, false);
    UpdatePageCounters();
    SendMessageW(view, WM_VSCROLL, up ? SB_BOTTOM : SB_TOP, 0);
    return true;
}

// The tool windows' toggles, flipped by their close boxes.
void ToggleToolWindow(HWND window) {
    const bool detail = window == DetailToolWindow.window;
    bool& setting = detail ? GlobalSettings.viewFullDetail : GlobalSettings.viewRhythmErrors;
    setting = !setting;
    CheckMenuItem(ShellMenus.score, detail ? CMD_FULL_DETAIL : CMD_RHYTHM_CORRECTOR,
                  MF_BYCOMMAND | (setting ? MF_CHECKED : MF_UNCHECKED));
    ShowWindow(window, setting ? SW_SHOWNA : SW_HIDE);
}

bool ScanWindowClosing() {
    ResetScanWindowVariables();
    return true;
}

bool HandwritingWindowClosing() {
    SaveHandwritingUiState(false, true, 0);
    ResetHandwritingScore(false);
    ResetHandwritingWindowVariables();
    return true;
}

void DestroyScoreWindow() {
    DestroyScoreToolWindows();
    ResetScoreWindowVariables();
}

// The handwriting window hides the score's tool windows while it is the active document.
void HideScoreToolWindowsWhenActive(bool active) {
    if (active)
        ShowScoreToolWindows(false);
}

// What sets the three document windows apart in the close, destroy, command and activation
// handling they share.
struct DocumentWindow {
    HWND* child;                      // the MDI child's window variable
    HMENU ShellMenuSet::*menu;        // the document menu the child brings
    HMENU ShellMenuSet::*windowPopup; // and that menu's Window popup
    bool (*close)();                  // the close question and what closing leaves behind;
                                      // false keeps the window open
    bool closesItself;                // WM_CLOSE closes through Window_Close, not the MDI default
    void (*destroyed)();              // the window variables back to the closed window's number
    void (*activated)(bool active);   // the score's tool windows as the child (de)activates
    bool commandsToFrame;             // the window's commands are the frame's
};

const DocumentWindow kScoreDocument = {
    &ScoreChild, &ShellMenuSet::score, &ShellMenuSet::scoreWindow, AskToCloseScore,
    true,        DestroyScoreWindow,   ShowScoreToolWindows,       true};
const DocumentWindow kScanDocument = {&ScanChild,
                                      &ShellMenuSet::scanned,
                                      &ShellMenuSet::scannedWindow,
                                      ScanWindowClosing,
                                      false,
                                      ResetScanWindowVariables,
                                      nullptr,
                                      true};
// The handwriting area handles its own commands.
const DocumentWindow kHandwritingDocument = {&HandwritingChild,
                                             &ShellMenuSet::handwriting,
                                             &ShellMenuSet::handwritingWindow,
                                             HandwritingWindowClosing,
                                             false,
                                             ResetHandwritingWindowVariables,
                                             HideScoreToolWindowsWhenActive,
                                             false};

// The close, end-session, destroy, command and activation handling of a document window; true
// when the message was handled, with its result.
bool DocumentMessage(const DocumentWindow& document, HWND window, UINT message, WPARAM wParam,
                     LPARAM lParam, LRESULT& result) {
    const bool child = IsMdiChild(window);
    result = 0;
    switch (message) {
    case WM_CLOSE:
        if (!child)
            return false;
        if (!document.close())
            return true;
        if (!document.closesItself)
            return false;
        Window_Close(*document.child);
        return true;
    case WM_QUERYENDSESSION:
        if (!child)
            return false;
        result = document.close() ? 1 : 0;
        return true;
    case WM_DESTROY:
        if (child)
            document.destroyed();
        return false;
    case WM_COMMAND:
        if (document.commandsToFrame)
            result = SendMessageW(MainFrame, message, wParam, lParam);
        return true;
    case WM_MDIACTIVATE:
        if (!child)
            return false;
        SetDocumentMenu(window, ShellMenus.*document.menu, ShellMenus.*document.windowPopup,
                        lParam);
        if (document.activated != nullptr)
            document.activated(reinterpret_cast<HWND>(lParam) == window);
        return true;
    default:
        return false;
    }
}

} // namespace

LRESULT CALLBACK OutputWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // The MDI child is told of its activation while it is being created, before the window
    // variable holds it.
    const bool child = IsMdiChild(window);
    NormaliseWheelMessage(message, wParam);
    switch (message) {
    case WM_SIZE:
        if (child && !InPreviewMode()) {
            const int32_t strip = ScoreStripHeight(window);
            SizeDocumentView(window, ScoreToolbar, ScoreWindow, strip);
            if (ScanStripWindow != nullptr) {
                RECT client;
                GetClientRect(window, &client);
                MoveWindow(ScanStripWindow, -1, kChildToolbarHeight, client.right + 1, strip, TRUE);
            }
            LayoutOutputWindow(true, false);
            Window_UpdateScrollBars(ScoreWindow);
        }
        if (InPreviewMode() && window == ScoreFullScreenPopup)
            return 0;
        break;
    case WM_MOVE:
        if (InPreviewMode() && window == ScoreFullScreenPopup)
            return 0;
        break;
    case WM_GETMINMAXINFO:
        if (InPreviewMode()) {
            auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
            info->ptMaxTrackSize.x += kPreviewTrackingAllowance;
            info->ptMaxTrackSize.y += kPreviewTrackingAllowance;
            return 0;
        }
        break;
    case WM_NOTIFY:
        if (ScoreToolbar != nullptr)
            return SendMessageW(ScoreToolbar, message, wParam, lParam);
        break;
    case WM_SYSKEYDOWN:
        // Alt with a key is an editing key of the score view too.
        if (RouteViewKey(window, wParam))
            return 0;
        break;
    case WM_SYSCHAR:
        if (wParam == '0' || wParam == '1' || wParam == '2')
            return 0;
        break;
    case WM_VSCROLL:
        if (window == ScoreWindow && TurnScorePage(window, LOWORD(wParam)))
            return 0;
        break;
    case WM_HSCROLL:
        // The original-image strip scrolls with the score view.
        if (window == ScoreWindow && ScanStripWindow != nullptr)
            InvalidateRect(ScanStripWindow, nullptr, FALSE);
        break;
    case WM_MOUSEWHEEL:
        if (window != ScoreWindow)
            break;
        if (WheelView(window, wParam, false) == SB_HORZ && ScanStripWindow != nullptr)
            InvalidateRect(ScanStripWindow, nullptr, FALSE);
        return 0;
    case WM_TIMER:
        if (window == ScoreWindow && wParam == kAutoSaveTimer) {
            AutoSaveBackup(false);
            return 0;
        }
        break;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
        if (window == ScoreWindow) {
            SetFocus(ScoreWindow);
            const bool both = BothButtonsPressed(window, message, wParam);
            RememberMouse(window, lParam);
            if (message == WM_LBUTTONDOWN || both)
                ArmDrag(reinterpret_cast<DragWindow>(window), GET_X_LPARAM(lParam),
                        GET_Y_LPARAM(lParam), WM_LBUTTONDOWN);
            SendViewEvent(window, lParam, both ? kButtonLeftAlt : ButtonCode(message, wParam));
            return 0;
        }
        break;
    default:
        break;
    }
    LRESULT result = 0;
    if (DocumentMessage(kScoreDocument, window, message, wParam, lParam, result) ||
        SharedDocumentMessage(window, message, wParam, lParam, false, result))
        return result;
    return DefaultProcedure(window, message, wParam, lParam);
}

LRESULT CALLBACK ScannedWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    const bool child = IsMdiChild(window);
    NormaliseWheelMessage(message, wParam);
    switch (message) {
    case WM_PAINT:
        // Without a page to show and outside a scan the window has nothing to show: it closes.
        if (window == ScanWindow && CurrentPageEntry < 0 && !ScanInProgress()) {
            ValidateRect(window, nullptr);
            PostMessageW(ScanChild, WM_CLOSE, 0, 0);
            return 0;
        }
        break;
    case WM_SIZE:
        if (child)
            SizeDocumentView(window, ScanToolbar, ScanWindow, 0);
        break;
    default:
        break;
    }
    LRESULT result = 0;
    if (DocumentMessage(kScanDocument, window, message, wParam, lParam, result) ||
        SharedDocumentMessage(window, message, wParam, lParam, true, result))
        return result;
    return DefaultProcedure(window, message, wParam, lParam);
}

LRESULT CALLBACK HandwritingWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    const bool child = IsMdiChild(window);
    NormaliseWheelMessage(message, wParam);
    switch (message) {
    case WM_SIZE:
        if (child)
            SizeDocumentView(window, HandwritingToolbar, HandwritingWindow, 0);
        break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
        // Pen and touch input arrives as pointer input; its copies as mouse messages are
        // dropped so nothing reaches the area twice.
        if ((GetMessageExtraInfo() & kPenSignatureMask) == kPenSignature &&
            (GetMessageExtraInfo() & kPenTouchBit) != 0)
            return 0;
        break;
    default:
        break;
    }
    LRESULT result = 0;
    if (DocumentMessage(kHandwritingDocument, window, message, wParam, lParam, result) ||
        SharedDocumentMessage(window, message, wParam, lParam, false, result))
        return result;
    return DefaultProcedure(window, message, wParam, lParam);
}

namespace {

// The full-detail and rhythm-error windows: one family.
LRESULT ToolWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_SIZE:
        InvalidateRect(window, nullptr, FALSE);
        return 0;
    case WM_PAINT:
        PaintView(window);
        return 0;
    case WM_CLOSE:
    case WM_QUERYENDSESSION:
        EndDrag(reinterpret_cast<DragWindow>(window));
        ReleaseCapture();
        ToggleToolWindow(window);
        return 0;
    case WM_NCMOUSEMOVE: {
        TrackWindowUnderMouse(window);
        POINT point = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        ScreenToClient(window, &point);
        LastMouseMove = {static_cast<int16_t>(point.x), static_cast<int16_t>(point.y), window};
        TrackPageListMouse(window);
        if (GetKeyState(VK_MENU) >= 0)
            DragMouseMove(reinterpret_cast<DragWindow>(window), point.x, point.y);
        return 0;
    }
    case WM_MOUSEMOVE:
        TrackWindowUnderMouse(window);
        RememberMouse(window, lParam);
        DragMouseMove(reinterpret_cast<DragWindow>(window), GET_X_LPARAM(lParam),
                      GET_Y_LPARAM(lParam));
        return 0;
    case WM_NCLBUTTONDOWN:
        if (wParam == HTCAPTION) {
            SetCapture(window);
            POINT point = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            ScreenToClient(window, &point);
            ArmDrag(reinterpret_cast<DragWindow>(window), point.x, point.y, WM_NCLBUTTONDOWN);
            SetActiveWindow(MainFrame);
            return 0;
        }
        break;
    case WM_LBUTTONDOWN:
        SetCapture(window);
        ArmDrag(reinterpret_cast<DragWindow>(window), GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam),
                WM_LBUTTONDOWN);
        SendViewEvent(window, lParam, kButtonLeftAlt);
        SetActiveWindow(MainFrame);
        return 0;
    case WM_LBUTTONUP:
        EndDrag(reinterpret_cast<DragWindow>(window));
        ReleaseCapture();
        if (IsOpenWindowValue(ScoreWindow))
            SetFocus(ScoreWindow);
        return 0;
    case WM_TIMER:
        if (wParam == static_cast<WPARAM>(kDragTimerId))
            DragTimerTick(reinterpret_cast<DragWindow>(window));
        return 0;
    case WM_COMMAND:
        return FrameWndProc(MainFrame, message, wParam, lParam);
    default:
        break;
    }
    return UniDefWindowProc(window, message, wParam, lParam);
}

} // namespace

LRESULT CALLBACK DetailWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return ToolWindowMessage(window, message, wParam, lParam);
}

LRESULT CALLBACK RhythmErrorWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return ToolWindowMessage(window, message, wParam, lParam);
}

LRESULT CALLBACK OutImageWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT:
        PaintView(window);
        return 0;
    case WM_COMMAND:
        return FrameWndProc(MainFrame, message, wParam, lParam);
    case WM_TIMER:
        DispatchClaimedEvents(reinterpret_cast<EventWindow>(window),
                              reinterpret_cast<EventWindow>(LastMouseMove.window));
        return 0;
    case WM_MOUSEMOVE:
        TrackWindowUnderMouse(window);
        RememberMouse(window, lParam);
        SetArrowCursor();
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        RememberMouse(window, lParam);
        SendViewEvent(window, lParam, ButtonCode(message, wParam));
        return 0;
    case WM_LBUTTONUP:
        EndDrag(reinterpret_cast<DragWindow>(window));
        return 0;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
        return 0;
    default:
        return UniDefWindowProc(window, message, wParam, lParam);
    }
}

LRESULT CALLBACK BasicWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT:
        ValidateRect(window, nullptr);
        return 0;
    case WM_KEYDOWN:
        if (RouteViewKey(GetParent(window), wParam))
            return 0;
        break;
    case WM_MOUSEMOVE:
        TrackWindowUnderMouse(window);
        RememberMouse(window, lParam);
        return 0;
    case WM_CREATE:
    case WM_DESTROY:
    case WM_COMMAND:
    case WM_MDIACTIVATE:
        return 0;
    default:
        break;
    }
    return UniDefWindowProc(window, message, wParam, lParam);
}

LRESULT CALLBACK MyStaticWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_PAINT)
        return BasicWndProc(window, message, wParam, lParam);
    PalettePaint paint(window);
    HDC dc = paint.dc();
    RECT client;
    GetClientRect(window, &client);
    HBRUSH background = CreateSolidBrush(DrawColourTable[16]);
    FillRect(dc, &client, background);
    DeleteObject(background);
    WCHAR text[64] = {};
    UniGetWindowText(window, text, 64);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, DrawColourTable[0]);
    HGDIOBJ oldFont = SelectObject(dc, GetStockObject(SYSTEM_FONT));
    DrawTextW(dc, text, -1, &client, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    SelectObject(dc, oldFont);
    return 0;
}

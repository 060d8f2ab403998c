// The frame window procedure: the layout of toolbar, page-list pane and MDI client, the close
// and end-session checks, the program palette, dropped files, the owner-drawn symbol menus and
// the private messages of the worker threads.

#include "shell/frame_window.h"

#include "platform/error_messages.h"
#include "platform/settings_groups.h"
#include "platform/win32/dialog_placement_win32.h"
#include "platform/win32/draw_state_win32.h"
#include "platform/win32/tool_windows_win32.h"
#include "platform/win32/uni_wrappers.h"
#include "platform/win32/ui_services_win32.h"
#include "recognition/driver/recognition_progress_state.h"
#include "shell/main_windows.h"
#include "shell/pending_services.h"
#include "shell/resource.h"
#include "shell/shell_state.h"

#include <algorithm>

#include <initializer_list>
namespace {

constexpr int32_t kMsgCannotCloseWhileReading = 11540;
constexpr int32_t kMsgEngineFault = 11542;
// Private scroll-bar position of the page list's two sections.
constexpr int32_t kPageListScrollBars = 2;
// Each of the page list's two sections keeps at least this height when the pane is tall enough.
// For a 400-pixel pane OnSize clamps the split to 128..272. For a 200-pixel pane both bounds
// become 100, so the split is forced to the middle.
constexpr int32_t kMinimumSectionHeight = 128;

// The window under the mouse, recorded by the hover tracking.
HWND HoverWindow;

// A client rectangle always starts at 0,0, so its right edge is the width, and in ClientHeight its
// bottom edge is the height.
int32_t ClientWidth(HWND window) {
    RECT r;
    GetClientRect(window, &r);
    return r.right;
}

int32_t ClientHeight(HWND window) {
    RECT r;
    GetClientRect(window, &r);
    return r.bottom;
}

// The last argument reaches the new window as its creation parameter. The MDI client needs its
// CLIENTCREATESTRUCT passed this way.
HWND CreateFrameChild(HWND frame, DWORD exStyle, const WCHAR* className, DWORD style, int x, int y,
                      int width, int height, HMENU id, void* parameter = nullptr) {
    return UniCreateWindowEx(exStyle, className, L"", style, x, y, width, height, frame, id,
                             ProgramInstance, parameter);
}

// Runs inside the frame's creation. The toolbar spans the top kFrameToolbarHeight pixels, the page
// list takes PageListWidth on the left below it, and the MDI client fills the rest.
LRESULT OnCreate(HWND frame) {
    MainFrame = frame;
    UiSetFrameWindow(frame);
    const int32_t width = ClientWidth(frame);
    const int32_t height = ClientHeight(frame) - kFrameToolbarHeight;
    // No window menu is given, so the MDI client lists its children in no menu. MDI children are
    // numbered from 50000 upward.
    CLIENTCREATESTRUCT client = {nullptr, 50000};
    MdiClient = CreateFrameChild(frame, WS_EX_STATICEDGE, L"MDICLIENT",
                                 WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_VSCROLL | WS_HSCROLL |
                                     MDIS_ALLCHILDSTYLES,
                                 PageListWidth, kFrameToolbarHeight, width - PageListWidth, height,
                                 reinterpret_cast<HMENU>(1), &client);
    PageListWindow =
        CreateFrameChild(frame, 0, L"ViewPages", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0,
                         kFrameToolbarHeight, PageListWidth, height, nullptr);
    // The page list draws the reading's progress bar in the row of the page being read.
    RecognitionProgress.progressWindow = reinterpret_cast<uintptr_t>(PageListWindow);
    // The split starts in the middle; OnSize clamps it on every resize.
    PageListSplit = height / 2;
    // The section scroll bars are created without WS_VISIBLE, placed left of the pane, before
    // LayoutPageList runs.
    for (int32_t i = 0; i < kPageListScrollBars; ++i) {
        HWND bar = UniCreateWindowEx(0, L"SCROLLBAR", L"", WS_CHILD | SBS_VERT, -200, 10, 20, 200,
                                     PageListWindow, nullptr, ProgramInstance, nullptr);
        SetScrollPos(bar, SB_CTL, 0, FALSE);
    }
    LayoutPageList();
    FrameToolbar =
        CreateFrameChild(frame, 0, L"OwnToolbar", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 0, 0,
                         width, kFrameToolbarHeight, reinterpret_cast<HMENU>(1));
    FrameToolbarTips = CreateTooltips(frame);
    UpdateScreenMetrics();
    // The child and view handles of each document start at the value WindowNumber gives for its
    // number. Other code tests them with IsOpenWindowValue rather than against null.
    ScoreChild = ScoreWindow = WindowNumber(kScoreWindowNumber);
    ScanChild = ScanWindow = WindowNumber(kScanWindowNumber);
    HandwritingChild = HandwritingWindow = WindowNumber(kHandwritingWindowNumber);
    return 0;
}

// The keypad, detail and rhythm-error windows follow the score window. They are re-placed on every
// frame move and resize, but only while the score view is open.
void PlaceScoreToolWindows() {
    if (!IsOpenWindowValue(ScoreWindow))
        return;
    ToolWindow_Place(&KeypadToolWindow);
    ToolWindow_Place(&DetailToolWindow);
    ToolWindow_Place(&RhythmErrorToolWindow);
}

void OnSize(HWND frame) {
    UpdateScreenMetrics();
    const int32_t width = ClientWidth(frame);
    const int32_t height = ClientHeight(frame) - kFrameToolbarHeight;
    const int32_t oldWidth = PageListWidth;
    const int32_t oldSplit = PageListSplit;
    // A pane narrower than usable collapses to its thin strip.
    if (PageListWidth > kPageListCollapsedWidth && PageListWidth < kPageListMinimumWidth)
        PageListWidth = kPageListCollapsedWidth;
    MoveWindow(MdiClient, PageListWidth, kFrameToolbarHeight, width - PageListWidth, height, TRUE);
    MoveWindow(PageListWindow, 0, kFrameToolbarHeight, PageListWidth, height, TRUE);
    MoveWindow(FrameToolbar, 0, 0, width, kFrameToolbarHeight, TRUE);
    PlaceScoreToolWindows();
    // The pane is measured after MoveWindow, so the clamp below uses its new height.
    const int32_t paneHeight = ClientHeight(PageListWindow);
    // A zero-sized pane, as on a minimised frame, leaves the split as it was.
    if (ClientWidth(PageListWindow) > 0 && paneHeight > 0) {
        const int32_t half = paneHeight / 2;
        const int32_t lower = std::min(half, kMinimumSectionHeight);
        const int32_t upper = std::max(paneHeight - kMinimumSectionHeight, half);
        PageListSplit = std::clamp(PageListSplit, lower, upper);
    }
    // The pane is repainted only when its width or split really changed, which avoids flicker on
    // plain resizes.
    if (PageListSplit != oldSplit || PageListWidth != oldWidth)
        InvalidateRect(PageListWindow, nullptr, FALSE);
    // A new pane width moves the MDI client's left edge, so every open document view inside it is
    // repainted as well.
    if (PageListWidth != oldWidth) {
        for (HWND window : {MdiClient, ScoreToolbar, KeypadToolWindow.window, ScoreWindow,
                            ScanWindow, ScanStripWindow}) {
            if (IsOpenWindowValue(window))
                InvalidateRect(window, nullptr, FALSE);
        }
    }
}

// The close and end-session checks: false keeps the frame (and refuses the end of the
// session).
bool MayClose(HWND frame) {
    // A running reading refuses both closing and the end of the session.
    if (RecognitionProgress.running != 0) {
        ShowResMessage(0, kMsgCannotCloseWhileReading);
        return false;
    }
    // When the score is unsaved, CloseScore may ask the user, and its false answer keeps the
    // frame.
    if (!ScoreSaved && !CloseScore(0, true, true))
        return false;
    // The placement is copied field by field into the settings record. Its length is set so that
    // PlaceFrame takes the record as stored on the next start.
    WINDOWPLACEMENT placement = {};
    placement.length = sizeof placement;
    if (GetWindowPlacement(frame, &placement)) {
        WindowPlacementRecord& stored = GlobalSettings.mainWindowPosition;
        stored.length = sizeof(WindowPlacementRecord);
        stored.flags = static_cast<int32_t>(placement.flags);
        stored.showCommand = static_cast<int32_t>(placement.showCmd);
        stored.minX = placement.ptMinPosition.x;
        stored.minY = placement.ptMinPosition.y;
        stored.maxX = placement.ptMaxPosition.x;
        stored.maxY = placement.ptMaxPosition.y;
        stored.left = placement.rcNormalPosition.left;
        stored.top = placement.rcNormalPosition.top;
        stored.right = placement.rcNormalPosition.right;
        stored.bottom = placement.rcNormalPosition.bottom;
    }
    // MdiClient is null from here on, including in the UniDefFrameProc call that goes on to handle
    // WM_CLOSE.
    DragAcceptFiles(frame, FALSE);
    MdiClient = nullptr;
    return true;
}

// The scan's source closed: a scanned-page window opened for the scan goes with it.
void CloseScanWindowOfScan() {
    // The flag is cleared once the window is closed, so a later PM_CLOSEDACQ closes nothing.
    if (!ScanState.scanWindowForScan)
        return;
    CloseScanWindow();
    ScanState.scanWindowForScan = false;
    EnablePageRotateCommands(false);
}

EventWindow EventWindowOf(HWND window) {
    return reinterpret_cast<EventWindow>(window);
}

// After a display change the cursors and the font manager are created again for the new settings.
void OnDisplayChange() {
    SetArrowCursor();
    DestroyDrawingCursors();
    CreateFontManager();
}

} // namespace

// With no program palette nothing is realised and 0 is returned. Otherwise the palette is realised
// in the foreground and the old one is restored. The window is repainted when any entry changed.
LRESULT RealiseProgramPalette(HWND window) {
    if (ProgramPalette == nullptr)
        return 0;
    HDC dc = GetDC(window);
    HPALETTE old = SelectPalette(dc, ProgramPalette, FALSE);
    const UINT changed = RealizePalette(dc);
    SelectPalette(dc, old, FALSE);
    ReleaseDC(window, dc);
    if (changed != 0)
        InvalidateRect(window, nullptr, TRUE);
    return changed;
}

// Nothing happens while the mouse stays on the recorded window, or moves from the score view onto
// one of its own children. Any other change leaves the toolbar first.
void TrackWindowUnderMouse(HWND window) {
    if (window == HoverWindow || (HoverWindow == ScoreWindow && IsOpenWindowValue(ScoreWindow) &&
                                  GetParent(window) == ScoreWindow))
        return;
    if (HoverWindow != nullptr)
        LeaveToolbar();
    // While a page is being read the views take no input: the window is only recorded.
    if (ViewEventsSuspended) {
        HoverWindow = window;
        return;
    }
    // Hover tracking is ended only when not suspended, matching the branch above, which records a
    // window without starting tracking.
    if (HoverWindow != nullptr)
        EndHoverTracking();
    // The page view and the handwriting area follow the mouse with a hover event of their own.
    if (IsOpenWindowValue(window) && window == ScanWindow) {
        ClaimEvent(EventWindowOf(window), TrackCropHoverCursor);
        ResetPageViewCursor();
        SetArrowCursor();
    } else if (IsOpenWindowValue(window) && window == HandwritingWindow) {
        ClaimEvent(EventWindowOf(window), TrackAreaHoverCursor);
        SetHandwritingCursor();
    } else if (IsOpenWindowValue(window) && window == ScoreWindow) {
        FocusOutputWindow();
    }
    HoverWindow = window;
}

// Called on WM_NCMOUSEMOVE, as the mouse leaves the client area. It undoes what
// TrackWindowUnderMouse set up and forgets the window.
void EndWindowHover() {
    if (HoverWindow != nullptr) {
        LeaveToolbar();
        if (!ViewEventsSuspended)
            EndHoverTracking();
    }
    HoverWindow = nullptr;
}

// Any message not answered with an explicit return falls through to UniDefFrameProc with the
// current MdiClient.
LRESULT CALLBACK FrameWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE:
        return OnCreate(window);
    // The frame's registration with the UI layer is removed, and the posted quit message ends the
    // message loop.
    case WM_DESTROY:
        UiSetFrameWindow(nullptr);
        PostQuitMessage(0);
        return 0;
    case WM_MOVE:
        PlaceScoreToolWindows();
        break;
    case WM_SIZE:
        OnSize(window);
        return 0;
    // Returning 0 keeps the frame; break lets the default frame procedure destroy it.
    case WM_CLOSE:
        if (!MayClose(window))
            return 0;
        break;
    // 1 lets the session end, 0 refuses it.
    case WM_QUERYENDSESSION:
        return MayClose(window) ? 1 : 0;
    // Only items the symbol menu code recognises are answered here; other owner-drawn items reach
    // the default procedure.
    case WM_MEASUREITEM:
        if (MeasureSymbolMenuItem(reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)))
            return 1;
        break;
    case WM_DRAWITEM:
        if (DrawSymbolMenuItem(reinterpret_cast<const DRAWITEMSTRUCT*>(lParam)))
            return 1;
        break;
    case WM_DISPLAYCHANGE:
        OnDisplayChange();
        break;
    case WM_NCMOUSEMOVE:
        EndWindowHover();
        break;
    // OnFrameCommand returns false for unavailable commands and for Close all. Those commands are
    // answered with 0 and never reach the default frame procedure.
    case WM_COMMAND:
        if (!OnFrameCommand(window, LOWORD(wParam), lParam))
            return 0;
        break;
    case WM_TIMER:
        if (wParam == PM_READNEXTPAGE) {
            // The timer is killed first, so it fires once per SetTimer and reads a single page.
            KillTimer(window, PM_READNEXTPAGE);
            ReadNextMarkedPage();
        }
        break;
    case WM_INITMENUPOPUP:
        OnInitMenuPopup(reinterpret_cast<HMENU>(wParam));
        break;
    case WM_MOUSEMOVE:
        TrackWindowUnderMouse(window);
        break;
    case WM_DROPFILES:
        if (HandleDroppedFiles(reinterpret_cast<HDROP>(wParam)))
            return 0;
        break;
    // A palette change caused by this window is not answered by realising again, which would start
    // another change.
    case WM_PALETTECHANGED:
        if (reinterpret_cast<HWND>(wParam) == window)
            break;
        return RealiseProgramPalette(window);
    case WM_QUERYNEWPALETTE:
        return RealiseProgramPalette(window);
    // Only a notification whose lParam is -1 stops playback; any other is answered with 1 and
    // nothing else.
    case MM_MCINOTIFY:
        if (lParam != -1)
            return 1;
        StopScorePlayback();
        return 0;
    case PM_XFERDONE:
        WriteScanLog(7, "Event_Dispatcher",
                     "PM_XFERDONE received (wparam = %d, lparam = %d) - Finish scan",
                     static_cast<int>(wParam), static_cast<int>(lParam));
        // The scan log brackets the finishing of the transfer. wParam and lParam go on to
        // ScanFinished unchanged.
        ScanFinished(window, wParam, lParam);
        WriteScanLog(7, nullptr, "Exiting");
        break;
    case PM_CLOSEDACQ:
        WriteScanLog(7, "Event_Dispatcher", "PM_CLOSEDACQ received (wparam = %d, lparam = %d)",
                     static_cast<int>(wParam), static_cast<int>(lParam));
        CloseScanWindowOfScan();
        updateScanIcons();
        WriteScanLog(7, nullptr, "Exiting");
        break;
    // The messages from here down are posted by the worker threads and are handled entirely here.
    case PM_RECOGNITIONDONE:
        OnRecognitionFinished();
        return 1;
    case PM_READNEXTPAGE:
        ReadNextMarkedPage();
        break;
    case PM_PAGERECOGNISED:
        AddRecognisedPageToScore();
        break;
    case PM_ENGINEFAULT:
        ShowResMessage(0, kMsgEngineFault);
        return 1;
    case PM_BARRECOGNISED:
        OnBarRecognised(false);
        return 1;
    default:
        break;
    }
    return UniDefFrameProc(window, MdiClient, message, wParam, lParam);
}

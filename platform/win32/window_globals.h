#pragma once
// The program's window variables and the window-layer globals shared by the shell, the views
// and the dialogs. A window variable holds the handle of an open window, or a small number
// while the window is closed (WindowNumber): any value below 10 means "not open", and the
// window operations do nothing for it, except Window_Open, which opens the window it names.

#include <windows.h>

#include <cstdint>

// The values that mean "not open".
constexpr uintptr_t kFirstWindowHandle = 10;
constexpr uintptr_t kScoreWindowNumber = 1;
constexpr uintptr_t kScanWindowNumber = 2;
constexpr uintptr_t kHandwritingWindowNumber = 4;

inline HWND WindowNumber(uintptr_t number) {
    return reinterpret_cast<HWND>(number);
}
inline bool IsOpenWindowValue(HWND window) {
    return reinterpret_cast<uintptr_t>(window) >= kFirstWindowHandle;
}

// The document windows: view and MDI child of each (closed: 1 score, 2 scanned page,
// 4 handwriting). While HandwritingFullScreen is on, HandwritingWindow holds the full-screen
// pop-up that replaces the view.
extern HWND ScoreWindow;
extern HWND ScoreChild;
extern HWND ScanWindow;
extern HWND ScanChild;
extern HWND HandwritingWindow;
extern HWND HandwritingChild;
// The page-image strip above the score view and the child windows' toolbars (closed: 0).
extern HWND ScanStripWindow;
extern HWND ScoreToolbar;
extern HWND ScanToolbar;
extern HWND HandwritingToolbar;
// Windows that stay open while the program runs.
extern HWND MainFrame;
extern HWND MdiClient;
extern HWND PageListWindow;
extern HWND FrameToolbar;
// Dialogs and controls that the window layer addresses by number.
extern HWND PreferencesWindow;
extern HWND PreferencePages[4]; // dialogs 301, 302, 303 and 304 while the preferences are open
extern HWND ZoomDialog;         // the page view's zoom dialog while it is open
extern HWND PageCountLabel;     // fields 10 and 11 of ScoreToolbar
extern HWND PageNumberEdit;

extern bool HandwritingFullScreen;

// Work-area extents of the views: (0, 0, width, height).
extern RECT ScoreExtent;
extern RECT ScanExtent;
extern RECT HandwritingExtent;
// Scroll offsets in pixels (y counts pixels scrolled downwards) with their maxima.
struct ViewScroll {
    int32_t x;
    int32_t y;
    int32_t maxX;
    int32_t maxY;
};
extern ViewScroll ScoreScroll;
extern ViewScroll ScanScroll;
extern ViewScroll HandwritingScroll; // maxima unused

// The client position and window of the last WM_MOUSEMOVE, kept by every window procedure.
struct MouseMoveRecord {
    int16_t x;
    int16_t y;
    HWND window;
};
extern MouseMoveRecord LastMouseMove;

// The client rectangle of the window being redrawn (Window_BeginRedraw).
extern RECT RedrawClientRect;

// A floating tool window: its place is kept as offsets from a corner of the anchor area (the
// MDI client with the page-list pane).
struct ToolWindow {
    HWND window;
    int32_t xOffset;
    int32_t yOffset;
    int32_t width; // client size
    int32_t height;
    uint8_t anchor; // 0 top-left, 1 top-right, 2 bottom-left, 3 bottom-right
    uint8_t alpha;  // 255 opaque
    uint8_t sizingBorder;
    uint8_t systemMenu;
    HWND owner;
    HINSTANCE instance;
};
extern ToolWindow DetailToolWindow;
extern ToolWindow RhythmErrorToolWindow;
extern ToolWindow KeypadToolWindow;

// Cursor position and window top-left at the start of a tool-window drag.
struct ToolWindowDragOriginRecord {
    POINT cursor;
    POINT window;
};
extern ToolWindowDragOriginRecord ToolWindowDragOrigin;

// The progress window (dialog 1105) while it exists, else null.
extern HWND ProgressWindow;
// The input box's prompt, and its default text going in and the answer coming out.
constexpr int32_t kInputBoxUnits = 256;
extern WCHAR InputBoxPrompt[kInputBoxUnits];
extern WCHAR InputBoxText[kInputBoxUnits];

// Services of the subsystems around this layer. Until those subsystems define them, the
// platform library carries stand-ins (platform/win32/stand_ins_win32.cpp).
extern int32_t PageListWidth; // page-list pane width in pixels
extern bool IsNT5OrLater;     // start-up's probe: NT and major version 5 or more
extern bool QuitRequested;    // a failed start-up step asks the main loop to end
// Opens the window when it is closed; the window variables receive the new handles.
void CreateScoreWindow();
void CreateScannedWindow();
void CreateHandwritingWindow();
// Pixel height of the page-image strip above the score view, 0 while it is hidden.
int GetScanStripHeight();
// Shades (greys) or restores the button of command in the toolbar's button table; false when
// the toolbar has no such button.
bool ShadeToolbarCommand(HWND toolbar, int32_t command, bool shaded);
// True when at least one WIA scanner exists; with a combo box, fills it with their names.
bool FillScannerCombo(HWND combo);

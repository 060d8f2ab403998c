/*
 * Defines the window-layer globals with their starting values. Each document view and its MDI
 * child start at the window's closed number (1, 2 or 4). All of these are below
 * kFirstWindowHandle, so IsOpenWindowValue stays false until the Create functions store real
 * handles; the other handles start null and the records start zeroed.
 */
#include "platform/win32/window_globals.h"

HWND ScoreWindow = WindowNumber(kScoreWindowNumber);
HWND ScoreChild = WindowNumber(kScoreWindowNumber);
HWND ScanWindow = WindowNumber(kScanWindowNumber);
HWND ScanChild = WindowNumber(kScanWindowNumber);
HWND HandwritingWindow = WindowNumber(kHandwritingWindowNumber);
HWND HandwritingChild = WindowNumber(kHandwritingWindowNumber);
// These stay null while their window is closed, unlike the document windows above.
HWND ScanStripWindow = nullptr;
HWND ScoreToolbar = nullptr;
HWND ScanToolbar = nullptr;
HWND HandwritingToolbar = nullptr;
HWND MainFrame = nullptr;
HWND MdiClient = nullptr;
HWND PageListWindow = nullptr;
HWND FrameToolbar = nullptr;
HWND PreferencesWindow = nullptr;
HWND PreferencePages[4] = {};
HWND ZoomDialog = nullptr;
HWND PageCountLabel = nullptr;
HWND PageNumberEdit = nullptr;

bool HandwritingFullScreen = false;
// Start-up sets these: the pane's width from the settings, the probe, and the quit request.
int32_t PageListWidth = 260;
bool IsNT5OrLater = false;
bool QuitRequested = false;

RECT ScoreExtent = {};
RECT ScanExtent = {};
RECT HandwritingExtent = {};
ViewScroll ScoreScroll = {};
ViewScroll ScanScroll = {};
ViewScroll HandwritingScroll = {};

MouseMoveRecord LastMouseMove = {};
RECT RedrawClientRect = {};

ToolWindow DetailToolWindow = {};
ToolWindow RhythmErrorToolWindow = {};
ToolWindow KeypadToolWindow = {};
ToolWindowDragOriginRecord ToolWindowDragOrigin = {};

HWND ProgressWindow = nullptr;
WCHAR InputBoxPrompt[kInputBoxUnits] = {};
WCHAR InputBoxText[kInputBoxUnits] = {};

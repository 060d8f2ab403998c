/*
 * Builds one MDI frame for the whole run and defines the window creators, each of which makes a
 * document child holding a STATIC view. The tests then drive the numbered-window calls on these
 * windows. A window variable holds a live view handle while the window is open and the placeholder
 * from WindowNumber while it is closed. The tests open by number or by child handle, read the
 * state, change the extent, close, and check that calls on a placeholder do nothing; tool windows
 * are tied to the score child or to the frame.
 */
#include "tests/win32/wine_gtest.h"

#include <windows.h>

#include "platform/placement.h"
#include "platform/win32/dialog_placement_win32.h"
#include "platform/win32/numbered_windows_win32.h"
#include "platform/win32/tool_windows_win32.h"
#include "platform/win32/window_globals.h"
#include "tests/platform/win32/gui/gui_test_support.h"

namespace {

const WCHAR kChildClass[] = L"SgTestDocument";

// MdiClient is set only after the frame exists, so messages sent while the frame is being created
// reach DefFrameProcW with the earlier value of MdiClient.
LRESULT CALLBACK FrameProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefFrameProcW(window, MdiClient, message, wParam, lParam);
}

// A frame with its MDI client, standing in for the shell's, and the document window classes.
void MakeFrame() {
    // The frame, its client and the registered classes last for the whole run, and later calls
    // reuse them.
    if (MainFrame != nullptr)
        return;
    WNDCLASSW child = {};
    child.lpfnWndProc = DefMDIChildProcW;
    child.hInstance = GetModuleHandleW(nullptr);
    child.lpszClassName = kChildClass;
    RegisterClassW(&child);
    for (const WCHAR* name : {L"Detail", L"RhythmError", L"KanKeypad"}) {
        WNDCLASSW tool = {};
        tool.lpfnWndProc = DefWindowProcW;
        tool.hInstance = GetModuleHandleW(nullptr);
        tool.lpszClassName = name;
        RegisterClassW(&tool);
    }
    MainFrame =
        MakeTestWindow(L"Frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 900, 700, nullptr, FrameProc);
    CLIENTCREATESTRUCT client = {nullptr, 50000};
    MdiClient =
        CreateWindowExW(0, L"MDICLIENT", nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 24,
                        880, 600, MainFrame, nullptr, GetModuleHandleW(nullptr), &client);
}

void OpenDocument(HWND& child, HWND& view, const WCHAR* title, DWORD viewStyle) {
    // An open child means the creator has already run, so a second call keeps the same windows.
    if (IsOpenWindowValue(child))
        return;
    MakeFrame();
    MDICREATESTRUCTW create = {kChildClass, title, GetModuleHandleW(nullptr), 0, 0, 500, 400,
                               WS_VISIBLE,  0};
    child = reinterpret_cast<HWND>(
        SendMessageW(MdiClient, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&create)));
    // The view sits 26 pixels down in the child's client area, and Window_GetState reports that
    // offset as y1.
    view = CreateWindowExW(0, L"STATIC", nullptr, WS_CHILD | WS_VISIBLE | viewStyle, 0, 26, 480,
                           330, child, nullptr, GetModuleHandleW(nullptr), nullptr);
}

} // namespace

// The shell's window creators, for this test program.
void CreateScoreWindow() {
    OpenDocument(ScoreChild, ScoreWindow, L"Score", 0);
}
void CreateScannedWindow() {
    OpenDocument(ScanChild, ScanWindow, L"Scan", WS_VSCROLL | WS_HSCROLL);
}
// The handwriting window stays closed.
void CreateHandwritingWindow() {}

namespace {

TEST(NumberedWindows, OpeningByNumberAndClosingPutsTheNumbersBack) {
    // The variable starts as the closed placeholder; Window_Open replaces it with the live view
    // handle.
    HWND record = WindowNumber(kScanWindowNumber);
    Window_Open(&record);
    ASSERT_TRUE(IsOpenWindowValue(ScanWindow));
    EXPECT_EQ(record, ScanWindow);
    // With the open child's handle the view comes back.
    record = ScanChild;
    Window_Open(&record);
    EXPECT_EQ(record, ScanWindow);

    // The title goes to the MDI child's caption, not to the view.
    Window_SetTitle(ScanWindow, L"Page 1");
    EXPECT_EQ(WindowText(ScanChild), u"Page 1");

    WindowState state = {};
    state.window = ScanWindow;
    Window_GetState(ScanWindow, &state);
    RECT r;
    GetWindowRect(ScanWindow, &r);
    EXPECT_TRUE(state.flags & kWindowVisibleFlag);
    // Coordinates run up from the view's top. For the 480x330 view, x runs from 1 to 481, y1 is
    // 26, and y0 is 26 - 330 = -304.
    EXPECT_EQ(state.x0, 1);
    EXPECT_EQ(state.x1, r.right - r.left + 1);
    EXPECT_EQ(state.y1, 26);
    EXPECT_EQ(state.y0, -(r.bottom - r.top) + 26);

    // Closing a window that is no document does nothing.
    Window_Close(MdiClient);
    EXPECT_TRUE(IsWindow(ScanChild));
    Window_Close(ScanWindow);
    EXPECT_EQ(ScanWindow, WindowNumber(kScanWindowNumber));
    EXPECT_EQ(ScanChild, WindowNumber(kScanWindowNumber));
    // Closed: every operation is a no-op on the number.
    Window_Invalidate(ScanWindow);
    EXPECT_EQ(Window_UpdateNow(ScanWindow), 0);
    EXPECT_EQ(Window_ForceRedraw(ScanWindow, 0, -10, 10, 0), 0);
    state.flags = kWindowVisibleFlag;
    Window_GetState(ScanWindow, &state);
    EXPECT_FALSE(state.flags & kWindowVisibleFlag);
}

TEST(NumberedWindows, ShrinkingTheExtentClampsTheScrollOffset) {
    CreateScannedWindow();
    RECT client;
    GetClientRect(ScanWindow, &client);
    // A negative height is stored as its size, so bottom is 3000. The scroll range is that size
    // less the client height, e.g. 3000 - 300 = 2700.
    Window_SetExtent(ScanWindow, -3000, 2000);
    EXPECT_EQ(ScanExtent.bottom, 3000);
    EXPECT_EQ(ScanScroll.maxY, 3000 - client.bottom);
    ScanScroll.y = ScanScroll.maxY;
    // Shrinking the extent to 600 leaves y past the new range, so y is clamped to the new maximum,
    // e.g. 600 - 300 = 300, and the scroll bar follows.
    Window_SetExtent(ScanWindow, -600, 2000);
    GetClientRect(ScanWindow, &client); // the scroll bars may have changed the client area
    EXPECT_EQ(ScanScroll.y, 600 - client.bottom);
    EXPECT_EQ(GetScrollPos(ScanWindow, SB_VERT), ScanScroll.y);
    Window_Close(ScanWindow);
}

TEST(NumberedWindows, ClosingTheScoreWindowDestroysItsToolWindows) {
    CreateScoreWindow();
    ASSERT_TRUE(IsOpenWindowValue(ScoreWindow));
    // The fields are positional: offsets -2 and 2, a 200x300 size and the top-right anchor,
    // parented to the score child.
    DetailToolWindow = {nullptr,
                        -2,
                        2,
                        200,
                        300,
                        kAnchorTopRight,
                        255,
                        0,
                        1,
                        ScoreChild,
                        GetModuleHandleW(nullptr)};
    HWND detail = ToolWindow_Create(&DetailToolWindow, L"Detail", L"Full detail");
    ASSERT_NE(detail, nullptr);
    // The score view is always repainted whole.
    EXPECT_TRUE(Window_ForceRedraw(ScoreWindow, 0, -10, 10, 0));
    Window_Close(ScoreWindow);
    EXPECT_FALSE(IsWindow(detail));
    // Closing the score window destroys the tool window and clears its handle field.
    EXPECT_EQ(DetailToolWindow.window, nullptr);
    EXPECT_EQ(ScoreWindow, WindowNumber(kScoreWindowNumber));
    EXPECT_EQ(ScanStripWindow, nullptr);
}

TEST(NumberedWindows, ToolWindowsKeepTheirCornerAndSnapWhenDragged) {
    MakeFrame();
    // The page-list pane folded away, so the whole anchor area is on the screen.
    PageListWidth = 4;
    KeypadToolWindow = {nullptr,
                        -2,
                        -2,
                        240,
                        120,
                        kAnchorBottomRight,
                        255,
                        0,
                        0,
                        MainFrame,
                        GetModuleHandleW(nullptr)};
    HWND keypad = ToolWindow_Create(&KeypadToolWindow, L"KanKeypad", L"Keypad");
    ASSERT_NE(keypad, nullptr);
    RECT client;
    GetClientRect(keypad, &client);
    // The size asked for is the client size; the small caption comes on top of it.
    EXPECT_EQ(client.right, 240);
    EXPECT_EQ(client.bottom, 120);

    RECT work;
    GetWorkArea(&work);
    const RECT area = ToolWindowAnchorArea();
    PlacePoint expected;
    // The expected position comes from the same placement rule, with the small caption's height
    // added to the 120-pixel client height.
    ASSERT_TRUE(ToolWindowPlacePosition({work.left, work.top, work.right, work.bottom},
                                        {area.left, area.top, area.right, area.bottom},
                                        kAnchorBottomRight, -2, -2, 240,
                                        120 + GetSystemMetrics(SM_CYSMCAPTION), 12, expected));
    RECT placed;
    GetWindowRect(keypad, &placed);
    EXPECT_EQ(placed.left, expected.x);
    EXPECT_EQ(placed.top, expected.y);

    // Dragged to 10 pixels right of the area's left edge: 2 pixels inside it, anchored top-left.
    ToolWindowDragOrigin = {{0, 0}, {0, 0}};
    SetCursorPos(area.left + 10, area.top + 40);
    ToolWindow_Drag(&KeypadToolWindow);
    GetWindowRect(keypad, &placed);
    EXPECT_EQ(placed.left, area.left + 2);
    EXPECT_EQ(KeypadToolWindow.anchor, kAnchorTopLeft);
    EXPECT_EQ(KeypadToolWindow.xOffset, 2);
    // The drag re-anchors the window to the top-left corner and stores offsets from that corner: x
    // is snapped to 2, and y is 40 because that is where the cursor was set.
    EXPECT_EQ(KeypadToolWindow.yOffset, 40);
    DestroyWindow(keypad);
    // The window is destroyed directly rather than through a close call, so the field is cleared
    // by hand for later tests.
    KeypadToolWindow.window = nullptr;
}

} // namespace

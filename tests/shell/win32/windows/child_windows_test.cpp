// The document windows' procedures in the test's own process: keys reach the pane that owns the
// window as program key codes, mouse presses reach the score editor as view events, the wheel
// scrolls or zooms, and the scanned-page window closes only when it has nothing to show.

#include "tests/win32/wine_gtest.h"

#include <windows.h>

#include "pages/page_table.h"
#include "platform/win32/view_helpers_win32.h"
#include "platform/win32/window_globals.h"
#include "shell/child_windows.h"
#include "shell/main_windows.h"
#include "tests/shell/win32/windows/main_windows_teardown.h"
#include "shell/pending_services.h"
#include "shell/shell_state.h"
#include "tests/platform/win32/gui/gui_test_support.h"

#include <vector>

namespace {

// What the editor and the handwriting side were handed.
std::vector<int32_t> EditorKeys;
std::vector<int32_t> ScoreClickButtons;
int32_t InsertionResets = 0;
std::vector<int32_t> HandwritingUndoSteps;
bool SelectionDragPending = false;
int32_t SelectionDragsEnded = 0;

} // namespace

// The editor and the handwriting side of this test: they record what reaches them.
bool HandleEditCommand(int32_t code) {
    EditorKeys.push_back(code);
    return true;
}
bool HandleScoreClick(const ViewEvent& event) {
    ScoreClickButtons.push_back(event.buttons);
    return false;
}
void ResetEditorInsertion() {
    ++InsertionResets;
}
void UndoRedoHandwriting(int32_t undo) {
    HandwritingUndoSteps.push_back(undo);
}
bool HandwritingSelectionDragPending() {
    return SelectionDragPending;
}
void EndSelectionDrag() {
    ++SelectionDragsEnded;
    SelectionDragPending = false;
}

namespace {

// Modifier keys as this thread's key state shows them (GetKeyState reads it).
void HoldKeys(bool ctrl, bool alt) {
    BYTE state[256] = {};
    state[VK_CONTROL] = ctrl ? 0x80 : 0;
    state[VK_MENU] = alt ? 0x80 : 0;
    SetKeyboardState(state);
}

class ChildWindowsTest : public ::testing::Test {
protected:
    void SetUp() override {
        EditorKeys.clear();
        ScoreClickButtons.clear();
        InsertionResets = 0;
        HandwritingUndoSteps.clear();
        HoldKeys(false, false);
        CreateMainWindows(GetModuleHandleW(nullptr));
        ASSERT_NE(MainFrame, nullptr);
    }
    void TearDown() override {
        HoldKeys(false, false);
        ViewEventsSuspended = false;
        DestroyMainWindows();
    }
};

TEST_F(ChildWindowsTest, KeysReachTheScoreEditorAsProgramCodes) {
    CreateScoreWindow();
    ASSERT_TRUE(IsOpenWindowValue(ScoreWindow));
    HoldKeys(false, true);
    // Alt with a letter comes as a system key; it is an editing key all the same.
    EXPECT_EQ(SendMessageW(ScoreWindow, WM_SYSKEYDOWN, 'A', 0x20000000), 0);
    HoldKeys(true, false);
    EXPECT_EQ(SendMessageW(ScoreWindow, WM_KEYDOWN, VK_HOME, 0), 0);
    // While a page is being read no key reaches the view.
    ViewEventsSuspended = true;
    SendMessageW(ScoreWindow, WM_KEYDOWN, 'B', 0);
    EXPECT_EQ(EditorKeys, (std::vector<int32_t>{'A' + 2048, 62}));
}

TEST_F(ChildWindowsTest, BothButtonsWithinTheWaitMakeOnePress) {
    CreateScoreWindow();
    ASSERT_TRUE(IsOpenWindowValue(ScoreWindow));
    DrawnObjectTable.count = 0;
    const LPARAM point = MAKELPARAM(40, 30);

    // A lone press of either button. A quit waiting in the queue is not taken for the other
    // button, and stays for the main loop.
    PostQuitMessage(0);
    SendMessageW(ScoreWindow, WM_LBUTTONDOWN, MK_LBUTTON, point);
    MSG quit;
    EXPECT_TRUE(PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    SendMessageW(ScoreWindow, WM_LBUTTONUP, 0, point);
    SendMessageW(ScoreWindow, WM_RBUTTONDOWN, MK_RBUTTON, point);
    // The right button follows the left one within the wait: one both-buttons event, and the
    // right press is not handled a second time.
    PostMessageW(ScoreWindow, WM_RBUTTONDOWN, MK_LBUTTON | MK_RBUTTON, point);
    SendMessageW(ScoreWindow, WM_LBUTTONDOWN, MK_LBUTTON, point);
    MSG left;
    EXPECT_FALSE(PeekMessageW(&left, ScoreWindow, WM_RBUTTONDOWN, WM_RBUTTONDOWN, PM_REMOVE));
    SendMessageW(ScoreWindow, WM_LBUTTONUP, 0, point);
    // A press while the other button is already down.
    SendMessageW(ScoreWindow, WM_LBUTTONDOWN, MK_LBUTTON | MK_RBUTTON, point);
    EXPECT_EQ(ScoreClickButtons, (std::vector<int32_t>{1024, 1024 | 2, 256, 256}));
    // A page with nothing drawn drops a pending insertion with every press.
    EXPECT_EQ(InsertionResets, 4);

    ScoreClickButtons.clear();
    InsertionResets = 0;
    DrawnObjectTable.count = 1;
    SendMessageW(ScoreWindow, WM_LBUTTONDBLCLK, MK_LBUTTON, point);
    ViewEventsSuspended = true;
    SendMessageW(ScoreWindow, WM_RBUTTONDOWN, MK_RBUTTON, point);
    EXPECT_EQ(ScoreClickButtons, (std::vector<int32_t>{4}));
    EXPECT_EQ(InsertionResets, 0);
    DrawnObjectTable.count = 0;
}

TEST_F(ChildWindowsTest, WheelScrollsAndZoomsWithCtrl) {
    const int32_t entry = CurrentPageEntry;
    CurrentPageEntry = 0; // a page is shown, so the window stays open
    CreateScannedWindow();
    ASSERT_TRUE(IsOpenWindowValue(ScanWindow));
    SCROLLINFO range = {sizeof range, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 1000, 100, 0, 0};
    SetScrollInfo(ScanWindow, SB_VERT, &range, FALSE);

    // One notch towards the user scrolls down by 48 pixels; so does the old drivers' message.
    SendMessageW(ScanWindow, WM_MOUSEWHEEL, MAKEWPARAM(0, -WHEEL_DELTA), 0);
    EXPECT_EQ(GetScrollPos(ScanWindow, SB_VERT), 48);
    ASSERT_NE(MouseWheelRollMessage, 0u);
    SendMessageW(ScanWindow, MouseWheelRollMessage, static_cast<WORD>(-WHEEL_DELTA), 0);
    EXPECT_EQ(GetScrollPos(ScanWindow, SB_VERT), 96);

    // With Ctrl it zooms the active view instead: out towards the user, in away from them.
    PageViewZoomPercent = 100;
    SendMessageW(ScanWindow, WM_MOUSEWHEEL, MAKEWPARAM(MK_CONTROL, -WHEEL_DELTA), 0);
    EXPECT_LT(PageViewZoomPercent, 100);
    PageViewZoomPercent = 100;
    SendMessageW(ScanWindow, WM_MOUSEWHEEL, MAKEWPARAM(MK_CONTROL, WHEEL_DELTA), 0);
    EXPECT_GT(PageViewZoomPercent, 100);
    EXPECT_EQ(GetScrollPos(ScanWindow, SB_VERT), 96);
    CurrentPageEntry = entry;
}

TEST_F(ChildWindowsTest, ScannedWindowClosesOnlyWithNothingToShow) {
    const int32_t entry = CurrentPageEntry;
    CurrentPageEntry = 0;
    CreateScannedWindow();
    ASSERT_TRUE(IsOpenWindowValue(ScanWindow));
    InvalidateRect(ScanWindow, nullptr, FALSE);
    UpdateWindow(ScanWindow);
    PumpMessages(100);
    EXPECT_TRUE(IsOpenWindowValue(ScanWindow));

    CurrentPageEntry = -1;
    InvalidateRect(ScanWindow, nullptr, FALSE);
    UpdateWindow(ScanWindow);
    EXPECT_TRUE(PumpUntil([] { return !IsOpenWindowValue(ScanWindow); }));
    CurrentPageEntry = entry;
}

TEST_F(ChildWindowsTest, HandwritingKeysUndoRedoAndEndASelectionDrag) {
    CreateHandwritingWindow();
    ASSERT_TRUE(IsOpenWindowValue(HandwritingWindow));
    HoldKeys(true, false);
    SendMessageW(HandwritingWindow, WM_KEYDOWN, 'Z', 0);
    SendMessageW(HandwritingWindow, WM_KEYDOWN, 'Y', 0);
    SendMessageW(HandwritingWindow, WM_KEYDOWN, 'X', 0);
    EXPECT_EQ(HandwritingUndoSteps, (std::vector<int32_t>{1, 0}));
    HoldKeys(false, false);
    SelectionDragPending = true;
    EXPECT_EQ(SendMessageW(HandwritingWindow, WM_KEYDOWN, VK_ESCAPE, 0), 0);
    EXPECT_EQ(SelectionDragsEnded, 1);
    // Without a pending drag Escape is not the handwriting's.
    SendMessageW(HandwritingWindow, WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_EQ(SelectionDragsEnded, 1);
    EXPECT_TRUE(EditorKeys.empty());
}

} // namespace

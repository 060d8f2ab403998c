// The document windows built in the test's own process: the score window opened twice, closed
// and opened again, and the layout of each document window under its toolbar.

#include "tests/win32/wine_gtest.h"

#include <windows.h>

#include "platform/settings_groups.h"
#include "platform/win32/numbered_windows_win32.h"
#include "shell/main_windows.h"
#include "shell/shell_state.h"
#include "tests/shell/win32/windows/main_windows_teardown.h"

#include <vector>

namespace {

BOOL CALLBACK CollectWindow(HWND window, LPARAM list) {
    reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
    return TRUE;
}

// The top-level windows of this thread (tool windows, tooltips, pop-ups).
std::vector<HWND> ThreadWindows() {
    std::vector<HWND> windows;
    EnumThreadWindows(GetCurrentThreadId(), CollectWindow, reinterpret_cast<LPARAM>(&windows));
    return windows;
}

int MdiChildCount() {
    int count = 0;
    for (HWND child = GetWindow(MdiClient, GW_CHILD); child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT))
        count += GetWindow(child, GW_OWNER) == nullptr ? 1 : 0;
    return count;
}

class DocumentWindowsTest : public ::testing::Test {
protected:
    void SetUp() override {
        CreateMainWindows(GetModuleHandleW(nullptr));
        ASSERT_NE(MainFrame, nullptr);
        ASSERT_NE(MdiClient, nullptr);
    }
    void TearDown() override {
        for (HWND view : {ScoreWindow, ScanWindow, HandwritingWindow})
            Window_Close(view);
        DestroyMainWindows();
    }
};

TEST_F(DocumentWindowsTest, ScoreWindowOpenedTwiceIsActivatedNotDuplicated) {
    Window_OpenHandle(WindowNumber(kScoreWindowNumber));
    ASSERT_TRUE(IsOpenWindowValue(ScoreWindow));
    const HWND child = ScoreChild;
    const HWND view = ScoreWindow;
    const size_t windows = ThreadWindows().size();

    // The scanned-page window takes the front; opening the score again brings it back.
    Window_OpenHandle(WindowNumber(kScanWindowNumber));
    ASSERT_TRUE(IsOpenWindowValue(ScanWindow));
    const size_t withScan = ThreadWindows().size();
    CreateScoreWindow();
    EXPECT_EQ(ScoreChild, child);
    EXPECT_EQ(ScoreWindow, view);
    EXPECT_EQ(MdiChildCount(), 2);
    EXPECT_EQ(reinterpret_cast<HWND>(SendMessageW(MdiClient, WM_MDIGETACTIVE, 0, 0)), child);
    EXPECT_EQ(ThreadWindows().size(), withScan);
    Window_Close(ScanWindow);
    EXPECT_EQ(ThreadWindows().size(), windows);
}

// A closed document window leaves nothing behind: opening it again makes as many windows as the
// first time.
TEST_F(DocumentWindowsTest, ReopenedDocumentWindowsLeaveNoStrayWindows) {
    const size_t before = ThreadWindows().size();
    for (uintptr_t number : {kScoreWindowNumber, kScanWindowNumber, kHandwritingWindowNumber}) {
        for (int round = 0; round < 2; ++round) {
            Window_OpenHandle(WindowNumber(number));
            HWND view = number == kScoreWindowNumber  ? ScoreWindow
                        : number == kScanWindowNumber ? ScanWindow
                                                      : HandwritingWindow;
            ASSERT_TRUE(IsOpenWindowValue(view)) << number;
            Window_Close(view);
            EXPECT_EQ(ThreadWindows().size(), before) << number << " round " << round;
        }
    }
    EXPECT_EQ(MdiChildCount(), 0);
}

// Where the user dragged a tool window is kept in the settings when the score window closes, and
// the next score window puts it there again.
TEST_F(DocumentWindowsTest, ToolWindowsComeBackWhereTheyWereDragged) {
    Window_OpenHandle(WindowNumber(kScoreWindowNumber));
    ASSERT_TRUE(IsOpenWindowValue(ScoreWindow));
    // What a drag leaves in the records: a new anchor corner and offsets from it.
    DetailToolWindow.anchor = 2;
    DetailToolWindow.xOffset = 37;
    DetailToolWindow.yOffset = -41;
    KeypadToolWindow.anchor = 3;
    KeypadToolWindow.xOffset = -12;
    Window_Close(ScoreWindow);
    EXPECT_EQ(GlobalSettings.detailAnchor, 2);
    EXPECT_EQ(GlobalSettings.detailXOffset, 37);
    EXPECT_EQ(GlobalSettings.detailYOffset, -41);
    EXPECT_EQ(GlobalSettings.paletteAnchor, 3);
    EXPECT_EQ(GlobalSettings.paletteXOffset, -12);

    Window_OpenHandle(WindowNumber(kScoreWindowNumber));
    ASSERT_TRUE(IsOpenWindowValue(ScoreWindow));
    EXPECT_EQ(DetailToolWindow.anchor, 2);
    EXPECT_EQ(DetailToolWindow.xOffset, 37);
    EXPECT_EQ(KeypadToolWindow.xOffset, -12);
}

} // namespace

// The frame's answers built in the test's own process: the scan's source closing, the mouse
// entering the views, the translucent keypad, the page turns, and the page list's entries while
// the score window shows the score.

#include "tests/win32/wine_gtest.h"

#include <windows.h>

// The Windows headers define "small" as a type, which the score model uses as a field name.
#undef small

#include "pages/page_images.h"
#include "document/page_list_model.h"
#include "pages/page_raster.h"
#include "pages/page_store_services.h"
#include "pages/page_table.h"
#include "platform/claimed_events.h"
#include "platform/private_messages.h"
#include "platform/settings_groups.h"
#include "platform/sprite_area.h"
#include "platform/win32/numbered_windows_win32.h"
#include "platform/win32/tool_windows_win32.h"
#include "platform/win32/window_globals.h"
#include "score/score_state.h"
#include "score/neighbours/shell.h"
#include "shell/command_availability.h"
#include "shell/frame_window.h"
#include "shell/main_windows.h"
#include "shell/pending_services.h"
#include "shell/resource.h"
#include "shell/shell_state.h"
#include "tests/shell/win32/windows/main_windows_teardown.h"

#include <cstring>

namespace {

bool Greyed(HMENU menu, UINT command) {
    return (GetMenuState(menu, command, MF_BYCOMMAND) & MF_GRAYED) != 0;
}

// Whether the claimed events hold one for window with callback.
bool Claimed(HWND window, ClaimedEventCallback callback) {
    for (int32_t i = 0; i < ClaimedEventCount; ++i)
        if (ClaimedEvents[i].window == reinterpret_cast<EventWindow>(window) &&
            ClaimedEvents[i].callback == callback)
            return true;
    return false;
}

class FrameStatesTest : public ::testing::Test {
protected:
    void SetUp() override {
        InitClaimedEvents();
        CreateMainWindows(GetModuleHandleW(nullptr));
        ASSERT_NE(MainFrame, nullptr);
    }
    void TearDown() override {
        EndWindowHover();
        for (HWND view : {ScoreWindow, ScanWindow, HandwritingWindow})
            Window_Close(view);
        DestroyMainWindows();
        InitClaimedEvents();
    }
};

TEST_F(FrameStatesTest, TheScansSourceClosingClosesTheWindowOpenedForIt) {
    for (bool forScan : {false, true}) {
        SCOPED_TRACE(forScan);
        Window_OpenHandle(WindowNumber(kScanWindowNumber));
        ASSERT_TRUE(IsOpenWindowValue(ScanWindow));
        EnablePageRotateCommands(true);
        ScanState.scanWindowForScan = forScan;
        SendMessageW(MainFrame, PM_CLOSEDACQ, 0, 0);
        // A page the user opened stays; the scan's own window goes, and its page can no
        // longer be turned.
        EXPECT_EQ(IsOpenWindowValue(ScanWindow), !forScan);
        EXPECT_FALSE(ScanState.scanWindowForScan);
        EXPECT_EQ(Greyed(ShellMenus.scanned, CMD_UPSIDE_DOWN), forScan);
        EXPECT_EQ(Greyed(ShellMenus.scanned, CMD_ROTATE_ANTICLOCKWISE), forScan);
        Window_Close(ScanWindow);
    }
}

TEST_F(FrameStatesTest, EnteringAViewClaimsItsHoverAndLeavingItReleasesIt) {
    Window_OpenHandle(WindowNumber(kScanWindowNumber));
    Window_OpenHandle(WindowNumber(kHandwritingWindowNumber));
    ASSERT_TRUE(IsOpenWindowValue(ScanWindow));
    ASSERT_TRUE(IsOpenWindowValue(HandwritingWindow));
    TrackWindowUnderMouse(ScanWindow);
    EXPECT_TRUE(Claimed(ScanWindow, TrackCropHoverCursor));
    TrackWindowUnderMouse(HandwritingWindow);
    EXPECT_FALSE(Claimed(ScanWindow, TrackCropHoverCursor));
    EXPECT_TRUE(Claimed(HandwritingWindow, TrackAreaHoverCursor));
    // Coming back claims once, not twice.
    TrackWindowUnderMouse(ScanWindow);
    TrackWindowUnderMouse(HandwritingWindow);
    EXPECT_EQ(ClaimedEventCount, 1);
    EndWindowHover();
    EXPECT_EQ(ClaimedEventCount, 0);
}

TEST_F(FrameStatesTest, TheLargeKeypadLetsMoreOfTheScoreThrough) {
    DestroyMainWindows();
    IsNT5OrLater = true;
    OptionalUser32.setLayeredWindowAttributes = SetLayeredWindowAttributes;
    CreateMainWindows(GetModuleHandleW(nullptr));
    CreateScoreWindow();
    ASSERT_NE(KeypadToolWindow.window, nullptr);
    const struct {
        int32_t row;
        BYTE alpha;
    } cases[] = {{5, 235}, {0, 220}, {3, 220}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        KeypadRow = c.row;
        GlobalSettings.translucentWindows = false;
        SendMessageW(MainFrame, WM_COMMAND, CMD_TRANSLUCENT_KEYPAD, 0);
        ASSERT_TRUE(GlobalSettings.translucentWindows);
        BYTE alpha = 0;
        DWORD flags = 0;
        ASSERT_TRUE(GetLayeredWindowAttributes(KeypadToolWindow.window, nullptr, &alpha, &flags));
        EXPECT_EQ(alpha, c.alpha);
        SendMessageW(MainFrame, WM_COMMAND, CMD_TRANSLUCENT_KEYPAD, 0);
        ASSERT_TRUE(GetLayeredWindowAttributes(KeypadToolWindow.window, nullptr, &alpha, &flags));
        EXPECT_EQ(alpha, 255);
    }
    KeypadRow = 0;
    GlobalSettings.translucentWindows = false;
    OptionalUser32 = {};
    IsNT5OrLater = false;
}

TEST_F(FrameStatesTest, ThePageShownTurnsUpsideDownAndOnItsSide) {
    for (int32_t command : {CMD_UPSIDE_DOWN, CMD_ROTATE_ANTICLOCKWISE, CMD_ROTATE_CLOCKWISE})
        EXPECT_TRUE(CommandAvailable(command)) << command;
    Window_OpenHandle(WindowNumber(kScanWindowNumber));
    // A 32 x 8 page with one black pixel near its top-left corner.
    SpriteArea* image = AllocSpriteArea(SpriteRowBytes(32, kSpriteMode1Bit) * 8 + 64);
    ASSERT_EQ(Sprite_Create(image, "scanned", 32, 8, kSpriteMode1Bit), nullptr);
    RasterOf(image).SetBlack(2, 1);
    ReplacePageImage(image);

    SendMessageW(MainFrame, WM_COMMAND, CMD_UPSIDE_DOWN, 0);
    PageRaster page = RasterOf(PageImageArea);
    ASSERT_EQ(page.width, 32);
    EXPECT_TRUE(page.Black(29, 6));
    EXPECT_FALSE(page.Black(2, 1));
    EXPECT_EQ(ProgressWindow, nullptr) << "the turn's progress is over";

    SendMessageW(MainFrame, WM_COMMAND, CMD_ROTATE_CLOCKWISE, 0);
    page = RasterOf(PageImageArea);
    EXPECT_EQ(page.width, 8);
    EXPECT_EQ(page.height, 32);
    SendMessageW(MainFrame, WM_COMMAND, CMD_ROTATE_ANTICLOCKWISE, 0);
    page = RasterOf(PageImageArea);
    ASSERT_EQ(page.width, 32);
    EXPECT_TRUE(page.Black(29, 6)) << "a quarter turn and back";
    ReplacePageImage(nullptr);
}

// While the score window shows the open score, read pages that left it lose it: a scan no longer
// among its pages, and a handwritten page whose handwriting is gone. Without the window, nothing
// changes.
TEST_F(FrameStatesTest, PagesThatLeftTheScoreLoseItWhileItsWindowShowsIt) {
    const char16_t sonata[] = u"C:\\Sonata.opt";
    std::memcpy(ScorePath, sonata, sizeof sonata);
    ScorePageCount = 1;
    ScorePageKeys[0] = 1000;
    const struct {
        int32_t pageId;
        const char16_t* path;
        uint16_t flags;
        bool keeps;
    } entries[] = {
        {1000, sonata, 0, true},                      // still page 1
        {2000, sonata, 0, false},                     // left the score
        {3000, u"C:\\Suite.opt", 0, true},            // another score's page
        {4000, sonata, kPageEntryHandwritten, false}, // its handwriting is gone
    };
    for (bool windowOpen : {false, true}) {
        SCOPED_TRACE(windowOpen);
        if (windowOpen)
            CreateScoreWindow();
        PageEntryCount = 0;
        for (const auto& e : entries) {
            PageEntry& entry = PageTable[PageEntryCount++];
            entry = PageEntry{};
            entry.id = static_cast<int16_t>(PageEntryCount);
            entry.pageId = e.pageId;
            entry.state = kPageRead;
            entry.flags = e.flags;
            entry.scorePageNumber = 1;
            std::memcpy(entry.scorePath, e.path,
                        (std::char_traits<char16_t>::length(e.path) + 1) * sizeof(char16_t));
        }
        ClearMissingScorePaths();
        for (int32_t i = 0; i < PageEntryCount; ++i) {
            const bool kept = PageTable[i].scorePath[0] != 0;
            EXPECT_EQ(kept, !windowOpen || entries[i].keeps) << i;
            EXPECT_EQ(PageTable[i].scorePageNumber, kept ? 1 : 0) << i;
        }
    }
    PageEntryCount = 0;
    ScorePageCount = 0;
    ScorePageKeys[0] = -1;
    ScorePath[0] = 0;
}

// A score just opened comes up in the score window, which takes the keys, with the guitar tab
// rhythm check as the file set it.
TEST_F(FrameStatesTest, AnOpenedScoreIsShownWithItsOwnChecks) {
    for (bool rhythm : {true, false}) {
        SCOPED_TRACE(rhythm);
        GlobalSettings.printGuitarTabRhythm = rhythm;
        ShowOpenedScore();
        ASSERT_TRUE(IsOpenWindowValue(ScoreWindow));
        EXPECT_EQ(GetFocus(), ScoreWindow);
        const UINT state = GetMenuState(ShellMenus.score, CMD_GUITAR_TAB_RHYTHM, MF_BYCOMMAND);
        EXPECT_EQ((state & MF_CHECKED) != 0, rhythm);
    }
    GlobalSettings.printGuitarTabRhythm = false;
}

} // namespace

// The frame opens at the placement the Global settings stored: maximised unless it was stored
// as a normal window, and maximised at the default place when none (or a damaged one) was
// stored.

#include "tests/win32/wine_gtest.h"

#include <windows.h>

#include "platform/settings_groups.h"
#include "platform/win32/window_globals.h"
#include "shell/main_windows.h"
#include "tests/shell/win32/windows/main_windows_teardown.h"

namespace {

TEST(FramePlacement, FollowsTheStoredPlacement) {
    const struct {
        const char* name;
        WindowPlacementRecord stored;
        bool maximised;
        RECT normal; // checked when the frame is not maximised
    } cases[] = {
        {"none stored", {}, true, {}},
        {"normal",
         {44, 0, SW_SHOWNORMAL, -1, -1, -1, -1, 20, 30, 820, 630},
         false,
         {20, 30, 820, 630}},
        {"minimised", {44, 0, SW_SHOWMINIMIZED, -1, -1, -1, -1, 20, 30, 820, 630}, true, {}},
        {"maximised", {44, 0, SW_SHOWMAXIMIZED, -1, -1, -1, -1, 40, 50, 640, 450}, true, {}},
        // A damaged record (empty normal rectangle) counts as none stored.
        {"inverted", {44, 0, SW_SHOWNORMAL, -1, -1, -1, -1, 820, 630, 20, 30}, true, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GlobalSettings.mainWindowPosition = c.stored;
        CreateMainWindows(GetModuleHandleW(nullptr));
        ASSERT_NE(MainFrame, nullptr);
        EXPECT_TRUE(IsWindowVisible(MainFrame));
        EXPECT_EQ(IsZoomed(MainFrame) != FALSE, c.maximised);
        EXPECT_FALSE(IsIconic(MainFrame));
        WINDOWPLACEMENT placement = {};
        placement.length = sizeof placement;
        GetWindowPlacement(MainFrame, &placement);
        if (!c.maximised) {
            EXPECT_EQ(placement.rcNormalPosition.left, c.normal.left);
            EXPECT_EQ(placement.rcNormalPosition.top, c.normal.top);
            EXPECT_EQ(placement.rcNormalPosition.right, c.normal.right);
            EXPECT_EQ(placement.rcNormalPosition.bottom, c.normal.bottom);
        }
        DestroyMainWindows();
    }
    GlobalSettings.mainWindowPosition = {};
}

} // namespace

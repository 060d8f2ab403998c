// The program's menus built in the test's own process: their adjustment to the system, the
// owner-drawn pop-ups of the Create menu, the recent-file items and the greying of commands
// whose subsystem the program does not have yet.

#include "tests/win32/wine_gtest.h"

#include <windows.h>

#include "platform/settings_groups.h"
#include "platform/win32/notation_program_win32.h"
#include "shell/frame_window.h"
#include "shell/main_windows.h"
#include "shell/pending_services.h"
#include "shell/resource.h"
#include "shell/shell_state.h"
#include "tests/shell/win32/windows/main_windows_teardown.h"

#include <string>
#include <vector>

namespace {

std::u16string ItemText(HMENU menu, UINT position) {
    WCHAR text[260] = {};
    GetMenuStringW(menu, position, text, 260, MF_BYPOSITION);
    return reinterpret_cast<const char16_t*>(text);
}

// Whether the command is in the menu or any of its submenus.
bool HasCommand(HMENU menu, UINT command) {
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        if (HMENU sub = GetSubMenu(menu, i)) {
            if (HasCommand(sub, command))
                return true;
        } else if (GetMenuItemID(menu, i) == command) {
            return true;
        }
    }
    return false;
}

bool Greyed(HMENU menu, UINT command) {
    return (GetMenuState(menu, command, MF_BYCOMMAND) & MF_GRAYED) != 0;
}

int PositionOf(HMENU menu, UINT command) {
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        if (GetMenuItemID(menu, i) == command)
            return i;
    }
    return -1;
}

class ShellMenusTest : public ::testing::Test {
protected:
    void Build(bool nt5) {
        IsNT5OrLater = nt5;
        CreateMainWindows(GetModuleHandleW(nullptr));
        ASSERT_NE(MainFrame, nullptr);
    }
    void TearDown() override {
        DestroyMainWindows();
        GlobalSettings.recentFileCount = 0;
    }
    std::vector<HMENU> Menus() const {
        return {ShellMenus.noDocument, ShellMenus.score, ShellMenus.scanned,
                ShellMenus.handwriting};
    }
};

TEST_F(ShellMenusTest, MenusFollowTheSystem) {
    Build(false);
    for (HMENU menu : Menus()) {
        // Layered windows need NT 5: no translucency item then.
        EXPECT_FALSE(HasCommand(menu, CMD_TRANSLUCENT_KEYPAD));
        // No notation program is installed here: nothing can be sent, so no Send-to popup.
        EXPECT_FALSE(HasCommand(menu, CMD_SEND_TO_NOTATION));
        EXPECT_FALSE(HasCommand(menu, CMD_SEND_TO_GUITAR));
        HMENU file = GetSubMenu(menu, 0);
        for (int i = 0; i < GetMenuItemCount(file); ++i)
            EXPECT_EQ(GetSubMenu(file, i), nullptr) << i;
    }
    // The separator above the translucency item went with it.
    HMENU window = GetSubMenu(ShellMenus.score, 6);
    for (int i = 1; i < GetMenuItemCount(window); ++i)
        EXPECT_FALSE((GetMenuState(window, i - 1, MF_BYPOSITION) & MF_SEPARATOR) &&
                     (GetMenuState(window, i, MF_BYPOSITION) & MF_SEPARATOR))
            << i;
    DestroyMainWindows();
    Build(true);
    for (HMENU menu : {ShellMenus.score, ShellMenus.scanned, ShellMenus.handwriting})
        EXPECT_TRUE(HasCommand(menu, CMD_TRANSLUCENT_KEYPAD));
}

// With the notation program registered, each File menu keeps its Send-to popup at its place,
// holding only the notation program (its guitar sibling is never reported installed).
TEST_F(ShellMenusTest, SendToHoldsOnlyTheNotationProgram) {
    const WCHAR vendor[] = L"SOFTWARE\\Kantorel Software";
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE,
                              L"SOFTWARE\\Kantorel Software\\Kantorel\\ApplicationPath", 0, nullptr,
                              0, KEY_SET_VALUE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    const WCHAR folder[] = L"C:\\Kantorel";
    RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(folder), sizeof folder);
    RegCloseKey(key);
    ResetNotationProgramSearch();
    Build(true);
    RegDeleteTreeW(HKEY_LOCAL_MACHINE, vendor);
    ResetNotationProgramSearch();

    for (HMENU menu : Menus()) {
        HMENU file = GetSubMenu(menu, 0);
        HMENU sendTo = GetSubMenu(file, menu == ShellMenus.score ? 8 : 7);
        ASSERT_NE(sendTo, nullptr);
        ASSERT_EQ(GetMenuItemCount(sendTo), 1);
        EXPECT_EQ(GetMenuItemID(sendTo, 0), UINT(CMD_SEND_TO_NOTATION));
        EXPECT_FALSE(HasCommand(menu, CMD_SEND_TO_GUITAR));
    }
}

TEST_F(ShellMenusTest, CreateMenuCarriesTheOwnerDrawnPopups) {
    Build(true);
    HMENU create = GetSubMenu(ShellMenus.score, 4);
    ASSERT_NE(create, nullptr);
    const struct {
        int position;
        int items;
        UINT first;
        std::vector<int> columns;
    } popups[] = {{1, 7, CMD_BARLINE_FIRST, {4}}, {7, 9, CMD_SYMBOL_FIRST, {2, 7}}};
    for (const auto& p : popups) {
        HMENU popup = GetSubMenu(create, p.position);
        ASSERT_NE(popup, nullptr) << p.position;
        EXPECT_FALSE(ItemText(create, p.position).empty()); // the replaced item's text stays
        ASSERT_EQ(GetMenuItemCount(popup), p.items);
        for (int i = 0; i < p.items; ++i) {
            MENUITEMINFOW info = {};
            info.cbSize = sizeof info;
            info.fMask = MIIM_FTYPE | MIIM_ID | MIIM_DATA;
            GetMenuItemInfoW(popup, i, TRUE, &info);
            EXPECT_EQ(info.wID, p.first + i);
            EXPECT_EQ(info.dwItemData, static_cast<ULONG_PTR>(i));
            EXPECT_TRUE(info.fType & MFT_OWNERDRAW);
            bool column = false;
            for (int c : p.columns)
                column = column || c == i;
            EXPECT_EQ((info.fType & MFT_MENUBARBREAK) != 0, column) << i;
        }
    }
    // The scan pop-up of the toolbar's drop-down has the three scan commands.
    ASSERT_EQ(GetMenuItemCount(ShellMenus.scanPopup), 3);
    EXPECT_EQ(GetMenuItemID(ShellMenus.scanPopup, 0), UINT(CMD_SCANNER_SETUP));
}

// The score menu's check marks show the settings and the playback style the program starts with.
TEST_F(ShellMenusTest, ScoreMenuChecksFollowTheSettings) {
    GlobalSettings.viewPalette = true;
    GlobalSettings.viewFullDetail = false;
    GlobalSettings.viewRhythmErrors = true;
    GlobalSettings.showBadTiming = false;
    GlobalSettings.showVoiceNumbers = true;
    GlobalSettings.showAttachment = false;
    GlobalSettings.shadeUnhighlightedMusic = true;
    GlobalSettings.translucentWindows = true;
    GlobalSettings.printGuitarTabRhythm = true;
    PlaybackExpression = -1; // mechanical
    PlaybackSwing = 2;
    Build(true);
    const struct {
        UINT command;
        bool checked;
    } cases[] = {
        {CMD_KEYPAD, true},
        {CMD_FULL_DETAIL, false},
        {CMD_RHYTHM_CORRECTOR, true},
        {CMD_BAD_TIMING, false},
        {CMD_VOICE_COLOURS, true},
        {CMD_ATTACHMENTS, false},
        {CMD_SHADED_MUSIC, true},
        {CMD_TRANSLUCENT_KEYPAD, true},
        {CMD_GUITAR_TAB_RHYTHM, true},
        {CMD_EXPRESSION_FIRST, true},
        {CMD_EXPRESSION_FIRST + 1, false},
        {CMD_SWING_FIRST + 2, true},
        {CMD_SWING_FIRST, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ((GetMenuState(ShellMenus.score, c.command, MF_BYCOMMAND) & MF_CHECKED) != 0,
                  c.checked)
            << c.command;
    GlobalSettings = {};
    PlaybackExpression = 0;
    PlaybackSwing = 0;
}

// The recent files stand just above Exit with a separator after them, in every File menu, and
// opening the menu again does not add them twice.
TEST_F(ShellMenusTest, RecentFilesStandAboveExit) {
    Build(true);
    GlobalSettings.recentFileCount = 2;
    const std::u16string first = u"C:\\music\\First score.opt";
    const std::u16string second = u"D:\\scans\\Page.tif";
    std::copy(first.begin(), first.end() + 1, GlobalSettings.recentFiles[0]);
    std::copy(second.begin(), second.end() + 1, GlobalSettings.recentFiles[1]);
    for (int round = 0; round < 2; ++round)
        OnInitMenuPopup(GetSubMenu(ShellMenus.noDocument, 0));
    for (HMENU menu : Menus()) {
        HMENU file = GetSubMenu(menu, 0);
        const int exit = PositionOf(file, CMD_EXIT);
        ASSERT_GE(exit, 3);
        EXPECT_EQ(GetMenuItemID(file, exit - 3), UINT(CMD_RECENT_FILE_FIRST));
        EXPECT_EQ(ItemText(file, exit - 3), u"1 First score.opt");
        EXPECT_EQ(ItemText(file, exit - 2), u"2 Page.tif");
        EXPECT_TRUE(GetMenuState(file, exit - 1, MF_BYPOSITION) & MF_SEPARATOR);
        EXPECT_EQ(PositionOf(file, CMD_RECENT_FILE_FIRST + 2), exit - 1);
    }
}

// Commands whose subsystem is not part of the program are greyed as their menu opens; the
// others stay enabled.
TEST_F(ShellMenusTest, CommandsOfMissingSubsystemsAreGreyed) {
    Build(true);
    EnableScoreCommands(); // as start-up does, with no score yet
    const struct {
        HMENU menu;
        int popup;
        UINT command;
        bool greyed;
    } cases[] = {
        {ShellMenus.noDocument, 0, CMD_OPEN, false},
        {ShellMenus.noDocument, 0, CMD_OPEN_PDF, false},
        {ShellMenus.noDocument, 0, CMD_EXIT, false},
        {ShellMenus.noDocument, 0, CMD_SCAN_PAGES, true},
        {ShellMenus.noDocument, 0, CMD_PREFERENCES, true},
        {ShellMenus.noDocument, 1, CMD_PAGE_LIST_PANE, true},
        {ShellMenus.noDocument, 2, CMD_USER_GUIDE, true}, // no user guide ships yet
        {ShellMenus.noDocument, 2, CMD_WEB_SITE, false},
        {ShellMenus.score, 0, CMD_SAVE, true},
        {ShellMenus.score, 1, CMD_UNDO, true},
        {ShellMenus.score, 2, CMD_BAD_TIMING, false},
        {ShellMenus.score, 5, CMD_PLAY_PAUSE, true},
        {ShellMenus.score, 6, CMD_TILE_HORIZONTALLY, false},
        {ShellMenus.score, 6, CMD_CLOSE_ALL, false},
    };
    for (const auto& c : cases) {
        HMENU popup = GetSubMenu(c.menu, c.popup);
        ASSERT_NE(popup, nullptr);
        OnInitMenuPopup(popup);
        EXPECT_EQ(Greyed(popup, c.command), c.greyed) << c.command;
    }
    // Without pages the score menu's Create popup is greyed too.
    EXPECT_TRUE(GetMenuState(ShellMenus.score, 4, MF_BYPOSITION) & MF_GRAYED);

    // A score with pages can be saved, exported as MusicXML and its page deleted.
    ScorePageCount = 1;
    EnableScoreCommands();
    HMENU file = GetSubMenu(ShellMenus.score, 0);
    OnInitMenuPopup(file);
    EXPECT_FALSE(Greyed(file, CMD_SAVE));
    EXPECT_FALSE(Greyed(file, CMD_SAVE_AS));
    EXPECT_FALSE(Greyed(file, CMD_EXPORT_MUSICXML));
    HMENU edit = GetSubMenu(ShellMenus.score, 1);
    OnInitMenuPopup(edit);
    EXPECT_FALSE(Greyed(edit, CMD_DELETE_PAGE));
    ScorePageCount = 0;
    EnableScoreCommands();
}

} // namespace

// Menu states: the items a popup shows greyed or enabled as it opens, the recent-file items,
// and the commands that need a score with pages.

#include "platform/settings_groups.h"
#include "platform/win32/notation_program_win32.h"
#include "platform/win32/uni_wrappers.h"
#include "shell/command_availability.h"
#include "shell/frame_window.h"
#include "shell/main_windows.h"
#include "shell/pending_services.h"
#include "shell/resource.h"
#include "shell/shell_state.h"
#include "shell/shell_text.h"
#include "shell/toolbar_buttons.h"

#include <initializer_list>

namespace {

constexpr int32_t kScoreCreatePosition = 4;
constexpr int32_t kRecentItemsMost = 10; // ids 55000 to 55009 may carry recent items

void Enable(HMENU menu, UINT command, bool enabled) {
    EnableMenuItem(menu, command, MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED));
}

// The position shift of a document menu's top-level popups while its child is active and
// maximised (the child's system menu comes first).
int32_t MaximisedShift(HWND documentChild) {
    bool maximised = false;
    HWND active = ActiveMdiChild(&maximised);
    return active != nullptr && active == documentChild && maximised ? 1 : 0;
}

void RebuildRecentFileItems(HMENU menu) {
    HMENU file = PopupHolding(menu, CMD_EXIT);
    if (file == nullptr)
        return;
    for (int32_t i = 0; i <= kRecentItemsMost; ++i)
        while (DeleteMenu(file, CMD_RECENT_FILE_FIRST + i, MF_BYCOMMAND)) {
        }
    const int32_t count = GlobalSettings.recentFileCount;
    for (int32_t i = 0; i < count; ++i) {
        char16_t text[kRecentFileUnits + 8];
        FormatRecentFileItem(i, text, kRecentFileUnits + 8);
        UniInsertMenu(file, MF_BYCOMMAND | MF_STRING, CMD_RECENT_FILE_FIRST + i, Wide(text));
    }
    UniInsertMenu(file, MF_BYCOMMAND | MF_SEPARATOR, CMD_RECENT_FILE_FIRST + count, nullptr);
}

// The edit commands of a popup as the active document allows them.
void SetEditStates(HMENU popup) {
    bool maximised = false;
    HWND active = ActiveMdiChild(&maximised);
    const bool score = active != nullptr && active == ScoreChild;
    const bool scanned = active != nullptr && active == ScanChild;
    const bool pages = ScorePageCount > 0;
    // Nothing can be selected, cut or undone until the editors exist; the pending commands are
    // greyed below whatever these say.
    const bool scoreEditable = score && pages && !InPreviewMode();
    for (UINT command : {CMD_CUT, CMD_COPY, CMD_DELETE, CMD_SELECT_NONE, CMD_VOICE_UP,
                         CMD_VOICE_DOWN, CMD_TOGGLE_RESTS, CMD_PASTE, CMD_UNDO, CMD_REDO})
        Enable(popup, command, false);
    Enable(popup, CMD_SELECT_ALL, scoreEditable);
    Enable(popup, CMD_TRANSPOSE, !InPreviewMode());
    Enable(popup, CMD_RESCORE, !InPreviewMode());
    Enable(popup, CMD_STOP, false);
    Enable(popup, CMD_PRINT, score ? pages : true);
    Enable(popup, CMD_KEYPAD, score);
    Enable(popup, CMD_FULL_DETAIL, score && CurrentPageHasOriginalImage());
    (void)scanned;
}

// The commands that read the page-list selection into the score, by where it would go.
void SetReadingStates(HMENU popup) {
    const bool currentPage = ScorePageCount > 0 && CurrentScorePage >= 1;
    const bool inScore = IsEntryInOpenScore(CurrentPageEntry);
    Enable(popup, CMD_READ_AT_END, !inScore);
    Enable(popup, CMD_READ_BEFORE_CURRENT, currentPage && !inScore);
    Enable(popup, CMD_READ_AFTER_CURRENT, currentPage && !inScore);
    Enable(popup, CMD_REPLACE_CURRENT, currentPage);
}

// Greys every item of the popup whose command cannot run in this program yet.
void GreyPendingCommands(HMENU popup) {
    for (int i = 0; i < GetMenuItemCount(popup); ++i) {
        if (GetSubMenu(popup, i) != nullptr)
            continue;
        const UINT command = GetMenuItemID(popup, i);
        if (command != 0 && command != UINT(-1) && !CommandAvailable(static_cast<int32_t>(command)))
            EnableMenuItem(popup, i, MF_BYPOSITION | MF_GRAYED);
    }
}

// Shades (or restores) the buttons of a window's set that match.
template <class Match> void ShadeButtons(HWND window, bool shaded, Match match) {
    ToolbarButton* buttons = nullptr;
    const int32_t count = GetToolbarButtons(window, &buttons);
    for (int32_t i = 0; i < count; ++i)
        if (match(buttons[i], i))
            SetToolbarButtonShaded(buttons, i, shaded);
}

} // namespace

void OnInitMenuPopup(HMENU popup) {
    const bool pages = ScorePageCount > 0;
    EnableMenuItem(ShellMenus.score, kScoreCreatePosition + MaximisedShift(ScoreChild),
                   MF_BYPOSITION | (InPreviewMode() || !pages ? MF_GRAYED : MF_ENABLED));
    SetReadingStates(popup);
    SetEditStates(popup);
    if (GlobalSettings.recentFileCount > 0) {
        for (HMENU menu :
             {ShellMenus.noDocument, ShellMenus.scanned, ShellMenus.score, ShellMenus.handwriting})
            RebuildRecentFileItems(menu);
    }
    GreyPendingCommands(popup);
}

// The rotation commands of the scanned-page window's menu; its own Read popup holds them with
// the reading commands, which stay as they are.
void EnablePageRotateCommands(bool enable) {
    for (UINT command : {CMD_UPSIDE_DOWN, CMD_ROTATE_ANTICLOCKWISE})
        Enable(ShellMenus.scanned, command, enable);
}

void EnableScoreCommands() {
    const bool pages = ScorePageCount > 0;
    if (ScoreToolbar != nullptr) {
        for (int32_t command : {CMD_SAVE, CMD_EXPORT_MUSICXML, CMD_SEND_TO_NOTATION, CMD_PRINT,
                                CMD_FIT_TO_WINDOW, CMD_ZOOM_100, CMD_ZOOM_200, CMD_TRANSPOSE,
                                CMD_SCORE_INTO_HANDWRITING, CMD_RESCORE, CMD_PLAY_PAUSE})
            ShadeToolbarCommand(ScoreToolbar, command, !pages);
        ShadeButtons(
            ScoreToolbar, !pages || CurrentScorePage < 2,
            [](const ToolbarButton& b, int32_t) { return b.kind == kPreviousScorePageKind; });
        ShadeButtons(ScoreToolbar, !pages || CurrentScorePage >= ScorePageCount,
                     [](const ToolbarButton& b, int32_t) { return b.kind == kNextScorePageKind; });
    }
    // Without a score the keypad has nothing to enter into: its buttons 2 to 8 are shaded.
    if (KeypadToolWindow.window != nullptr)
        ShadeButtons(KeypadToolWindow.window, !pages,
                     [](const ToolbarButton&, int32_t index) { return index >= 2 && index <= 8; });
    HMENU menu = ShellMenus.score;
    if (menu != nullptr) {
        Enable(menu, CMD_SAVE, pages);
        Enable(menu, CMD_SAVE_AS, pages);
        Enable(menu, CMD_EXPORT_MUSICXML, pages);
        Enable(menu, CMD_SEND_TO_NOTATION, FindNotationProgram() != 0);
        Enable(menu, CMD_SEND_TO_GUITAR, FindGuitarProgram() != 0);
        Enable(menu, CMD_DELETE_PAGE, pages);
        EnableMenuItem(menu, kScoreCreatePosition + MaximisedShift(ScoreChild),
                       MF_BYPOSITION | (pages ? MF_ENABLED : MF_GRAYED));
        if (MainFrame != nullptr)
            DrawMenuBar(MainFrame);
    }
    if (!pages) {
        for (HWND tool :
             {KeypadToolWindow.window, DetailToolWindow.window, RhythmErrorToolWindow.window}) {
            if (tool != nullptr)
                ShowWindow(tool, SW_HIDE);
        }
    }
}

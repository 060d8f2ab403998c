// The frame's command switch: every menu command, accelerator and toolbar button ends here, and
// a command that acts on a document chooses its target by the active MDI child.

#include "platform/format_text.h"
#include "platform/program_folders.h"
#include "pages/page_preparation.h"
#include "platform/settings_groups.h"
#include "platform/win32/progress_window_win32.h"
#include "platform/win32/view_helpers_win32.h"
#include "platform/win32/ui_helpers_win32.h"
#include "platform/win32/uni_wrappers.h"
#include "shell/command_availability.h"
#include "shell/frame_window.h"
#include "shell/pending_services.h"
#include "shell/portable/open_requests.h"
#include "shell/resource.h"
#include "shell/shell_state.h"
#include "shell/shell_text.h"

#include <vector>

#include <initializer_list>
namespace {

constexpr int32_t kRecentFileItems = 10;
constexpr int32_t kLargeKeypadRow = 5;

void CheckScoreMenuItem(UINT command, bool on) {
    CheckMenuItem(ShellMenus.score, command, MF_BYCOMMAND | (on ? MF_CHECKED : MF_UNCHECKED));
}

void ShowToolWindow(HWND window, bool show) {
    if (window != nullptr)
        ShowWindow(window, show ? SW_SHOWNA : SW_HIDE);
}

void InvalidateScoreView() {
    if (IsOpenWindowValue(ScoreWindow))
        InvalidateRect(ScoreWindow, nullptr, FALSE);
}

// The view toggles of the score menu: flip the setting, set the check mark, apply the effect.
bool ToggleView(int32_t command) {
    GlobalSettingsRecord& g = GlobalSettings;
    bool* setting = nullptr;
    switch (command) {
    case CMD_KEYPAD:
        setting = &g.viewPalette;
        break;
    case CMD_FULL_DETAIL:
        setting = &g.viewFullDetail;
        break;
    case CMD_RHYTHM_CORRECTOR:
        setting = &g.viewRhythmErrors;
        break;
    case CMD_BAD_TIMING:
        setting = &g.showBadTiming;
        break;
    case CMD_VOICE_COLOURS:
        setting = &g.showVoiceNumbers;
        break;
    case CMD_ATTACHMENTS:
        setting = &g.showAttachment;
        break;
    case CMD_SHADED_MUSIC:
        setting = &g.shadeUnhighlightedMusic;
        break;
    case CMD_GUITAR_TAB_RHYTHM:
        setting = &g.printGuitarTabRhythm;
        break;
    default:
        return false;
    }
    *setting = !*setting;
    CheckScoreMenuItem(command, *setting);
    switch (command) {
    case CMD_KEYPAD:
        ShowToolWindow(KeypadToolWindow.window, *setting);
        break;
    case CMD_FULL_DETAIL:
        ShowToolWindow(DetailToolWindow.window, *setting && CurrentPageHasOriginalImage());
        break;
    case CMD_RHYTHM_CORRECTOR:
        ShowToolWindow(RhythmErrorToolWindow.window, *setting && CurrentPageHasOriginalImage());
        break;
    default:
        InvalidateScoreView();
        break;
    }
    return true;
}

void ToggleTranslucentWindows() {
    auto setAlpha = OptionalUser32.setLayeredWindowAttributes;
    if (setAlpha == nullptr) {
        GlobalSettings.translucentWindows = false; // layered windows are not available
    } else {
        GlobalSettings.translucentWindows = !GlobalSettings.translucentWindows;
        // The large keypad covers more of the score: it lets more of it through.
        const BYTE keypadAlpha =
            !GlobalSettings.translucentWindows ? 255 : (KeypadRow == kLargeKeypadRow ? 235 : 220);
        if (KeypadToolWindow.window != nullptr)
            setAlpha(KeypadToolWindow.window, 0, keypadAlpha, LWA_ALPHA);
        if (RhythmErrorToolWindow.window != nullptr)
            setAlpha(RhythmErrorToolWindow.window, 0, 255, LWA_ALPHA);
    }
    CheckScoreMenuItem(CMD_TRANSLUCENT_KEYPAD, GlobalSettings.translucentWindows);
}

// Turns the page shown as the user asked and files it again in its place.
void TurnCurrentPage(int32_t command) {
    if (command == CMD_UPSIDE_DOWN)
        RotatePage180();
    else
        TurnPageOnSide(command == CMD_ROTATE_CLOCKWISE);
    HideProgressWindow();
    AddScannedPage(false);
    ClearPageViewTools();
    if (command != CMD_UPSIDE_DOWN && PageViewFitMode) {
        PageViewZoomPercent = ComputePageFitZoom();
        UpdatePageViewTitle();
    } else if (IsOpenWindowValue(ScanWindow)) {
        InvalidateRect(ScanWindow, nullptr, FALSE);
    }
}

// Checks the chosen item of a radio group of the Play menu and unchecks the rest.
void CheckGroup(int32_t first, int32_t count, int32_t chosen) {
    for (int32_t i = 0; i < count; ++i)
        CheckScoreMenuItem(first + i, first + i == chosen);
}

void OpenResourceDocument(const char16_t* file) {
    char16_t path[kPathUnits];
    if (BuildResourcePath(path, file))
        UniShellExecute(L"open", Wide(path), nullptr, nullptr);
}

void OpenWebSite() {
    WCHAR address[512];
    if (LoadResString(address, IDS_WEB_SITE, 512) > 0)
        UniShellExecute(L"open", address, nullptr, nullptr);
}

// Closes every document window that agrees, as "Close all" asks.
void CloseAllDocuments() {
    std::vector<HWND> children;
    for (HWND child = GetWindow(MdiClient, GW_CHILD); child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT)) {
        // Owned windows are the icon titles of minimised children.
        if (GetWindow(child, GW_OWNER) == nullptr)
            children.push_back(child);
    }
    for (HWND child : children) {
        if (!IsWindow(child))
            continue;
        SendMessageW(MdiClient, WM_MDIRESTORE, reinterpret_cast<WPARAM>(child), 0);
        if (SendMessageW(child, WM_QUERYENDSESSION, 0, 0) != 0)
            SendMessageW(MdiClient, WM_MDIDESTROY, reinterpret_cast<WPARAM>(child), 0);
    }
}

void OpenRecentFile(int32_t index) {
    if (index >= GlobalSettings.recentFileCount)
        return;
    if (QueueFileToOpen(GlobalSettings.recentFiles[index], u""))
        OpenQueueSeveralFiles = false;
    OpenQueuedFiles();
}

} // namespace

bool OnFrameCommand(HWND frame, int32_t command, LPARAM lParam) {
    // A command of a subsystem that is not built yet is greyed in the menus; an accelerator or
    // a toolbar that still sends it is ignored.
    if (!CommandAvailable(command))
        return false;
    if (ToggleView(command))
        return true;
    if (command >= CMD_RECENT_FILE_FIRST && command < CMD_RECENT_FILE_FIRST + kRecentFileItems) {
        OpenRecentFile(command - CMD_RECENT_FILE_FIRST);
        return true;
    }
    if (command >= CMD_EXPRESSION_FIRST && command < CMD_EXPRESSION_FIRST + 5) {
        PlaybackExpression = static_cast<int8_t>(command - CMD_EXPRESSION_FIRST - 1);
        CheckGroup(CMD_EXPRESSION_FIRST, 5, command);
        return true;
    }
    if (command >= CMD_SWING_FIRST && command < CMD_SWING_FIRST + 6) {
        PlaybackSwing = static_cast<int8_t>(command - CMD_SWING_FIRST);
        CheckGroup(CMD_SWING_FIRST, 6, command);
        return true;
    }
    if (const char16_t* document = ResourceDocumentOf(command)) {
        OpenResourceDocument(document);
        return true;
    }
    switch (command) {
    case CMD_TRANSLUCENT_KEYPAD:
        ToggleTranslucentWindows();
        break;
    case CMD_TILE_HORIZONTALLY:
        SendMessageW(MdiClient, WM_MDITILE, MDITILE_HORIZONTAL, 0);
        break;
    case CMD_TILE_VERTICALLY:
        SendMessageW(MdiClient, WM_MDITILE, MDITILE_VERTICAL, 0);
        break;
    case CMD_CASCADE:
        SendMessageW(MdiClient, WM_MDICASCADE, 0, 0);
        break;
    case CMD_CLOSE_ALL:
        CloseAllDocuments();
        return false;
    case CMD_CLOSE: {
        HWND active = ActiveMdiChild();
        if (active != nullptr && SendMessageW(active, WM_QUERYENDSESSION, 0, 0) != 0)
            SendMessageW(MdiClient, WM_MDIDESTROY, reinterpret_cast<WPARAM>(active), 0);
        break;
    }
    case CMD_EXIT:
        SendMessageW(frame, WM_CLOSE, 0, 0);
        break;
    case CMD_OPEN:
        ShowOpenDialog(frame, false);
        break;
    case CMD_OPEN_PDF:
        ShowOpenDialog(frame, true);
        break;
    case CMD_SAVE:
    case CMD_SAVE_AS:
    case CMD_EXPORT_MUSICXML:
        SaveDocument(frame, command, lParam == kCommandForScore);
        break;
    case CMD_PAGE_LIST_PANE:
        TogglePageListPane();
        break;
    case CMD_DELETE_PAGE:
        DeleteCurrentPage(false);
        break;
    // The page-list selection is read into the score before, after or in place of the current
    // page, or at its end.
    case CMD_READ_BEFORE_CURRENT:
        ReadCurrentPageIntoScore(CurrentScorePage - 1);
        break;
    case CMD_READ_AFTER_CURRENT:
        ReadCurrentPageIntoScore(CurrentScorePage + 1);
        break;
    case CMD_REPLACE_CURRENT:
        ReadCurrentPageIntoScore(CurrentScorePage);
        break;
    case CMD_READ_AT_END:
        ReadCurrentPageIntoScore(ScorePageCount + 1);
        break;
    case CMD_STOP:
        StopScorePlayback();
        break;
    case CMD_UPSIDE_DOWN:
    case CMD_ROTATE_ANTICLOCKWISE:
    case CMD_ROTATE_CLOCKWISE:
        TurnCurrentPage(command);
        break;
    case CMD_WEB_SITE:
        OpenWebSite();
        break;
    default:
        break;
    }
    return true;
}

/*
 * Creates on first use the modeless progress dialog kept in the shared ProgressWindow handle,
 * fills its text line with the given text plus a loaded ellipsis, and can retitle it with an image
 * file's name between loaded quote strings. The dialog procedure only initializes: it places the
 * dialog over the frame, clears the text, loads the default title and sets the bar to range 0..100
 * at position 0. SetProgressPosition moves the bar and then calls Window_UpdateNow.
 * HideProgressWindow destroys the dialog and clears the handle, so the next show creates it again.
 */
#include "platform/win32/progress_window_win32.h"

#include "platform/format_text.h"
#include "platform/ui_services.h"
#include "platform/win32/dialog_placement_win32.h"
#include "platform/win32/numbered_windows_win32.h"
#include "platform/win32/resource_ids.h"
#include "platform/win32/uni_wrappers.h"
#include "platform/win32/window_globals.h"

#include <commctrl.h>

namespace {

constexpr int32_t kLineUnits = 256;
constexpr int32_t kEllipsisUnits = 8;
constexpr int32_t kProgressTitle = 10284;
constexpr int32_t kEllipsis = 10184;
constexpr int32_t kFileTitleOpen = 10174;  // opens the quotes around the file name
constexpr int32_t kFileTitleClose = 10175; // and closes them

const char16_t* U(const WCHAR* text) {
    return reinterpret_cast<const char16_t*>(text);
}
const WCHAR* W(const char16_t* text) {
    return reinterpret_cast<const WCHAR*>(text);
}

} // namespace

// Each backslash moves name past it, so only the last one counts: "C:\scans\page.png" gives
// "page.png", and an empty path gives itself.
const WCHAR* ProgressFileName(const WCHAR* path) {
    const WCHAR* name = path;
    for (const WCHAR* p = path; *p != 0; ++p)
        if (*p == L'\\')
            name = p + 1;
    return name;
}

INT_PTR CALLBACK ProgressDlgProc(HWND dialog, UINT message, WPARAM, LPARAM) {
    if (message == WM_INITDIALOG) {
        PlaceDialogOverFrame(dialog);
        UniSetDlgItemText(dialog, IDC_PROGRESS_TEXT, L"");
        char16_t title[kLineUnits];
        UiLoadString(kProgressTitle, title, kLineUnits);
        UniSetWindowText(dialog, W(title));
        UniSendDlgItemMessage(dialog, IDC_PROGRESS_BAR, PBM_SETRANGE, 0, MAKELPARAM(0, 100));
        UniSendDlgItemMessage(dialog, IDC_PROGRESS_BAR, PBM_SETPOS, 0, 0);
    }
    return 0;
}

BOOL ShowProgressWindow(const WCHAR* text, const WCHAR* imagePath, bool showEscLine) {
    char16_t ellipsis[kEllipsisUnits];
    UiLoadString(kEllipsis, ellipsis, kEllipsisUnits);
    char16_t line[kLineUnits];
    FormatText(line, kLineUnits, u"%s%s", U(text), ellipsis);

    // The progress bar class is registered before the dialog that contains IDC_PROGRESS_BAR is
    // created.
    if (ProgressWindow == nullptr) {
        INITCOMMONCONTROLSEX controls = {sizeof(controls), ICC_PROGRESS_CLASS};
        InitCommonControlsEx(&controls);
        ProgressWindow =
            UniCreateDialogParam(MAKEINTRESOURCEW(IDD_PROGRESS), nullptr, ProgressDlgProc);
        if (ProgressWindow == nullptr)
            return FALSE;
        // Raises the dialog without moving or resizing it, so the placement from WM_INITDIALOG
        // stays.
        SetWindowPos(ProgressWindow, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        UpdateWindow(ProgressWindow);
    }
    BringWindowToTop(ProgressWindow);
    UniSetDlgItemText(ProgressWindow, IDC_PROGRESS_TEXT, W(line));

    // With a null path the title stays as it was: the default on creation, or the last file title.
    if (imagePath != nullptr) {
        char16_t open[kLineUnits], close[kLineUnits], title[kLineUnits];
        UiLoadString(kFileTitleOpen, open, kLineUnits);
        UiLoadString(kFileTitleClose, close, kLineUnits);
        FormatText(title, kLineUnits, u"%s%s%s", open, U(ProgressFileName(imagePath)), close);
        UniSetWindowText(ProgressWindow, W(title));
    }
    // ShowWindow reports the line's previous visibility, not success.
    return ShowWindow(GetDlgItem(ProgressWindow, IDC_PROGRESS_ESC_LINE),
                      showEscLine ? SW_SHOWNA : SW_HIDE);
}

void SetProgressPosition(int32_t percent) {
    // Nothing happens before the dialog exists or while it is hidden.
    if (ProgressWindow == nullptr || !IsWindowVisible(ProgressWindow))
        return;
    UniSendDlgItemMessage(ProgressWindow, IDC_PROGRESS_BAR, PBM_SETPOS,
                          static_cast<WPARAM>(percent), 0);
    Window_UpdateNow(ProgressWindow);
}

void HideProgressWindow() {
    if (ProgressWindow == nullptr)
        return;
    DestroyWindow(ProgressWindow);
    ProgressWindow = nullptr;
    SetCursor(LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW)));
}

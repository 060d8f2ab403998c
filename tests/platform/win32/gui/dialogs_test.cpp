/*
 * Tests the dialog services on real windows. The progress window is created once, reused and
 * hidden; the modal input box is answered through DialogAnswerer; preference controls are read and
 * set by icon number across the preference pages; the zoom field and dialog placement are checked
 * last. Several tests set window globals such as ProgressWindow, PreferencePages, ZoomDialog and
 * MainFrame, and reset them at the end, since the code under test finds its windows through them.
 */
#include "tests/win32/wine_gtest.h"

#include <windows.h>

#include <commctrl.h>

#include "platform/ui_services.h"
#include "platform/win32/dialog_controls_win32.h"
#include "platform/win32/dialog_placement_win32.h"
#include "platform/win32/input_box_win32.h"
#include "platform/win32/progress_window_win32.h"
#include "platform/win32/resource_ids.h"
#include "platform/win32/window_globals.h"
#include "tests/platform/win32/gui/gui_test_support.h"

#include <cstring>

namespace {

std::u16string ItemText(HWND dialog, int item) {
    WCHAR text[512] = {};
    GetDlgItemTextW(dialog, item, text, 512);
    // WCHAR and char16_t are both 16-bit UTF-16 units on Windows, so the buffer is read directly
    // as a char16_t string.
    return reinterpret_cast<const char16_t*>(text);
}

TEST(Dialogs, ProgressWindowShowsTextFileTitleAndPosition) {
    // The third argument shows the line telling the user how to cancel. The title quotes only the
    // part of the path after its last backslash, and the text gains a trailing "...".
    UiShowProgress(u"Reading page", u"C:\\scans\\Page one.tif", true);
    ASSERT_NE(ProgressWindow, nullptr);
    EXPECT_EQ(ItemText(ProgressWindow, IDC_PROGRESS_TEXT), u"Reading page...");
    EXPECT_EQ(WindowText(ProgressWindow), u"Reading \"Page one.tif\"");
    EXPECT_TRUE(IsWindowVisible(GetDlgItem(ProgressWindow, IDC_PROGRESS_ESC_LINE)));
    UiSetProgress(40);
    EXPECT_EQ(SendDlgItemMessageW(ProgressWindow, IDC_PROGRESS_BAR, PBM_GETPOS, 0, 0), 40);

    // A second call reuses the window; without a file name the title stays.
    HWND first = ProgressWindow;
    UiShowProgress(u"Cleaning", nullptr, false);
    EXPECT_EQ(ProgressWindow, first);
    EXPECT_EQ(ItemText(ProgressWindow, IDC_PROGRESS_TEXT), u"Cleaning...");
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(ProgressWindow, IDC_PROGRESS_ESC_LINE)));
    UiHideProgress();
    EXPECT_EQ(ProgressWindow, nullptr);
    // After the window is hidden, ProgressWindow is null and a position update has no window to
    // change.
    UiSetProgress(50); // nothing to move: no harm
}

TEST(Dialogs, ProgressTitleNamesTheFileAfterItsLastBackslash) {
    EXPECT_EQ(reinterpret_cast<const char16_t*>(ProgressFileName(L"C:\\a\\b.tif")),
              std::u16string(u"b.tif"));
    EXPECT_EQ(reinterpret_cast<const char16_t*>(ProgressFileName(L"plain.tif")),
              std::u16string(u"plain.tif"));
}

INT_PTR RunInputBox() {
    // The dialog is modal, so this call returns only after a DialogAnswerer has pressed a button.
    // Its result is the value the dialog ended with.
    return DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_INPUT_BOX), nullptr,
                           InputBoxDlgProc, 0);
}

TEST(Dialogs, InputBoxGivesTheAnswerOnOkAndKeepsTheTextOnCancel) {
    // The sizes are in bytes and include the terminator: 17 characters plus one, times 2 bytes,
    // makes 36, and "Page 1" takes (6+1)*2 = 14.
    std::memcpy(InputBoxPrompt, L"Name of the page:", 36);
    std::memcpy(InputBoxText, L"Page 1", 14);
    std::u16string prompt, start;
    // The answerer waits for a window with this title, reads the prompt and the starting text,
    // replaces the text and presses OK.
    DialogAnswerer ok(u"Staveglass", [&](HWND dialog) {
        prompt = ItemText(dialog, IDC_INPUT_PROMPT);
        start = ItemText(dialog, IDC_INPUT_EDIT);
        SetDlgItemTextW(dialog, IDC_INPUT_EDIT, L"Overture");
        PressButton(dialog, IDC_INPUT_OK);
    });
    EXPECT_EQ(RunInputBox(), 1);
    EXPECT_TRUE(ok.Found());
    EXPECT_EQ(prompt, u"Name of the page:");
    EXPECT_EQ(start, u"Page 1");
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(InputBoxText)), u"Overture");

    DialogAnswerer cancel(u"Staveglass", [](HWND dialog) {
        SetDlgItemTextW(dialog, IDC_INPUT_EDIT, L"Discarded");
        PressButton(dialog, IDCANCEL);
    });
    EXPECT_EQ(RunInputBox(), 0);
    EXPECT_TRUE(cancel.Found());
    // Cancel returns 0 and leaves InputBoxText with the last accepted answer, not the discarded
    // edit.
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(InputBoxText)), u"Overture");
}

HWND AddControl(HWND parent, const WCHAR* cls, DWORD style, int id) {
    return CreateWindowExW(0, cls, L"", WS_CHILD | WS_VISIBLE | style, 0, 0, 100, 100, parent,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                           GetModuleHandleW(nullptr), nullptr);
}

TEST(Dialogs, PreferenceControlsByIconNumber) {
    // The control code searches these pages for a control id, so every page must exist even when
    // it holds no controls.
    for (HWND& page : PreferencePages)
        page = MakeTestWindow(L"Page", WS_POPUP, 200, 200);
    PreferencesWindow = PreferencePages[0];
    HWND check = AddControl(PreferencePages[1], L"BUTTON", BS_AUTOCHECKBOX, 1060);
    HWND combo = AddControl(PreferencePages[0], L"COMBOBOX", CBS_DROPDOWNLIST, 1233);
    AddControl(PreferencePages[3], L"EDIT", 0, 1244);
    for (const WCHAR* item : {L"First", L"Second", L"Third"})
        SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
    SendMessageW(combo, CB_SETCURSEL, 1, 0);

    // Any nonzero value checks the box, and reading it back gives 1, just as setting 2 on icon 39
    // reads back as 1.
    Icon_SetSelect(1, 7);
    EXPECT_EQ(SendMessageW(check, BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(Icon_GetSelect(1), 1);
    Icon_SetSelect(1, 0);
    EXPECT_EQ(Icon_GetSelect(1), 0);
    // Icon 21 has no control; a combo box is not set by number.
    EXPECT_EQ(Icon_GetSelect(21), 0);
    EXPECT_EQ(Icon_GetSelect(49), 0);
    Icon_SetSelect(39, 2);
    EXPECT_EQ(Icon_GetSelect(39), 1);

    std::u16string misuse;
    DialogAnswerer answer(u"Staveglass", [&](HWND box) {
        misuse = MessageBoxText(box);
        PressButton(box, IDOK);
    });
    // Giving an integer to a text field shows a message box instead of writing the value. The
    // answerer records its text and closes it so the test can go on.
    Icon_SetSelect(37, 5);
    ASSERT_TRUE(answer.Found());
    EXPECT_EQ(misuse, u"Icon_SetSelect() - cannot update text field with an integer value");

    // Shading disables the control, and unshading enables it again.
    Icon_SetShaded(1, PreferencesWindow, true);
    EXPECT_FALSE(IsWindowEnabled(check));
    Icon_SetShaded(1, PreferencesWindow, false);
    EXPECT_TRUE(IsWindowEnabled(check));

    for (HWND& page : PreferencePages) {
        DestroyWindow(page);
        page = nullptr;
    }
    PreferencesWindow = nullptr;
}

TEST(Dialogs, ZoomFieldReadsAtMostThreeDigits) {
    ZoomDialog = MakeTestWindow(L"Zoom", WS_POPUP, 200, 100);
    AddControl(ZoomDialog, L"EDIT", 0, 1027);
    // Field 5 reaches the edit with id 1027. The four-unit buffer holds at most three digits and a
    // terminator, so 1234 reads back as "123" and as 123.
    Icon_SetNumber(ZoomDialog, 5, 1234);
    WCHAR text[4];
    Icon_GetText(ZoomDialog, 5, text);
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(text)), u"123");
    EXPECT_EQ(Icon_GetNumber(ZoomDialog, 5), 123);
    // Other fields of the zoom dialog read nothing.
    Icon_GetText(ZoomDialog, 4, text);
    EXPECT_EQ(text[0], 0);
    DestroyWindow(ZoomDialog);
    ZoomDialog = nullptr;
}

TEST(Dialogs, PlacementOverTheFrameAndAtTheCursor) {
    HWND frame = MakeTestWindow(L"Frame", WS_POPUP | WS_VISIBLE, 800, 600);
    HWND saved = MainFrame;
    MainFrame = frame;
    HWND dialog = MakeTestWindow(L"Dialog", WS_POPUP, 300, 200);
    RECT f, client, placed;
    GetWindowRect(frame, &f);
    GetClientRect(dialog, &client);
    PlaceDialogOverFrame(dialog);
    GetWindowRect(dialog, &placed);
    // The dialog sits centred across the frame and one third of the way down, allowing 6 for the
    // border. For example, a 300×200 client area gives offsets (800-300-6)/2 = 247 and
    // (600-200-6)/3 = 131.
    EXPECT_EQ(placed.left, f.left + (800 - client.right - 6) / 2);
    EXPECT_EQ(placed.top, f.top + (600 - client.bottom - 6) / 3);

    RECT work;
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    // With the cursor at the top-left of the work area, the dialog lands 2 pixels right of and
    // below it.
    SetCursorPos(work.left, work.top);
    PlaceDialogAtCursor(dialog);
    GetWindowRect(dialog, &placed);
    EXPECT_EQ(placed.left, work.left + 2);
    EXPECT_EQ(placed.top, work.top + 2);
    DestroyWindow(dialog);
    DestroyWindow(frame);
    // MainFrame is restored so later tests see the frame they had before.
    MainFrame = saved;
}

} // namespace

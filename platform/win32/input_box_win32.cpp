/*
 * Runs the input box dialog. It places the box over the frame and shows InputBoxPrompt and the
 * current InputBoxText. OK copies the edit's text back into InputBoxText, bounded by
 * kInputBoxUnits, and ends with 1. Cancel or closing ends with 0 and leaves the text unchanged.
 */
#include "platform/win32/input_box_win32.h"

#include "platform/win32/dialog_placement_win32.h"
#include "platform/win32/resource_ids.h"
#include "platform/win32/uni_wrappers.h"
#include "platform/win32/window_globals.h"

INT_PTR CALLBACK InputBoxDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG: {
        PlaceDialogOverFrame(dialog);
        UniSetDlgItemText(dialog, IDC_INPUT_PROMPT, InputBoxPrompt);
        UniSetDlgItemText(dialog, IDC_INPUT_EDIT, InputBoxText);
        HWND edit = GetDlgItem(dialog, IDC_INPUT_EDIT);
        SetFocus(edit);
        UniSendMessage(edit, EM_SETSEL, 0, -1);
        // Returning 0 after SetFocus stops the dialog manager from moving the focus elsewhere.
        return 0; // the focus is set
    }
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDOK:
        case IDC_INPUT_OK:
            UniGetDlgItemText(dialog, IDC_INPUT_EDIT, InputBoxText, kInputBoxUnits);
            EndDialog(dialog, 1);
            return 1;
        case IDCANCEL:
        case IDC_INPUT_CANCEL:
            EndDialog(dialog, 0);
            return 1;
        }
        return 0;
    case WM_CLOSE:
        EndDialog(dialog, 0);
        return 1;
    }
    return 0;
}

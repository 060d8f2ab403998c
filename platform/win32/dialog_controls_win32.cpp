/*
 * Maps the program's icon and field numbers onto Win32 controls and reads or writes them through
 * window messages. An icon number goes through IconControl, which asks Icon_Lookup for the
 * preference page, control id and kind; the kind then picks the message. A text field is found by
 * window and field number. The zoom dialog's zoom field and two score-toolbar fields are
 * redirected, and any other window is used as it is. The number helpers format or parse around
 * Icon_SetText and Icon_GetText.
 */
#include "platform/win32/dialog_controls_win32.h"

#include "platform/error_messages.h"
#include "platform/format_text.h"
#include "platform/preference_icons.h"
#include "platform/win32/uni_wrappers.h"
#include "platform/win32/window_globals.h"

namespace {

// Field number of the zoom text in ZoomDialog; kZoomEdit is the id of its edit control.
constexpr int kZoomField = 5;
constexpr int kZoomEdit = 1027;
constexpr int kZoomTextUnits = 4; // three digits: the zoom is at most 999 %
// Capacity of the buffer that Icon_GetText is given, terminator included.
constexpr int kFieldTextUnits = 256;

// The control of an icon number, with its kind; null for none.
HWND IconControl(int32_t icon, IconKind* kind) {
    // Out-of-range numbers give null. Icon_Lookup is given icon - 1, and the page it returns
    // indexes PreferencePages.
    if (icon < kFirstIcon || icon > kLastIcon)
        return nullptr;
    int32_t page = 0;
    int32_t control = Icon_Lookup(icon - 1, &page, kind);
    // A negative control id or a page window that was never created gives null, which every caller
    // treats as "no control".
    if (control < 0 || PreferencePages[page] == nullptr)
        return nullptr;
    return GetDlgItem(PreferencePages[page], control);
}

// The window that holds a field's text.
HWND FieldWindow(HWND window, int32_t field) {
    // Redirects only for ScoreToolbar. Its other field numbers, and every field of any other
    // window, address the window itself.
    if (IsOpenWindowValue(ScoreToolbar) && window == ScoreToolbar) {
        if (field == kPageCountField)
            return PageCountLabel;
        if (field == kPageNumberField)
            return PageNumberEdit;
    }
    return window;
}

bool IsZoomDialog(HWND window) {
    return ZoomDialog != nullptr && window == ZoomDialog;
}

} // namespace

int32_t Icon_GetSelect(int32_t icon) {
    // kind starts as PushButton, the case that yields 0.
    IconKind kind = IconKind::PushButton;
    HWND control = IconControl(icon, &kind);
    if (control == nullptr)
        return 0;
    switch (kind) {
    case IconKind::CheckBox:
        return UniSendMessage(control, BM_GETCHECK, 0, 0) == BST_CHECKED ? 1 : 0;
    case IconKind::ComboBox:
        // A combo box returns -1 (CB_ERR) when nothing is selected.
        return static_cast<int32_t>(UniSendMessage(control, CB_GETCURSEL, 0, 0));
    case IconKind::TrackBar:
        return static_cast<int32_t>(UniSendMessage(control, TBM_GETPOS, 0, 0));
    case IconKind::TextField:
        ShowErrorMessage(u"Icon_GetSelect() - cannot read a text field as an integer value");
        return 0;
    case IconKind::PushButton:
        break;
    }
    return 0;
}

void Icon_SetSelect(int32_t icon, int32_t value) {
    IconKind kind = IconKind::PushButton;
    HWND control = IconControl(icon, &kind);
    if (control == nullptr)
        return;
    switch (kind) {
    case IconKind::CheckBox:
        // Any non-zero value checks the box.
        UniSendMessage(control, BM_SETCHECK, value != 0 ? BST_CHECKED : BST_UNCHECKED, 0);
        break;
    case IconKind::TrackBar:
        // wParam TRUE makes the track bar redraw at its new position.
        UniSendMessage(control, TBM_SETPOS, TRUE, value);
        break;
    case IconKind::TextField:
        ShowErrorMessage(u"Icon_SetSelect() - cannot update text field with an integer value");
        break;
    case IconKind::ComboBox:
    case IconKind::PushButton:
        break;
    }
}

void Icon_SetShaded(int32_t number, HWND window, bool shaded) {
    if (!IsOpenWindowValue(window))
        return;
    // On a toolbar, number is a command number. Only PreferencesWindow maps number to an icon
    // control.
    if (window == FrameToolbar || window == ScoreToolbar || window == ScanToolbar) {
        ShadeToolbarCommand(window, number, shaded);
        return;
    }
    if (window == PreferencesWindow) {
        IconKind kind;
        // kind is filled in but not used, so every control kind is disabled the same way.
        if (HWND control = IconControl(number, &kind))
            EnableWindow(control, !shaded);
    }
}

void Icon_SetText(HWND window, int32_t field, const WCHAR* text) {
    if (!IsOpenWindowValue(window))
        return;
    // The zoom dialog is handled before the field lookup, and fields other than kZoomField are
    // ignored there.
    if (IsZoomDialog(window)) {
        if (field == kZoomField)
            UniSetDlgItemText(window, kZoomEdit, text);
        return;
    }
    HWND target = FieldWindow(window, field);
    if (target == nullptr)
        return;
    UniSetWindowText(target, text);
    // FALSE repaints without erasing the background first.
    InvalidateRect(target, nullptr, FALSE);
}

void Icon_GetText(HWND window, int32_t field, WCHAR* buffer) {
    // Cleared first so that every early return leaves an empty string.
    buffer[0] = 0;
    // The zoom dialog is matched before the IsOpenWindowValue check, so its edit is read whenever
    // window equals ZoomDialog.
    if (IsZoomDialog(window)) {
        if (field == kZoomField)
            UniGetDlgItemText(window, kZoomEdit, buffer, kZoomTextUnits);
        return;
    }
    if (!IsOpenWindowValue(window))
        return;
    HWND target = FieldWindow(window, field);
    if (target != nullptr)
        UniGetWindowText(target, buffer, kFieldTextUnits);
}

void Icon_SetNumber(HWND window, int32_t field, int32_t value) {
    // 16 units hold the longest int32 text, "-2147483648", with its terminator.
    char16_t text[16];
    FormatText(text, 16, u"%d", value);
    // WCHAR is 16 bits on Windows, so the char16_t text is passed on unchanged.
    Icon_SetText(window, field, reinterpret_cast<const WCHAR*>(text));
}

int32_t Icon_GetNumber(HWND window, int32_t field) {
    WCHAR text[kFieldTextUnits];
    Icon_GetText(window, field, text);
    // The leading integer of the text, as atoi reads it: spaces, a sign, digits.
    const WCHAR* p = text;
    while (*p == L' ' || *p == L'\t')
        ++p;
    const bool negative = *p == L'-';
    if (*p == L'-' || *p == L'+')
        ++p;
    int64_t value = 0;
    // value is at most INT32_MAX before each step, so value * 10 + 9 fits int64, and one digit
    // past the range ends the loop. E.g. "  -42px" gives -42, while "99999999999" stops at
    // 9999999999 and is clamped to 2147483647.
    for (; *p >= L'0' && *p <= L'9' && value <= INT32_MAX; ++p)
        value = value * 10 + (*p - L'0');
    if (value > INT32_MAX)
        value = INT32_MAX;
    // A clamped negative becomes -2147483647. Text without digits gives 0.
    return static_cast<int32_t>(negative ? -value : value);
}

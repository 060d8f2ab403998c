#pragma once
// Controls by number: the preference controls by icon number (platform/preference_icons.h) and a
// few text fields of the toolbars and the zoom dialog by window and field number.

#include <windows.h>

#include <cstdint>

// The value of icon 1..48: check state, combo selection or track-bar position; 0 for a push
// button, an icon without a control or a number out of range. A text field is a misuse,
// reported with an error box.
int32_t Icon_GetSelect(int32_t icon);
// Sets a check box or track bar; a combo box and a push button are left as they are; a text
// field is a misuse, reported with an error box.
void Icon_SetSelect(int32_t icon, int32_t value);
// On a toolbar: shades the button of that command. On the preferences: disables (shaded) or
// enables the icon's control.
void Icon_SetShaded(int32_t number, HWND window, bool shaded);
// The score toolbar's page fields.
constexpr int32_t kPageCountField = 10;  // PageCountLabel
constexpr int32_t kPageNumberField = 11; // PageNumberEdit

// Field 5 of ZoomDialog is its edit 1027; fields 10 and 11 of ScoreToolbar are PageCountLabel
// and PageNumberEdit; any other window is addressed as a whole.
void Icon_SetText(HWND window, int32_t field, const WCHAR* text);
// buffer holds 256 units (4 for the zoom field, which reads at most 3 characters).
void Icon_GetText(HWND window, int32_t field, WCHAR* buffer);
void Icon_SetNumber(HWND window, int32_t field, int32_t value);
int32_t Icon_GetNumber(HWND window, int32_t field);

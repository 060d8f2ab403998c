#pragma once
// Icon numbers: the preference controls addressed by number (1..48), so the preferences code
// reads and writes its settings without knowing the dialogs' layout. Each mapped icon names a
// control of one of the four preference pages (index 0..3: dialogs 301 to 304) and its kind.

#include <cstdint>

enum class IconKind : uint8_t {
    CheckBox = 0,   // check box or radio button
    ComboBox = 1,   // the current selection
    TrackBar = 2,   // the position
    TextField = 3,  // cannot be read or set as a number
    PushButton = 4, // no state
};

constexpr int32_t kFirstIcon = 1;
constexpr int32_t kLastIcon = 48;
constexpr int32_t kPreferencePageCount = 4;

// The control id of icon index 0..47 (icon number - 1) with its page and kind, or -1 for an
// icon without a control or an index out of range.
int32_t Icon_Lookup(int32_t iconIndex, int32_t* page, IconKind* kind);

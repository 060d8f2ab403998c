#pragma once
// The program's key codes (EditKeyCode): virtual keys mapped to the codes the views understand,
// with the modifier bits of the program.

#include <cstdint>

// Program codes of the keys the views use.
enum : int32_t {
    kKeyBackspace = 8,
    kKeyReturn = 13,
    kKeyEscape = 27,
    kKeyHome = 30,
    kKeySpace = 32,
    kKeyCtrlHome = 62,
    kKeyDelete = 127,
    kKeyF1 = 385, // F1 to F9: 385 to 393
    kKeyTab = 394,
    kKeyEnd = 395,
    kKeyLeft = 396,
    kKeyRight = 397,
    kKeyDown = 398,
    kKeyUp = 399,
    kKeyPageDown = 414,
    kKeyPageUp = 415,
    kKeyF10 = 458, // F10 to F12: 458 to 460
    kKeyInsert = 461,
};
// Modifier bits: on letters and digits, and on the function-key range 385 to 461.
constexpr int32_t kKeyCtrl = 512;
constexpr int32_t kKeyShift = 1024;
constexpr int32_t kKeyAlt = 2048;
constexpr int32_t kFunctionKeyShift = 16;
constexpr int32_t kFunctionKeyCtrl = 32;

// The EditKeyCode of a virtual key pressed with the given modifiers.
int32_t TranslateKeyCode(int32_t virtualKey, bool ctrl, bool shift, bool alt);

/*
 * Maps a Windows virtual key to the program's key code: named keys and F1 to F12 get program
 * codes, other keys keep their value, and modifier bits are then added according to the range the
 * code falls in.
 */
#include "shell/portable/key_codes.h"

namespace {

// Virtual keys of the Windows interface that get program codes of their own.
constexpr int32_t kVkBack = 0x08, kVkTab = 0x09, kVkReturn = 0x0D, kVkEscape = 0x1B,
                  kVkSpace = 0x20, kVkPrior = 0x21, kVkNext = 0x22, kVkEnd = 0x23, kVkHome = 0x24,
                  kVkLeft = 0x25, kVkUp = 0x26, kVkRight = 0x27, kVkDown = 0x28, kVkInsert = 0x2D,
                  kVkDelete = 0x2E, kVkF1 = 0x70, kVkF9 = 0x78, kVkF10 = 0x79, kVkF12 = 0x7B;

int32_t MapVirtualKey(int32_t vk) {
    switch (vk) {
    case kVkBack:
        return kKeyBackspace;
    case kVkTab:
        return kKeyTab;
    case kVkReturn:
        return kKeyReturn;
    case kVkEscape:
        return kKeyEscape;
    case kVkSpace:
        return kKeySpace;
    case kVkPrior:
        return kKeyPageUp;
    case kVkNext:
        return kKeyPageDown;
    case kVkEnd:
        return kKeyEnd;
    case kVkHome:
        return kKeyHome;
    case kVkLeft:
        return kKeyLeft;
    case kVkUp:
        return kKeyUp;
    case kVkRight:
        return kKeyRight;
    case kVkDown:
        return kKeyDown;
    case kVkInsert:
        return kKeyInsert;
    case kVkDelete:
        return kKeyDelete;
    default:
        break;
    }
    // Both schemes number F1 to F9 in a row: F3 (0x72) gives 385 + 2 = 387.
    if (vk >= kVkF1 && vk <= kVkF9)
        return kKeyF1 + vk - kVkF1;
    if (vk >= kVkF10 && vk <= kVkF12)
        return kKeyF10 + vk - kVkF10;
    return vk;
}

} // namespace

int32_t TranslateKeyCode(int32_t virtualKey, bool ctrl, bool shift, bool alt) {
    int32_t code = MapVirtualKey(virtualKey);
    if (alt)
        code += kKeyAlt;
    // Letters and digits take the large bits: Ctrl+Shift+5 gives 53 + 512 + 1024 = 1589.
    if (code >= '0' && code <= '9') {
        code += ctrl ? kKeyCtrl : 0;
        code += shift ? kKeyShift : 0;
    }
    // Lower-case range: the numeric keypad's keys (VK_NUMPAD1 to VK_DIVIDE) arrive as letters.
    if (code >= 97 && code <= 122)
        code -= 32;
    if (code >= 'A' && code <= 'Z') {
        code += ctrl ? kKeyCtrl : 0;
        code += shift ? kKeyShift : 0;
        code += alt ? kKeyAlt : 0;
    }
    // F1 to Insert take the small bits: Shift+F2 gives 402, Ctrl+Left gives 428. Home (30) and
    // Backspace lie outside this range, so Shift leaves them unchanged.
    if (code >= kKeyF1 && code <= kKeyInsert) {
        code += shift ? kFunctionKeyShift : 0;
        code += ctrl ? kFunctionKeyCtrl : 0;
        code += alt ? kKeyAlt : 0;
    }
    // Ctrl+Home gets its own code, 62, with or without Shift.
    if (code == kKeyHome && ctrl)
        code = kKeyCtrlHome;
    return code;
}

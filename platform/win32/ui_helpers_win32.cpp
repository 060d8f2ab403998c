/*
 * Thin wrappers over key state, string loading and the default beep.
 */
#include "platform/win32/ui_helpers_win32.h"

#include "platform/ui_services.h"

bool IsKeyDown(int32_t virtualKey) {
    // GetKeyState's high bit is set while the key is down, as of the message being processed.
    return (GetKeyState(virtualKey) & 0x8000) != 0;
}

bool EscapePressed() {
    return GetFocus() != nullptr && (GetAsyncKeyState(VK_ESCAPE) & 0x8000) != 0;
}

int32_t LoadResString(WCHAR* buffer, int32_t stringId, int32_t capacity) {
    UiLoadString(stringId, reinterpret_cast<char16_t*>(buffer), capacity);
    return 1;
}

void SystemBeep() {
    MessageBeep(0xFFFFFFFF);
}

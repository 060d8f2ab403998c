#pragma once
// Small helpers of the user interface: key tests, the simple beep and string loading.

#include <windows.h>

#include <cstdint>

// True while GetKeyState reports the key down.
bool IsKeyDown(int32_t virtualKey);
// True when a window of the program has the keyboard focus and Escape is down.
bool EscapePressed();
// Loads string id into a wide buffer of capacity units; returns 1.
int32_t LoadResString(WCHAR* buffer, int32_t stringId, int32_t capacity);
void SystemBeep();

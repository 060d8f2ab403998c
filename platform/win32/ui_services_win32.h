#pragma once
// The Win32 side of the UI services: which window owns message boxes and receives the
// workers' private messages.

#include <windows.h>

// Sets the frame window that owns message boxes and receives posted messages (null before the
// frame exists and after it is destroyed).
void UiSetFrameWindow(HWND frame);
HWND UiFrameWindow();

#pragma once
// Ends what CreateMainWindows built in a test's own process, so that the next test starts clean.

#include <windows.h>

#include "platform/win32/window_globals.h"
#include "shell/main_windows.h"

// The frame's end posts WM_QUIT, which no main loop takes here: left in the queue it would end
// the next message box at once.
inline void DrainQuitMessages() {
    MSG quit;
    while (PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
}

inline void DestroyMainWindows() {
    if (MainFrame != nullptr)
        DestroyWindow(MainFrame);
    MainFrame = nullptr;
    DestroyMainWindowResources();
    DrainQuitMessages();
}

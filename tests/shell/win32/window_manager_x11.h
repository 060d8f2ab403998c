#pragma once
// Whether a window manager runs on the X display the program uses: one that follows the desktop
// conventions names its check window on the root window.

// False without a display or without such a window manager.
bool WindowManagerRunning();

#pragma once
// The program's window classes, menus, accelerators and pictures, and the frame window
// (CreateScoreWindow and its siblings are declared with the window globals).

#include <windows.h>

// Registers the classes, loads and adjusts the menus, builds the owner-drawn and scan pop-ups,
// loads accelerators, icons and image lists, creates the frame at its saved placement and the
// hidden full-screen pop-ups.
void CreateMainWindows(HINSTANCE instance);
// Releases what CreateMainWindows loaded or built (shutdown).
void DestroyMainWindowResources();
// The top-level popup of menu that holds command (the File popup holds Exit, the Window popup
// the Tile commands); null when none does.
HMENU PopupHolding(HMENU menu, UINT command);
// A tooltip window (always tips, no prefix processing, topmost) owned by owner.
HWND CreateTooltips(HWND owner);

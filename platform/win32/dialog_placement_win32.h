#pragma once
// Where dialogs go (over the frame, at the mouse pointer), the work area of the frame's monitor,
// and the size of the drawing "screen".

#include <windows.h>

#include <cstdint>

// Centred across MainFrame and a third of the way down it; size and z-order unchanged.
void PlaceDialogOverFrame(HWND dialog);
// Centred on the mouse pointer, inside the work area of the pointer's monitor.
void PlaceDialogAtCursor(HWND dialog);
// The work area of the monitor nearest to the centre of MainFrame; the primary work area when
// the monitor functions are missing or fail.
void GetWorkArea(RECT* out);
// Stores the client size of ScanChild (when the scanned-page view is open) or else of the MDI
// client as the drawing screen size, with resolution value 90 and unit scales 1.
int32_t UpdateScreenMetrics();

#pragma once
// Text output on a device context.

#include <windows.h>

// TextOutW of count units of text at (x, y); callers pass the measured length. Draws nothing
// (and returns FALSE) for a null text or a count below 1.
BOOL TextOutChecked(HDC dc, int x, int y, const WCHAR* text, int count);

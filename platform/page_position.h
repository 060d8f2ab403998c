#pragma once
// The last pointer position in page units, for the score editor.

extern double PagePositionX;
extern double PagePositionY;

// Stores the window position (x, y) in page units, by the zoom that drawing uses.
void SetPagePosition(int x, int y);

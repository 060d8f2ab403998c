#pragma once
// Reads a rectangle of the X display the program runs on, as the X server shows it (another
// process's windows cannot be read through Wine's screen device context).

#include <cstdint>
#include <vector>

// Rows of red, green and blue bytes, top row first, of the part of the rectangle that lies on the
// screen (width and height become that part's size); false without a display or on failure.
bool CaptureScreenRect(int x, int y, int& width, int& height, std::vector<uint8_t>& rgb);

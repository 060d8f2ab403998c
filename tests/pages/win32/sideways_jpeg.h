#pragma once
// A JPEG stored turned, written by a file of its own: libjpeg's header and <windows.h> cannot
// meet in one file (both define boolean).

#include <cstdint>
#include <string>

// Writes a 32 x 16 picture stored turned anticlockwise, with EXIF orientation 6.
bool WriteSidewaysJpeg(const std::string& hostPath);
// A pixel of the upright picture.
uint8_t SidewaysJpegUprightPixel(int32_t x, int32_t y);

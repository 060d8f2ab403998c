#pragma once
// Captures a window as the screen shows it and keeps it as a PNG file, so a person can look at
// what a test saw.

#include <windows.h>

#include <string>

// The window's rectangle of the screen, written as PNG to path (a host path); false when the
// capture or the file failed.
bool SaveWindowPng(HWND window, const std::string& path);
// A rectangle of the screen, written as PNG to path.
bool SaveScreenPng(int x, int y, int width, int height, const std::string& path);

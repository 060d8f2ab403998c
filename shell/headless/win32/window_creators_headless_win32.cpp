// The shell's window creators for Win32 programs built without the shell (the platform layer's
// own tests): the windows stay closed. The program's shell defines them, so the linker never
// takes this file into the program.

#include "platform/win32/window_globals.h"

void CreateScoreWindow() {}
void CreateScannedWindow() {}
void CreateHandwritingWindow() {}

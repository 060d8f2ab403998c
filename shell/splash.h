#pragma once
// The loading window shown for 3.5 seconds on a thread of its own while start-up loads the
// program's data.

#include <windows.h>

// Thread entry; the parameter is the program's instance.
DWORD WINAPI SplashThread(void* instance);
LRESULT CALLBACK LoaderWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

#pragma once
// The modal input box (dialog 1300): the shell's text prompt fills InputBoxPrompt and
// InputBoxText (window_globals.h), runs the dialog with this procedure, and finds the answer in
// InputBoxText when the dialog ends with 1 (0 for Cancel).

#include <windows.h>

INT_PTR CALLBACK InputBoxDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

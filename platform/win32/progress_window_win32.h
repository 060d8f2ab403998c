#pragma once
// The modeless progress window of long operations (dialog 1105): a text line, a bar and a line
// saying that Esc cancels. It lives from the first ShowProgressWindow until HideProgressWindow;
// later calls reuse it. SetProgressPosition may be called from worker threads.

#include <windows.h>

#include <cstdint>

// Shows text with a trailing ellipsis; with imagePath (the current page's image path) the title
// names its file, with null the title stays. Returns the result of showing or hiding the Esc
// line.
BOOL ShowProgressWindow(const WCHAR* text, const WCHAR* imagePath, bool showEscLine);
void SetProgressPosition(int32_t percent);
void HideProgressWindow();
INT_PTR CALLBACK ProgressDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// The file name shown in the progress title: the part of path after its last backslash, or the
// whole path when it has none.
const WCHAR* ProgressFileName(const WCHAR* path);

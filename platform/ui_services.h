#pragma once
// What portable code asks of the user interface. The winelib build implements these over
// Win32 (platform/win32/ui_services_win32.cpp); the native build links a headless
// implementation that records every request so tests can assert on it
// (platform/headless/ui_services_headless.cpp, platform/headless/recorded_ui.h).

#include <cstdint>

// Message-box styles and answers, with the values of the Windows interface so the Win32
// implementation passes them through unchanged.
enum : uint32_t {
    kBoxOk = 0x0,
    kBoxOkCancel = 0x1,
    kBoxYesNoCancel = 0x3,
    kBoxYesNo = 0x4,
    kBoxIconError = 0x10,
    kBoxIconQuestion = 0x20,
    kBoxIconWarning = 0x30,
    kBoxIconInformation = 0x40,
    kBoxTaskModal = 0x2000,
};
enum : int32_t {
    kAnswerOk = 1,
    kAnswerCancel = 2,
    kAnswerYes = 6,
    kAnswerNo = 7,
};

// Loads string id of the program's string table into buffer (capacity units, always
// terminated). Returns the number of units copied; 0 when the string does not exist, in which
// case the buffer holds an empty text.
int32_t UiLoadString(int32_t stringId, char16_t* buffer, int32_t capacity);

// Shows a message box owned by the frame window (none before it exists) and returns the
// answer (kAnswer*).
int32_t UiMessageBox(const char16_t* text, const char16_t* caption, uint32_t style);

// The progress window of long operations. With imagePath (the current page's image path) the
// title names its file; null leaves the title as it is.
void UiShowProgress(const char16_t* text, const char16_t* imagePath, bool showEscLine);
void UiSetProgress(int32_t percent);
void UiHideProgress();

// Posts a private message to the frame window; false when there is no frame.
bool UiPostFrameMessage(uint32_t message, uintptr_t wParam, intptr_t lParam);

// True when the calling thread's input has a focus window and Escape is held down.
bool UiEscapeHeld();
// Invalidates the whole client area of one of the program's windows, without erasing, when the
// window exists and is visible; the repaint follows on the user-interface thread.
void UiInvalidateWindow(uintptr_t window);

// Sends a line to the debugger output.
void UiDebugOutput(const char16_t* text);

// Milliseconds of wall-clock time since an arbitrary start, for timing and timeouts.
uint32_t UiMilliseconds();

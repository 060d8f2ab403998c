#pragma once
// The document windows' procedures (score, scanned page, handwriting), the score window's
// floating tool windows and small controls, and the key and mouse routing they share.

#include <windows.h>

#include <cstdint>

LRESULT CALLBACK OutputWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK ScannedWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK HandwritingWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK DetailWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK RhythmErrorWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK OutImageWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK BasicWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK MyStaticWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The mouse event every view receives.
struct ViewEvent {
    int32_t kind; // the zoom dialog's control events
    int32_t x;
    int32_t y; // negated: y grows upwards
    int32_t buttons;
    HWND window;
};
// Button codes of a ViewEvent.
constexpr int32_t kButtonLeft = 1024;
constexpr int32_t kButtonLeftAlt = 256; // also both buttons, and a press in a tool window
constexpr int32_t kButtonDouble = 4;
constexpr int32_t kButtonDoubleAlt = 1;
constexpr int32_t kButtonRightBit = 2;

struct KeyPress {
    HWND window;
    int32_t code; // EditKeyCode
};

// The EditKeyCode of a virtual key with the modifier keys held now.
int32_t TranslateKeyCode(int32_t virtualKey);
// Hands a key to the pane that owns the window; true when it was used.
bool RouteKeyPress(const KeyPress& key);
// Hands a mouse event to the pane that owns the window; true when a floating window used it.
bool HandleViewEvent(const ViewEvent& event);

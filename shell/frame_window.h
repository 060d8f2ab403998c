#pragma once
// The MDI frame (class "RUV_EVU"): its window procedure, the command switch, the menu states
// and the hover tracking of the window under the mouse.

#include <windows.h>

#include "platform/private_messages.h"

#include <cstdint>

// The score window's toolbar sends Save, Save As and MusicXML with this lParam, meaning the
// score whichever child is active.
constexpr LPARAM kCommandForScore = 256;

LRESULT CALLBACK FrameWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Carries out a menu command (the low word of wParam of WM_COMMAND). True when the command also
// goes on to the default frame procedure.
bool OnFrameCommand(HWND frame, int32_t command, LPARAM lParam);
// Greys or enables the items of a popup as it opens.
void OnInitMenuPopup(HMENU popup);
// Greys or enables the commands and toolbar buttons that need a score with pages.
void EnableScoreCommands();

// Queues the dropped files that the program can open and opens them; true when one was queued.
bool HandleDroppedFiles(HDROP drop);
// The Open dialog (pdfOnly: the PDF filter alone); the chosen files go to the open queue.
void ShowOpenDialog(HWND frame, bool pdfOnly);
// Save, Save As and MusicXML export for the target window (score view, scanned page or
// handwriting).
void SaveDocument(HWND frame, int32_t command, bool forScore);

// Hover tracking of the window under the mouse (the child procedures call these too).
void TrackWindowUnderMouse(HWND window);
void EndWindowHover();

// Owner-drawn barline and symbol items of the Create menu.
bool MeasureSymbolMenuItem(MEASUREITEMSTRUCT* item);
bool DrawSymbolMenuItem(const DRAWITEMSTRUCT* item);

// Realises the program palette in the window's device context; the number of changed entries.
LRESULT RealiseProgramPalette(HWND window);

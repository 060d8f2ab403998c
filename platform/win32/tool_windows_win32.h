#pragma once
// The floating tool windows (full detail, rhythm errors, note-entry keypad): made translucent
// where the system allows it, kept at their offsets from a corner of the anchor area (the MDI
// client with the page-list pane), and dragged with snapping to its edges.

#include "platform/win32/window_globals.h"

#include <cstdint>

HWND ToolWindow_Create(ToolWindow* record, const WCHAR* className, const WCHAR* title);
// Loads the title (string id, up to 256 characters) first.
HWND ToolWindow_CreateWithTitleId(ToolWindow* record, const WCHAR* className, int32_t titleId);
// Moves the window to its offsets from its anchor corner, kept inside the work area.
void ToolWindow_Place(ToolWindow* record);
// A new client size; re-placed from the anchor corner without clamping.
void ToolWindow_SetSize(ToolWindow* record, int32_t width, int32_t height);
// One step of a mouse drag from ToolWindowDragOrigin; the record takes the anchor corner and
// offsets of the new place.
void ToolWindow_Drag(ToolWindow* record);
// The anchor area: the MDI client's window rectangle widened left by the page-list pane.
RECT ToolWindowAnchorArea();

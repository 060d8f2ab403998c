#pragma once
// Drag capture: the one state machine of the program that turns a button press in a view into a
// drag once the mouse has moved 4 pixels or 0.2 s have passed, and feeds the owning view's drag
// callbacks while it lasts. idle -> armed (ArmDrag) -> dragging (DragMouseMove) -> idle
// (EndDrag); an armed press goes back to idle when the mouse moves over another window, when
// the button is released first, or when a message box opens.

#include <cstdint>

using DragWindow = uintptr_t;
using DragCallback = void (*)();

// The drag timer of the drag window: id 1000, every 5 ms.
constexpr int32_t kDragTimerId = 1000;
constexpr uint32_t kDragTimerIntervalMs = 5;
// A press becomes a drag past this distance in pixels (either axis) or this time.
constexpr int32_t kDragStartPixels = 4;
constexpr uint32_t kDragStartCentiseconds = 20;
// Mouse messages that arm a drag with a button code for the view.
constexpr uint32_t kArmLeftButtonDown = 0x0201;   // WM_LBUTTONDOWN
constexpr uint32_t kArmNcLeftButtonDown = 0x00A1; // WM_NCLBUTTONDOWN
// The drag-start button codes handed to the views: with Alt held, and plain.
constexpr int32_t kDragStartAltCode = 16;
constexpr int32_t kDragStartCode = 64;

struct DragStateRecord {
    bool armed;
    bool dragging;
    DragWindow window;
    int16_t startX; // window coordinates, y downwards
    int16_t startY;
    uint32_t armedAt;    // centiseconds of the run-time clock, 31 bits
    uint32_t armMessage; // the mouse message that armed the drag
    DragCallback onMove; // set by the view that owns the drag
    DragCallback onEnd;
};
extern DragStateRecord DragState;

// Records a button press in window at (x, y).
void ArmDrag(DragWindow window, int32_t x, int32_t y, uint32_t mouseMessage);
// Mouse movement over window: 1 when this movement started a drag, else 0.
int32_t DragMouseMove(DragWindow window, int32_t x, int32_t y);
// The drag timer of window.
void DragTimerTick(DragWindow window);
// A button release over window.
void EndDrag(DragWindow window);
void SetDragCallbacks(DragCallback onMove, DragCallback onEnd);
// Clears armed and dragging and releases the mouse capture; every message box calls it first
// so that no drag survives the box.
void CancelDragForMessageBox();

// Handlers of the shell's views. The drag-start handler receives the press as a view event
// (y upwards, button code 16 with Alt, 64 otherwise, 0 when the press was not a left button);
// the shell registers its view-event dispatcher here, which skips the event while view events
// are suspended. The end observer is told of every EndDrag (wasDragging false for a click) so
// the views clear their drag modes and the score editor handles the release of a click.
using DragStartHandler = void (*)(DragWindow window, int32_t x, int32_t yUp, int32_t buttonCode);
using DragEndObserver = void (*)(DragWindow window, bool wasDragging);
void SetDragHandlers(DragStartHandler onStart, DragEndObserver onEnd);

// What the drag needs of the system, implemented by the build (Win32: SetTimer, SetCapture,
// the paint lock and the window's device context; natively a recording,
// platform/headless/recorded_drag.h).
void DragSystemStartTimer(DragWindow window);
void DragSystemStopTimer(DragWindow window);
void DragSystemCapture(DragWindow window);
void DragSystemReleaseCapture();
bool DragSystemAltDown();
// Runs callback under the paint lock with window's device context as the current drawing
// context (the program's palette selected).
void DragSystemRunPainting(DragWindow window, DragCallback callback);

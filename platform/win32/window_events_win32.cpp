// What claimed events and drag capture ask of the system: window timers, the mouse capture, the
// Alt key, and drawing under the paint lock with the window's own device context.

#include <windows.h>

#include "platform/claimed_events.h"
#include "platform/drag_capture.h"
#include "platform/win32/draw_state_win32.h"

namespace {

HWND Window(uintptr_t value) {
    return reinterpret_cast<HWND>(value);
}

} // namespace

bool StartWindowTimer(EventWindow window, int32_t timerId, uint32_t intervalMs) {
    return SetTimer(Window(window), static_cast<UINT_PTR>(timerId), intervalMs, nullptr) != 0;
}

void StopWindowTimer(EventWindow window, int32_t timerId) {
    KillTimer(Window(window), static_cast<UINT_PTR>(timerId));
}

void DragSystemStartTimer(DragWindow window) {
    StartWindowTimer(window, kDragTimerId, kDragTimerIntervalMs);
}

void DragSystemStopTimer(DragWindow window) {
    StopWindowTimer(window, kDragTimerId);
}

void DragSystemCapture(DragWindow window) {
    SetCapture(Window(window));
}

void DragSystemReleaseCapture() {
    ReleaseCapture();
}

bool DragSystemAltDown() {
    return (GetKeyState(VK_MENU) & 0x8000) != 0;
}

void DragSystemRunPainting(DragWindow window, DragCallback callback) {
    // The recognition thread may be drawing progress at the same time.
    DrawMutexHold hold;
    HWND target = Window(window);
    HDC dc = GetDC(target);
    if (ProgramPalette != nullptr) {
        SelectPalette(dc, ProgramPalette, FALSE);
        RealizePalette(dc);
    }
    HDC previous = DrawState.deviceContext;
    DrawState.deviceContext = dc;
    callback();
    DrawState.deviceContext = previous;
    ReleaseDC(target, dc);
}

/*
 * Keeps one shared DragState record that a button press arms, that a later mouse move turns into a
 * drag, that a timer ticks and that a release ends. ArmDrag must come first. DragMouseMove decides
 * the promotion, then starts the timer and capture and tells the start handler. The view's move
 * and end callbacks run through DragSystemRunPainting.
 */
#include "platform/drag_capture.h"

#include "platform/ui_services.h"

#include <cstdlib>

DragStateRecord DragState = {};

namespace {

DragStartHandler startHandler = nullptr;
DragEndObserver endObserver = nullptr;

// Example of the wrap: armed at 0x7FFFFFFE and read again at 3, the masked difference is 5.
uint32_t NowCentiseconds() {
    return (UiMilliseconds() / 10) & 0x7FFFFFFF;
}

void RunMoveCallback(DragWindow window) {
    if (DragState.onMove != nullptr)
        DragSystemRunPainting(window, DragState.onMove);
}

} // namespace

void SetDragHandlers(DragStartHandler onStart, DragEndObserver onEnd) {
    startHandler = onStart;
    endObserver = onEnd;
}

void SetDragCallbacks(DragCallback onMove, DragCallback onEnd) {
    DragState.onMove = onMove;
    DragState.onEnd = onEnd;
}

void ArmDrag(DragWindow window, int32_t x, int32_t y, uint32_t mouseMessage) {
    DragState.window = window;
    DragState.startX = static_cast<int16_t>(x);
    DragState.startY = static_cast<int16_t>(y);
    DragState.armedAt = NowCentiseconds();
    DragState.armMessage = mouseMessage;
    DragState.armed = true;
    DragState.dragging = false;
}

int32_t DragMouseMove(DragWindow window, int32_t x, int32_t y) {
    // Any movement over another window returns the machine to idle.
    if (window != DragState.window) {
        DragState.armed = false;
        DragState.dragging = false;
        return 0;
    }
    if (DragState.dragging) {
        RunMoveCallback(window);
        return 0;
    }
    if (!DragState.armed)
        return 0;
    // The clock wraps at 31 bits; the masked difference stays right across the wrap.
    uint32_t elapsed = (NowCentiseconds() - DragState.armedAt) & 0x7FFFFFFF;
    // Example: a press at (10, 10) that moves to (13, 12) within 0.2 s stays a click, while a move
    // to (14, 10) starts the drag.
    if (std::abs(x - DragState.startX) < kDragStartPixels &&
        std::abs(y - DragState.startY) < kDragStartPixels && elapsed < kDragStartCentiseconds)
        return 0; // still a click
    DragState.dragging = true;
    DragSystemStartTimer(window);
    DragSystemCapture(window);
    if (startHandler != nullptr) {
        int32_t code = 0;
        // A press armed by any other message reaches the handler with code 0.
        if (DragState.armMessage == kArmLeftButtonDown ||
            DragState.armMessage == kArmNcLeftButtonDown)
            code = DragSystemAltDown() ? kDragStartAltCode : kDragStartCode;
        // The start y is negated so the handler gets y upwards.
        startHandler(window, DragState.startX, -DragState.startY, code);
    }
    return 1;
}

void DragTimerTick(DragWindow window) {
    if (DragState.dragging && window == DragState.window)
        RunMoveCallback(window);
}

void EndDrag(DragWindow window) {
    // A release before any drag is a click, so the observer is told wasDragging false.
    if (!DragState.dragging) {
        DragState.armed = false;
        if (endObserver != nullptr)
            endObserver(window, false);
        return;
    }
    // The end callback runs while the capture is still held. Both callbacks are then cleared, so
    // the next drag needs its own.
    DragSystemStopTimer(DragState.window);
    if (DragState.onEnd != nullptr)
        DragSystemRunPainting(window, DragState.onEnd);
    DragSystemReleaseCapture();
    DragState.dragging = false;
    DragState.armed = false;
    DragState.onMove = nullptr;
    DragState.onEnd = nullptr;
    if (endObserver != nullptr)
        endObserver(window, true);
}

void CancelDragForMessageBox() {
    if (DragState.dragging)
        DragSystemStopTimer(DragState.window);
    DragState.armed = false;
    DragState.dragging = false;
    DragSystemReleaseCapture();
}

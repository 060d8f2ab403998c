/*
 * Stands in for window timers, mouse capture, the Alt key and paint runs in the native build by
 * keeping them in the one RecordedWindowEvents. The drag calls go through the same timer functions
 * with the drag timer id, so tests see drag timers in the running list like any other timer.
 */
#include "platform/claimed_events.h"
#include "platform/drag_capture.h"
#include "platform/headless/recorded_window_events.h"

#include <algorithm>

RecordedWindowEvents& TheRecordedWindowEvents() {
    static RecordedWindowEvents events;
    return events;
}

void ResetRecordedWindowEvents() {
    TheRecordedWindowEvents() = RecordedWindowEvents{};
}

bool StartWindowTimer(EventWindow window, int32_t timerId, uint32_t intervalMs) {
    RecordedWindowEvents& events = TheRecordedWindowEvents();
    const auto& dead = events.deadWindows;
    // A window listed as dead refuses every timer, and the attempt is not counted as started.
    if (std::find(dead.begin(), dead.end(), window) != dead.end())
        return false;
    // A timer set again on the same window and id replaces the running one, as SetTimer does.
    std::erase_if(events.running, [&](const RecordedTimer& timer) {
        return timer.window == window && timer.id == timerId;
    });
    events.running.push_back({window, timerId, intervalMs});
    ++events.timersStarted;
    return true;
}

void StopWindowTimer(EventWindow window, int32_t timerId) {
    RecordedWindowEvents& events = TheRecordedWindowEvents();
    // Every stop is counted, even one that matches no running timer.
    ++events.timersStopped;
    std::erase_if(events.running, [&](const RecordedTimer& timer) {
        return timer.window == window && timer.id == timerId;
    });
}

void DragSystemStartTimer(DragWindow window) {
    StartWindowTimer(window, kDragTimerId, kDragTimerIntervalMs);
}

void DragSystemStopTimer(DragWindow window) {
    StopWindowTimer(window, kDragTimerId);
}

void DragSystemCapture(DragWindow window) {
    TheRecordedWindowEvents().captureWindow = window;
}

void DragSystemReleaseCapture() {
    TheRecordedWindowEvents().captureWindow = 0;
}

bool DragSystemAltDown() {
    return TheRecordedWindowEvents().altDown;
}

void DragSystemRunPainting(DragWindow, DragCallback callback) {
    ++TheRecordedWindowEvents().paintRuns;
    // The callback runs at once on the calling thread; only the count records that it ran under
    // the paint lock.
    callback();
}

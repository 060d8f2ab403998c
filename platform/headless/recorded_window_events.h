#pragma once
// The headless window timers, mouse capture and paint runs of the native build: claimed events
// and drag capture ask for them, tests assert on what was asked and set the Alt key.

#include <cstdint>
#include <vector>

struct RecordedTimer {
    uintptr_t window = 0;
    int32_t id = 0;
    uint32_t intervalMs = 0;
};

struct RecordedWindowEvents {
    std::vector<RecordedTimer> running; // timers started and not stopped, in starting order
    int32_t timersStarted = 0;
    int32_t timersStopped = 0;
    uintptr_t captureWindow = 0; // 0 when nothing holds the capture
    int32_t paintRuns = 0;       // drag callbacks run under the paint lock
    bool altDown = false;        // what the Alt key reports
    // Windows whose timers cannot start (closed windows' numbers behave so under Win32).
    std::vector<uintptr_t> deadWindows;
};

RecordedWindowEvents& TheRecordedWindowEvents();
void ResetRecordedWindowEvents();

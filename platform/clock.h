#pragma once
// The program's clocks. Both interval clocks come from the millisecond wall clock of the UI
// services (never the C library's processor clock, which stands still while the program
// waits) and are masked to 31 bits so that they are never negative.

#include <cstdint>

// Hundredths of a second; the deferred page switches measure their quiet time in these.
int32_t ReadMonotonicTime();
// Milliseconds.
int32_t ReadClock();
// Seconds since 1 January 1970 (UTC).
int64_t ReadCalendarTime();

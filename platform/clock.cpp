/*
 * Derives both interval clocks from UiMilliseconds masked to 31 bits; calendar time comes from
 * std::time.
 */
#include "platform/clock.h"

#include "platform/ui_services.h"

#include <ctime>

int32_t ReadMonotonicTime() {
    return static_cast<int32_t>((UiMilliseconds() / 10) & 0x7FFFFFFF);
}

int32_t ReadClock() {
    return static_cast<int32_t>(UiMilliseconds() & 0x7FFFFFFF);
}

int64_t ReadCalendarTime() {
    return static_cast<int64_t>(std::time(nullptr));
}

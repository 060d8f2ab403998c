/*
 * Checks the platform clocks against real time. Two interval counters, one in hundredths and one
 * in milliseconds, must be non-negative and advance across a 60 ms sleep, and the calendar reading
 * must track std::time.
 */
#include "platform/clock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <thread>

TEST(Clock, IntervalClocksAdvanceWithWallTimeAndStayPositive) {
    const int32_t startHundredths = ReadMonotonicTime();
    const int32_t startMilliseconds = ReadClock();
    // The processor clock would barely move while sleeping; the wall clock must.
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    const int32_t hundredths = ReadMonotonicTime() - startHundredths;
    const int32_t milliseconds = ReadClock() - startMilliseconds;
    EXPECT_GE(startHundredths, 0);
    EXPECT_GE(startMilliseconds, 0);
    // 55 allows slight slack below the 60 ms sleep; 5000 catches a runaway clock.
    EXPECT_GE(milliseconds, 55);
    EXPECT_LT(milliseconds, 5000);
    EXPECT_GE(hundredths, 5);
    // Hundredths may exceed a tenth of the milliseconds by one tick of rounding: 62 ms allows at
    // most 7.
    EXPECT_LE(hundredths, milliseconds / 10 + 1);
}

TEST(Clock, CalendarTimeIsSecondsSinceTheEpoch) {
    const int64_t now = ReadCalendarTime();
    // A 2-second margin covers a second boundary falling between the two reads.
    EXPECT_NEAR(static_cast<double>(now), static_cast<double>(std::time(nullptr)), 2.0);
    EXPECT_GT(now, int64_t{1600000000}); // after 2020
}

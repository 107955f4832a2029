// The clocks of the system: a high-resolution counter for intervals and the wall clock for time of day. Both
// run on their own unless a test sets them (platform/clock/testing.h).
#pragma once

#include <cstdint>
#include <ctime>

#include "platform/com/types.h"

struct SYSTEMTIME {
    WORD wYear;
    WORD wMonth;
    WORD wDayOfWeek;
    WORD wDay;
    WORD wHour;
    WORD wMinute;
    WORD wSecond;
    WORD wMilliseconds;
};

// Monotonic ticks, counted at the frequency below.
BOOL QueryPerformanceCounter(LARGE_INTEGER* count);
// Ticks per second: the counter counts nanoseconds.
BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency);
// The counter's ticks now, for code that measures intervals and has no use for the call's result.
int64_t PerformanceCounterNow();

// Seconds since the epoch, as time() gives them.
int64_t CurrentTime();
// The time of day in the local time zone, to the millisecond.
void GetLocalTime(SYSTEMTIME* time);
// `seconds` since the epoch in the local time zone; false when the C library cannot tell it. Every conversion of
// the driver's into local time goes through here, one at a time under a lock that a fork waits for: the C library's
// own time-zone lock is not made free in a child of fork, so no thread of the driver may hold it at one.
bool LocalTime(int64_t seconds, std::tm& local);

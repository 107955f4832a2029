/*
 * Checks the Windows-style clock calls against held values and against the running system clock.
 * Tests that need exact numbers set a clock through clock_testing and then read it back through
 * the public functions. Held clocks and the time zone are process-wide state, so the fixture sets
 * the zone before each test and restores the running clocks afterwards.
 */
#include "platform/clock/clock.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>

#include <chrono>

#include "platform/clock/testing.h"

namespace {

using namespace std::chrono_literals;

class ClockTest : public testing::Test {
protected:
    ClockTest() {
        // With UTC as the zone, the local time fields can be compared with the UTC time a test
        // sets. tzset makes the C library take up the changed variable.
        setenv("TZ", "UTC", 1);
        tzset();
    }
    ~ClockTest() override {
        clock_testing::UseRunningClocks();
        unsetenv("TZ");
        tzset();
    }
};

TEST_F(ClockTest, CounterCountsNanosecondsAndCanBeHeld) {
    LARGE_INTEGER frequency{};
    ASSERT_TRUE(QueryPerformanceFrequency(&frequency));
    EXPECT_EQ(frequency.QuadPart, 1'000'000'000);

    LARGE_INTEGER first{};
    LARGE_INTEGER second{};
    ASSERT_TRUE(QueryPerformanceCounter(&first));
    ASSERT_TRUE(QueryPerformanceCounter(&second));
    // Two quick reads may give the same count, so equality is accepted.
    EXPECT_LE(first.QuadPart, second.QuadPart);

    clock_testing::SetPerformanceCounter(12345);
    ASSERT_TRUE(QueryPerformanceCounter(&first));
    EXPECT_EQ(first.QuadPart, 12345);
    EXPECT_FALSE(QueryPerformanceCounter(nullptr));
}

TEST_F(ClockTest, WallClockGivesSecondsAndLocalTimeWithMilliseconds) {
    // 2026-03-04 05:06:07.089 UTC, a Wednesday.
    const auto time = std::chrono::sys_days{2026y / 3 / 4} + 5h + 6min + 7s + 89ms;
    clock_testing::SetWallClock(time);
    // Subtracting the 89 ms leaves a whole second, so the expected value does not depend on how
    // to_time_t rounds.
    EXPECT_EQ(CurrentTime(), std::chrono::system_clock::to_time_t(time - 89ms));
    SYSTEMTIME local{};
    GetLocalTime(&local);
    EXPECT_EQ(local.wYear, 2026);
    EXPECT_EQ(local.wMonth, 3);
    EXPECT_EQ(local.wDay, 4);
    // Days of the week count from Sunday as 0, which makes Wednesday 3.
    EXPECT_EQ(local.wDayOfWeek, 3);
    EXPECT_EQ(local.wHour, 5);
    EXPECT_EQ(local.wMinute, 6);
    EXPECT_EQ(local.wSecond, 7);
    EXPECT_EQ(local.wMilliseconds, 89);
}

TEST_F(ClockTest, MillisecondsOfATimeBeforeTheEpochAreNotNegative) {
    // Rounding goes down, not toward zero: -1.5 s is second -2 plus 500 ms, which reads as
    // 23:59:58.500 on the day before the epoch.
    clock_testing::SetWallClock(std::chrono::system_clock::time_point(-1500ms));
    EXPECT_EQ(CurrentTime(), -2);
    SYSTEMTIME local{};
    GetLocalTime(&local);
    EXPECT_EQ(local.wSecond, 58);
    EXPECT_EQ(local.wMilliseconds, 500);
}

// The system's wall clock to the second. Not time(), which reads a coarser clock that may lag up to a second
// behind this one.
int64_t SystemSeconds() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return now.tv_sec;
}

TEST_F(ClockTest, RunningWallClockFollowsTheSystem) {
    const int64_t before = SystemSeconds();
    const int64_t now = CurrentTime();
    // The reading must fall between two system readings, so the test holds even when a second
    // passes midway.
    EXPECT_GE(now, before);
    EXPECT_LE(now, SystemSeconds());
}

}  // namespace

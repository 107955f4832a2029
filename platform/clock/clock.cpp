/*
 * Reads time from the standard library's steady and system clocks, or from held atomics once these
 * have been set. Interval readings go through QueryPerformanceCounter and time-of-day readings
 * through WallClock, so a held value reaches the functions built on them. Conversion to local time
 * is serialised by one mutex.
 */
#include "platform/clock/clock.h"

#include <time.h>

#include <atomic>
#include <chrono>
#include <mutex>

#include "platform/clock/testing.h"
#include "platform/sync/fork_safe_mutex.h"
#include "platform/sync/made_at_load.h"

namespace {

using std::chrono::nanoseconds;
using std::chrono::system_clock;

constexpr int64_t kTicksPerSecond = 1'000'000'000;
static_assert(nanoseconds::period::den == kTicksPerSecond);

constexpr WORD kFirstYear = 1900;  // struct tm counts years from here

// A held clock keeps its value here; the flags say whether it is held.
std::atomic<bool> counterHeld{false};
std::atomic<int64_t> heldCounter{0};
std::atomic<bool> wallClockHeld{false};
std::atomic<int64_t> heldWallClock{0};  // nanoseconds since the epoch

system_clock::time_point WallClock() {
    if (!wallClockHeld) return system_clock::now();
    // The system clock's tick may be coarser than a nanosecond, so converting back needs an
    // explicit cast.
    return system_clock::time_point(std::chrono::duration_cast<system_clock::duration>(nanoseconds(heldWallClock)));
}

// Never destroyed, as the fork handlers keep taking it.
ForkSafeMutex& LocalTimeLock() {
    static ForkSafeMutex& lock = *new ForkSafeMutex();
    return lock;
}
const MadeAtLoad kLocalTimeLockMade(LocalTimeLock);

}  // namespace

BOOL QueryPerformanceCounter(LARGE_INTEGER* count) {
    if (count == nullptr) return 0;
    count->QuadPart =
        counterHeld ? heldCounter.load() : nanoseconds(std::chrono::steady_clock::now().time_since_epoch()).count();
    return 1;
}

int64_t PerformanceCounterNow() {
    LARGE_INTEGER now{};
    QueryPerformanceCounter(&now);
    return now.QuadPart;
}

BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency) {
    if (frequency == nullptr) return 0;
    frequency->QuadPart = kTicksPerSecond;
    return 1;
}

int64_t CurrentTime() {
    // Floor rounds towards the past: half a second before the epoch gives -1, where truncation
    // would give 0.
    return system_clock::to_time_t(std::chrono::floor<std::chrono::seconds>(WallClock()));
}

void GetLocalTime(SYSTEMTIME* time) {
    if (time == nullptr) return;
    const system_clock::time_point now = WallClock();
    // Flooring keeps the remainder from 0 to 999 ms even before the epoch: -0.25 s becomes second
    // -1 and 750 ms.
    const auto whole = std::chrono::floor<std::chrono::seconds>(now);
    const time_t seconds = system_clock::to_time_t(whole);
    const auto milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(now - whole).count();
    struct tm local {};
    LocalTime(seconds, local);
    // A tm_year of 124 gives 2024; tm_mon counts from 0, so January becomes 1 below.
    time->wYear = static_cast<WORD>(local.tm_year + kFirstYear);
    time->wMonth = static_cast<WORD>(local.tm_mon + 1);
    time->wDayOfWeek = static_cast<WORD>(local.tm_wday);
    time->wDay = static_cast<WORD>(local.tm_mday);
    time->wHour = static_cast<WORD>(local.tm_hour);
    time->wMinute = static_cast<WORD>(local.tm_min);
    time->wSecond = static_cast<WORD>(local.tm_sec);
    time->wMilliseconds = static_cast<WORD>(milliseconds);
}

bool LocalTime(int64_t seconds, std::tm& local) {
    const time_t when = static_cast<time_t>(seconds);
    std::lock_guard lock(LocalTimeLock());
    return localtime_r(&when, &local) != nullptr;
}

namespace clock_testing {

void SetPerformanceCounter(int64_t ticks) {
    // The value is stored before the flag: in the other order a reader could find the clock held
    // and return the previous value.
    heldCounter = ticks;
    counterHeld = true;
}

void SetWallClock(system_clock::time_point time) {
    heldWallClock = std::chrono::duration_cast<nanoseconds>(time.time_since_epoch()).count();
    wallClockHeld = true;
}

void UseRunningClocks() {
    // Clearing the flags is enough, as the held values are not read while these are false.
    counterHeld = false;
    wallClockHeld = false;
}

}  // namespace clock_testing

// The performance counter held for a test, so that a thread waiting for a driver lock has waited the bound after
// which the lock is handed to it (platform/sync/bounded_wait_lock.h) only when the test says so.
#pragma once

#include <cstdint>

#include "platform/clock/testing.h"
#include "platform/sync/bounded_wait_lock.h"

class HeldLockClock {
public:
    HeldLockClock() { clock_testing::SetPerformanceCounter(kStart); }
    ~HeldLockClock() { clock_testing::UseRunningClocks(); }
    HeldLockClock(const HeldLockClock&) = delete;
    HeldLockClock& operator=(const HeldLockClock&) = delete;

    // The clock `ticks` past where it was held first.
    void Pass(int64_t ticks) { clock_testing::SetPerformanceCounter(kStart + ticks); }
    // Every thread waiting now has waited the bound.
    void PassTheBound() { Pass(BoundedWaitLock::kHandOverAfter); }

private:
    static constexpr int64_t kStart = 1'000'000'000;
};

// Hooks for tests: hold a clock at a set value instead of letting it run.
#pragma once

#include <chrono>
#include <cstdint>

namespace clock_testing {

// The performance counter reads `ticks` until changed.
void SetPerformanceCounter(int64_t ticks);
// CurrentTime and GetLocalTime read `time` until changed.
void SetWallClock(std::chrono::system_clock::time_point time);
// Both clocks run again.
void UseRunningClocks();

}  // namespace clock_testing

// Times of the scan controller travel as two int32: whole seconds and nanoseconds.
#pragma once

#include <cstdint>

struct ScanTime {
    int32_t seconds;
    int32_t nanoseconds;
};

// Whole milliseconds: (ms / 1000, (ms % 1000) x 1000000).
[[nodiscard]] ScanTime MillisecondsToTime(int32_t milliseconds);
// A delay in milliseconds, each part truncated; a delay beyond what the fields hold saturates them, and a
// NaN gives zero.
[[nodiscard]] ScanTime SplitMilliseconds(double milliseconds);
[[nodiscard]] int64_t TimeToMilliseconds(const ScanTime& time);

// Times of the scan controller travel as two int32: whole seconds and nanoseconds.
#pragma once

#include <cstdint>
#include <optional>

struct ScanTime {
    int32_t seconds;
    int32_t nanoseconds;
};

// Whole milliseconds: (ms / 1000, (ms % 1000) x 1000000).
[[nodiscard]] ScanTime MillisecondsToTime(int32_t milliseconds);
// A delay in milliseconds, each part truncated; nothing for a delay the two fields cannot carry (whole seconds
// beyond int32, a NaN or an infinity), which must not reach the module as some other delay.
[[nodiscard]] std::optional<ScanTime> SplitMilliseconds(double milliseconds);
[[nodiscard]] int64_t TimeToMilliseconds(const ScanTime& time);

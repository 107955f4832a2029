#include "libquor/libdmm/scan_time.h"

#include <cmath>
#include <limits>

namespace {

constexpr int32_t kMillisecondsPerSecond = 1000;
constexpr int32_t kNanosecondsPerMillisecond = 1000000;

// Truncates toward zero; a value outside int32 would be undefined to convert, so it saturates.
int32_t TruncateToInt32(double value) {
    if (std::isnan(value)) return 0;
    constexpr double kLowest = std::numeric_limits<int32_t>::min();
    constexpr double kHighest = std::numeric_limits<int32_t>::max();
    if (value <= kLowest) return std::numeric_limits<int32_t>::min();
    if (value >= kHighest) return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(value);
}

}  // namespace

ScanTime MillisecondsToTime(int32_t milliseconds) {
    return {milliseconds / kMillisecondsPerSecond,
            (milliseconds % kMillisecondsPerSecond) * kNanosecondsPerMillisecond};
}

ScanTime SplitMilliseconds(double milliseconds) {
    const int32_t seconds = TruncateToInt32(milliseconds / kMillisecondsPerSecond);
    const double rest = milliseconds - static_cast<double>(seconds) * kMillisecondsPerSecond;
    return {seconds, TruncateToInt32(rest * kNanosecondsPerMillisecond)};
}

int64_t TimeToMilliseconds(const ScanTime& time) {
    return static_cast<int64_t>(time.seconds) * kMillisecondsPerSecond + time.nanoseconds / kNanosecondsPerMillisecond;
}

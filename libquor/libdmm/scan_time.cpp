/*
 * Converts between milliseconds and the seconds and nanoseconds pair. Integer input always fits; a
 * double is range-checked before it is narrowed, as converting an unrepresentable double to
 * int32_t is undefined.
 */
#include "libquor/libdmm/scan_time.h"

#include <cmath>
#include <limits>

namespace {

constexpr int32_t kMillisecondsPerSecond = 1000;
constexpr int32_t kNanosecondsPerMillisecond = 1000000;
constexpr double kNanosecondsPerSecond = 1e9;
constexpr double kLowestSeconds = std::numeric_limits<int32_t>::min();
constexpr double kHighestSeconds = std::numeric_limits<int32_t>::max();

}  // namespace

ScanTime MillisecondsToTime(int32_t milliseconds) {
    // Division truncates toward zero, so both parts share a sign: -1500 gives -1 and -500000000.
    return {milliseconds / kMillisecondsPerSecond,
            (milliseconds % kMillisecondsPerSecond) * kNanosecondsPerMillisecond};
}

std::optional<ScanTime> SplitMilliseconds(double milliseconds) {
    const double seconds = std::trunc(milliseconds / kMillisecondsPerSecond);
    // Written so that a NaN fails too.
    if (!(seconds >= kLowestSeconds && seconds <= kHighestSeconds)) return std::nullopt;
    // 1234.5 has 1 whole second, leaving 234.5 ms, hence 234500000.
    const double nanoseconds =
        std::trunc((milliseconds - seconds * kMillisecondsPerSecond) * kNanosecondsPerMillisecond);
    // Keeps the fraction below one second, and so within int32_t.
    if (!(std::fabs(nanoseconds) < kNanosecondsPerSecond)) return std::nullopt;
    return ScanTime{static_cast<int32_t>(seconds), static_cast<int32_t>(nanoseconds)};
}

int64_t TimeToMilliseconds(const ScanTime& time) {
    // Widened before multiplying: 3000000 seconds make 3000000000 ms, beyond int32_t. Nanoseconds
    // under a full millisecond are dropped.
    return static_cast<int64_t>(time.seconds) * kMillisecondsPerSecond + time.nanoseconds / kNanosecondsPerMillisecond;
}

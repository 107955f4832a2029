// The time a replay takes of its own: its wall time less the time it spent runnable but waiting for a CPU, as the
// kernel accounts it for the thread (/proc/thread-self/schedstat: time on a CPU, time waiting in a run queue). What
// is left is the thread's CPU time and the time it slept or blocked: a busy machine does not stretch it, while a
// replay that waits out real time or spins through a budget of waits does.
#pragma once

#include <time.h>

#include <cstdint>
#include <fstream>

namespace fuzz {

class OwnTime {
public:
    OwnTime() : wall_(Now(CLOCK_MONOTONIC)), cpu_(Now(CLOCK_THREAD_CPUTIME_ID)), queued_(Queued()) {}

    struct Figures {
        double own;     // seconds
        double wall;    // seconds
        double queued;  // seconds; without the kernel's account, all that was not CPU time
    };

    // The figures since construction.
    Figures Elapsed() const {
        const int64_t wall = Now(CLOCK_MONOTONIC) - wall_;
        const int64_t queuedNow = Queued();
        // Without the kernel's account sleeping cannot be told from waiting for a CPU: CPU time alone is judged then,
        // and ctest's own limit is the last resort for a replay that sleeps.
        const int64_t queued =
            queued_ >= 0 && queuedNow >= 0 ? queuedNow - queued_ : wall - (Now(CLOCK_THREAD_CPUTIME_ID) - cpu_);
        return {Seconds(wall - queued), Seconds(wall), Seconds(queued)};
    }

private:
    static int64_t Now(clockid_t clock) {
        timespec now{};
        clock_gettime(clock, &now);
        return int64_t{now.tv_sec} * kNanosecondsPerSecond + now.tv_nsec;
    }

    // Nanoseconds the thread waited in a run queue so far; -1 when the kernel does not tell.
    static int64_t Queued() {
        std::ifstream stats("/proc/thread-self/schedstat");
        int64_t running = 0;
        int64_t queued = -1;
        if (!(stats >> running >> queued)) return -1;
        return queued;
    }

    static double Seconds(int64_t nanoseconds) { return static_cast<double>(nanoseconds) / kNanosecondsPerSecond; }

    static constexpr int64_t kNanosecondsPerSecond = 1'000'000'000;

    const int64_t wall_;
    const int64_t cpu_;
    const int64_t queued_;
};

}  // namespace fuzz

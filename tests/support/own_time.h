// The time a thread takes of its own: its wall time less the time it spent runnable but waiting for a CPU, as the
// kernel accounts it for the thread (/proc/self/task/<id>/schedstat: time on a CPU, time waiting in a run queue). What
// is left is the thread's CPU time and the time it slept or blocked: a busy machine does not stretch it, while a call
// that waits out real time, or spins through a budget of waits, does. By default of the thread that makes it; a bound
// that must start at a point only another thread sees (a peer that received the request from which on it stays
// silent) makes it there, for the thread it judges.
#pragma once

#include <sys/types.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <fstream>
#include <string>

class OwnTime {
public:
    OwnTime() : OwnTime(gettid()) {}
    // Of `thread` of this process, from now on; made and read on any thread.
    explicit OwnTime(pid_t thread)
        : thread_(thread), start_(std::chrono::steady_clock::now()), queued_(Queued(thread)) {}

    struct Figures {
        std::chrono::nanoseconds own;
        std::chrono::nanoseconds wall;
        // Without the kernel's account none: the wall time is judged then, as strictly as ever.
        std::chrono::nanoseconds queued;
    };

    // The figures since construction.
    [[nodiscard]] Figures Elapsed() const {
        const std::chrono::nanoseconds wall = std::chrono::steady_clock::now() - start_;
        const int64_t queuedNow = Queued(thread_);
        const std::chrono::nanoseconds queued(queued_ >= 0 && queuedNow >= 0 ? queuedNow - queued_ : 0);
        return {wall - queued, wall, queued};
    }
    [[nodiscard]] std::chrono::nanoseconds Own() const { return Elapsed().own; }

private:
    // Nanoseconds the thread waited in a run queue so far; -1 when the kernel does not tell.
    static int64_t Queued(pid_t thread) {
        std::ifstream stats("/proc/self/task/" + std::to_string(thread) + "/schedstat");
        int64_t running = 0;
        int64_t queued = -1;
        if (!(stats >> running >> queued)) return -1;
        return queued;
    }

    pid_t thread_;
    std::chrono::steady_clock::time_point start_;
    int64_t queued_;
};

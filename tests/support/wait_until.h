// Waiting for another thread to reach a point that only a probe can see (a thread queued for a lock): yields
// until the probe says so, within a bound of the waiting thread's own time, which a busy machine does not use up
// while the thread waits for a CPU, so that a fault fails its test instead of hanging it.
#pragma once

#include <chrono>
#include <thread>

#include "support/own_time.h"

template <typename Probe>
[[nodiscard]] bool WaitUntil(Probe probe) {
    constexpr auto kBound = std::chrono::seconds(30);
    const OwnTime time;
    const auto wall = std::chrono::steady_clock::now() + kBound;
    while (!probe()) {
        // Own time never runs ahead of the wall clock, which is the cheaper to read.
        if (std::chrono::steady_clock::now() > wall && time.Own() > kBound) return false;
        std::this_thread::yield();
    }
    return true;
}

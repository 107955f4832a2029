// Waiting for another thread to reach a point that only a probe can see (a thread queued for a lock): yields
// until the probe says so, with a bound long enough for a busy machine, so that a fault fails its test instead
// of hanging it.
#pragma once

#include <chrono>
#include <thread>

template <typename Probe>
[[nodiscard]] bool WaitUntil(Probe probe) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!probe()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::yield();
    }
    return true;
}

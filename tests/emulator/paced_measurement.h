// A DMM that measures at a fixed pace, as a real module does: an Initiate starts an acquisition of trigger count x
// sample count readings (each at least 1), one taken every interval. Until the last is taken the module reports
// itself sampling; its FIFO hands out the readings taken so far, and a fetch that finds fewer than it asks for
// waits for them up to the wait it names. Reading i reads 1 + i/1000 V and is stamped i intervals after the start.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <utility>

#include "emulator/module_emulator.h"

namespace emulator {

class PacedMeasurement {
public:
    explicit PacedMeasurement(std::chrono::milliseconds interval) : interval_(interval) {}

    // Answers the Initiate, the state, the FIFO and both counts on one channel of `chassis` from here on; this object
    // must outlive the chassis' thread.
    void serve(ModuleEmulator& chassis, uint8_t channel);
    // Runs `hook` on the chassis' thread when an Initiate arrives, before the module answers it. Set before serve().
    void before_initiate(std::function<void()> hook) { before_initiate_ = std::move(hook); }

private:
    using Clock = std::chrono::steady_clock;

    Reply initiate();
    Reply state();
    Reply count();
    Reply fetch(const Request& request);
    // The readings of the acquisition taken by `now`.
    int32_t taken(Clock::time_point now) const;

    const std::chrono::milliseconds interval_;
    std::function<void()> before_initiate_;
    std::mutex mutex_;
    int32_t triggers_ = 1;
    int32_t samples_ = 1;
    Clock::time_point start_{};
    int32_t planned_ = 0;  // readings of the acquisition
    int32_t handed_ = 0;   // of them handed out
};

}  // namespace emulator

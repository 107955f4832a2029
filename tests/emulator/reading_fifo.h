// The DMM's reading FIFO on the module's side: readings waiting with their time stamps, handed out in
// answer to OP_DMM_FETCH_READINGS (as many as asked, at most a batch's worth; -1: all that fit one reply)
// and counted in answer to the FIFO count. An empty FIFO answers a fetch at once with the wait-ran-out
// status and no readings. Shared with the emulator's thread; every member locks.
#pragma once

#include <cstdint>
#include <mutex>
#include <span>
#include <vector>

#include "emulator/module_emulator.h"

namespace emulator {

class ReadingFifo {
public:
    // Most readings one reply carries: with their time stamps they fill a frame.
    static constexpr int32_t kBatchLimit = 2000;
    static constexpr int32_t kStatusMaxTimeExceeded = static_cast<int32_t>(0x80020001);
    static constexpr int32_t kNanosecondsPerReading = 1'000'000;
    static constexpr int32_t kNanosecondsPerSecond = 1'000'000'000;

    // Reading i of the FIFO's life (counting every reading ever pushed) is stamped i milliseconds:
    // (i / 1000) s and (i % 1000) ms, so that no two readings share a time stamp.
    void push(std::span<const double> readings);
    // The readings of one measurement, stamped as a module stamps them: reading i `delay` + i x `interval`
    // seconds after the measurement's start, so that every measurement's stamps start anew.
    void push_measurement(std::span<const double> readings, double delay, double interval);
    void clear();
    // Answers the fetch and the FIFO count of one channel of `chassis` from here on.
    void serve(ModuleEmulator& chassis, uint8_t channel);

    Reply fetch(const Request& request);
    Reply count() const;

private:
    struct Stamp {
        int32_t seconds;
        int32_t nanoseconds;
    };

    // Appends `readings`, reading i stamped `stamp(i)`; the caller holds the lock.
    template <typename StampOf>
    void append(std::span<const double> readings, StampOf stamp);

    mutable std::mutex mutex_;
    std::vector<double> readings_;  // what waits from next_ on; dropped once all of it was handed out
    std::vector<Stamp> stamps_;     // one per reading
    size_t next_ = 0;
    int64_t pushed_ = 0;  // readings pushed over the FIFO's life
};

}  // namespace emulator

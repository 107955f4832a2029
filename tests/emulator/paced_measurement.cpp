/*
 * Simulates a timed acquisition with no timer and no worker thread: how many readings exist is
 * worked out from the clock whenever a request asks. An Initiate records the start time and the
 * planned total and zeroes the handed-out count; the state, count and fetch answers then compare
 * that record with the present time. One mutex guards the record, and a fetch gives it up while it
 * sleeps.
 */
#include "emulator/paced_measurement.h"

#include <algorithm>
#include <thread>
#include <vector>

#include "emulator/kept_setting.h"
#include "emulator/reading_fifo.h"
#include "libquor/libdmm/dmm_commands.h"
#include "libquor/libdmm/imp_dmm_platform.h"

namespace emulator {

namespace {

constexpr double kFirstReading = 1.0;
constexpr double kReadingStep = 0.001;

}  // namespace

void PacedMeasurement::serve(ModuleEmulator& chassis, uint8_t channel) {
    keep_setting(chassis, channel, DmmSetting::kMultiPointCount, mutex_, triggers_);
    keep_setting(chassis, channel, DmmSetting::kSampleCount, mutex_, samples_);
    chassis.handle(channel, ::kOpDmmInitiate.opcode, [this](const Request&) {
        // The hook runs before initiate() takes mutex_ and sets start_, so time spent in it does
        // not count towards the acquisition.
        if (before_initiate_) before_initiate_();
        return initiate();
    });
    chassis.handle(channel, SettingRow(DmmSetting::kState).get, [this](const Request&) { return state(); });
    chassis.handle(channel, SettingRow(DmmSetting::kFifoCount).get, [this](const Request&) { return count(); });
    chassis.handle(channel, ::kOpDmmFetchReadings.opcode, [this](const Request& request) { return fetch(request); });
}

// The caller holds mutex_. The division truncates, so a reading counts only once its whole
// interval has passed: 25 ms into a 10 ms pace gives 2. The minimum is taken before narrowing, so
// a long-finished acquisition does not overflow int32_t.
int32_t PacedMeasurement::taken(Clock::time_point now) const {
    const auto intervals = (now - start_) / interval_;
    return static_cast<int32_t>(std::min<decltype(intervals)>(intervals, planned_));
}

Reply PacedMeasurement::initiate() {
    const std::lock_guard lock(mutex_);
    start_ = Clock::now();
    planned_ = std::max(triggers_, 1) * std::max(samples_, 1);
    handed_ = 0;
    return {};
}

Reply PacedMeasurement::state() {
    const std::lock_guard lock(mutex_);
    const bool sampling = taken(Clock::now()) < planned_;
    return {.values = {Value::int32(sampling ? ImpDmmPlatform::kStateSampling : ImpDmmPlatform::kStateIdle)}};
}

Reply PacedMeasurement::count() {
    const std::lock_guard lock(mutex_);
    return {.values = {Value::int32(taken(Clock::now()) - handed_)}};
}

Reply PacedMeasurement::fetch(const Request& request) {
    std::unique_lock lock(mutex_);
    const int32_t asked = request.fields.empty() ? 0 : request.fields[0].as_int32();
    const double waitSeconds = request.fields.size() < 2 ? 0.0 : request.fields[1].as_real();
    const int32_t left = planned_ - handed_;
    // With 5000 planned and 1000 handed out, asking for -1 wants min(4000, 2000) = 2000.
    const int32_t wanted = std::min(asked < 0 ? left : asked, std::min(left, ReadingFifo::kBatchLimit));
    // The module holds the reply until the readings asked for are taken or the wait is over.
    const auto due = std::min(start_ + interval_ * (handed_ + wanted),
                              Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                                 std::chrono::duration<double>(std::max(waitSeconds, 0.0))));
    lock.unlock();
    std::this_thread::sleep_until(due);
    lock.lock();

    // Counted afresh, because the wait may have ended at its time limit with fewer readings taken
    // than wanted.
    const int32_t handing = std::min(taken(Clock::now()) - handed_, std::min(ReadingFifo::kBatchLimit, left));
    const int32_t count = asked < 0 ? handing : std::min(handing, asked);
    std::vector<double> readings;
    std::vector<int32_t> seconds;
    std::vector<int32_t> nanoseconds;
    for (int32_t i = handed_; i < handed_ + count; ++i) {
        // The index runs on across fetches, so stamps do too: at 300 ms, reading 4 gets 1 s and
        // 200000000 ns.
        const auto stamp = std::chrono::duration_cast<std::chrono::nanoseconds>(interval_ * i);
        readings.push_back(kFirstReading + kReadingStep * i);
        seconds.push_back(static_cast<int32_t>(stamp.count() / ReadingFifo::kNanosecondsPerSecond));
        nanoseconds.push_back(static_cast<int32_t>(stamp.count() % ReadingFifo::kNanosecondsPerSecond));
    }
    handed_ += count;
    return {.status = count == 0 ? ReadingFifo::kStatusMaxTimeExceeded : 0,
            .values = {Value::real(0.0), Value::reals(readings), Value::int32s(seconds), Value::int32s(nanoseconds)}};
}

}  // namespace emulator

/*
 * Queues readings and their time stamps in two parallel vectors, with next_ marking the first one
 * not yet handed out. Both ways of pushing go through append() and differ only in the stamps they
 * compute. fetch() and clear() just move next_ forward; append() empties the vectors once nothing
 * waits.
 */
#include "emulator/reading_fifo.h"

#include <algorithm>
#include <cmath>

#include "libquor/libdmm/dmm_commands.h"

namespace emulator {

template <typename StampOf>
void ReadingFifo::append(std::span<const double> readings, StampOf stamp) {
    // next_ indexes both vectors, so they are emptied together and only when everything was handed
    // out; otherwise new readings go behind the old ones.
    if (next_ == readings_.size()) {
        readings_.clear();
        stamps_.clear();
        next_ = 0;
    }
    readings_.insert(readings_.end(), readings.begin(), readings.end());
    for (size_t i = 0; i < readings.size(); ++i) {
        const int64_t nanoseconds = stamp(i);
        stamps_.push_back(Stamp{static_cast<int32_t>(nanoseconds / kNanosecondsPerSecond),
                                static_cast<int32_t>(nanoseconds % kNanosecondsPerSecond)});
    }
    pushed_ += static_cast<int64_t>(readings.size());
}

void ReadingFifo::push(std::span<const double> readings) {
    const std::lock_guard lock(mutex_);
    // After 1500 pushed readings the next is stamped 1 s and 500000000 ns.
    const int64_t first = pushed_;
    append(readings, [first](size_t i) { return (first + static_cast<int64_t>(i)) * kNanosecondsPerReading; });
}

void ReadingFifo::push_measurement(std::span<const double> readings, double delay, double interval) {
    const std::lock_guard lock(mutex_);
    append(readings, [delay, interval](size_t i) {
        // Rounded, because truncating an inexact double product could land one nanosecond short.
        // Delay 0.5 and interval 0.25 put reading 3 at 1250000000 ns.
        return std::llround((delay + static_cast<double>(i) * interval) * kNanosecondsPerSecond);
    });
}

void ReadingFifo::clear() {
    const std::lock_guard lock(mutex_);
    // pushed_ stays as it is, so stamps from push() keep rising after a clear.
    next_ = readings_.size();
}

void ReadingFifo::serve(ModuleEmulator& chassis, uint8_t channel) {
    chassis.handle(channel, ::kOpDmmFetchReadings.opcode, [this](const Request& request) { return fetch(request); });
    chassis.handle(channel, ::SettingRow(DmmSetting::kFifoCount).get, [this](const Request&) { return count(); });
}

Reply ReadingFifo::fetch(const Request& request) {
    const std::lock_guard lock(mutex_);
    const int32_t asked = request.fields.empty() ? 0 : request.fields[0].as_int32();
    const size_t waiting = readings_.size() - next_;
    // The sign is tested before the cast, which would turn -1 into a huge size. Asking for 50 with
    // 30 waiting takes 30.
    const size_t limit = asked < 0 ? kBatchLimit : static_cast<size_t>(std::min(asked, kBatchLimit));
    const size_t taken = std::min(waiting, limit);

    std::vector<int32_t> seconds(taken);
    std::vector<int32_t> nanoseconds(taken);
    for (size_t i = 0; i < taken; ++i) {
        seconds[i] = stamps_[next_ + i].seconds;
        nanoseconds[i] = stamps_[next_ + i].nanoseconds;
    }
    const std::span<const double> readings(readings_.data() + next_, taken);
    next_ += taken;
    return Reply{
        .status = taken == 0 ? kStatusMaxTimeExceeded : 0,
        .values = {Value::real(0.0), Value::reals(readings), Value::int32s(seconds), Value::int32s(nanoseconds)}};
}

Reply ReadingFifo::count() const {
    const std::lock_guard lock(mutex_);
    return Reply{.values = {Value::int32(static_cast<int32_t>(readings_.size() - next_))}};
}

}  // namespace emulator

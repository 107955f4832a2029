#include "emulator/reading_fifo.h"

#include <algorithm>

#include "libquor/libdmm/dmm_commands.h"

namespace emulator {

void ReadingFifo::push(std::span<const double> readings) {
    const std::lock_guard lock(mutex_);
    if (next_ == readings_.size()) {
        dropped_ += next_;
        readings_.clear();
        next_ = 0;
    }
    readings_.insert(readings_.end(), readings.begin(), readings.end());
}

void ReadingFifo::serve(ModuleEmulator& chassis, uint8_t channel) {
    chassis.handle(channel, ::kOpDmmFetchReadings.opcode, [this](const Request& request) { return fetch(request); });
    chassis.handle(channel, ::SettingRow(DmmSetting::kFifoCount).get, [this](const Request&) { return count(); });
}

Reply ReadingFifo::fetch(const Request& request) {
    const std::lock_guard lock(mutex_);
    const int32_t asked = request.fields.empty() ? 0 : request.fields[0].as_int32();
    const size_t waiting = readings_.size() - next_;
    const size_t limit = asked < 0 ? kBatchLimit : static_cast<size_t>(std::min(asked, kBatchLimit));
    const size_t taken = std::min(waiting, limit);

    std::vector<int32_t> seconds(taken);
    std::vector<int32_t> nanoseconds(taken);
    for (size_t i = 0; i < taken; ++i) {
        const int64_t stamp = static_cast<int64_t>(dropped_ + next_ + i) * kNanosecondsPerReading;
        seconds[i] = static_cast<int32_t>(stamp / kNanosecondsPerSecond);
        nanoseconds[i] = static_cast<int32_t>(stamp % kNanosecondsPerSecond);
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

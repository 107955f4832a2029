/*
 * Produces a whole measurement at the moment of the Initiate and pushes it into the FIFO, which
 * serves the later fetches by itself. The kept counts and timing settings decide how many readings
 * there are and how they are stamped.
 */
#include "emulator/steady_input.h"

#include <algorithm>
#include <vector>

#include "emulator/kept_setting.h"
#include "libquor/libdmm/dmm_commands.h"
#include "libquor/libdmm/imp_dmm_platform.h"

namespace emulator {

void SteadyInput::serve(ModuleEmulator& chassis, uint8_t channel) {
    keep_setting(chassis, channel, DmmSetting::kMultiPointCount, mutex_, triggers_);
    keep_setting(chassis, channel, DmmSetting::kSampleCount, mutex_, samples_);
    keep_setting(chassis, channel, DmmSetting::kSampleInterval, mutex_, interval_);
    keep_setting(chassis, channel, DmmSetting::kSampleDelay, mutex_, delay_);
    fifo_.serve(chassis, channel);
    chassis.handle(channel, ::kOpDmmInitiate.opcode, [this](const Request&) { return initiate(); });
    // A fixed answer is enough, as the readings are complete before the Initiate is answered.
    chassis.answer(channel, SettingRow(DmmSetting::kState).get, {.values = {Value::int32(ImpDmmPlatform::kStateIdle)}});
    chassis.handle(channel, ::kOpReset.opcode, [this](const Request&) {
        fifo_.clear();
        return Reply{};
    });
}

Reply SteadyInput::initiate() {
    const std::lock_guard lock(mutex_);
    const std::vector<double> readings(
        static_cast<size_t>(std::max(triggers_, 1)) * static_cast<size_t>(std::max(samples_, 1)), reading_);
    // Unfetched readings of earlier measurements stay in front of these.
    fifo_.push_measurement(readings, delay_, interval_);
    return {};
}

}  // namespace emulator

// A setting an emulated module keeps as the driver sends it and answers its get with, for a measurement that reads
// it when it starts. The value is guarded by a mutex of the caller's.
#pragma once

#include <cstdint>
#include <mutex>
#include <type_traits>

#include "emulator/module_emulator.h"
#include "libquor/libdmm/dmm_commands.h"

namespace emulator {

template <typename T>
void keep_setting(ModuleEmulator& chassis, uint8_t channel, DmmSetting setting, std::mutex& mutex, T& kept) {
    static_assert(std::is_same_v<T, int32_t> || std::is_same_v<T, double>);
    const SettingCommands& row = SettingRow(setting);
    chassis.handle(channel, row.set, [&mutex, &kept](const Request& request) {
        const std::lock_guard lock(mutex);
        if (request.fields.empty()) return Reply{};
        if constexpr (std::is_same_v<T, double>) {
            kept = request.fields.front().as_real();
        } else {
            kept = request.fields.front().as_int32();
        }
        return Reply{};
    });
    chassis.handle(channel, row.get, [&mutex, &kept](const Request&) {
        const std::lock_guard lock(mutex);
        if constexpr (std::is_same_v<T, double>) {
            return Reply{.values = {Value::real(kept)}};
        } else {
            return Reply{.values = {Value::int32(kept)}};
        }
    });
}

}  // namespace emulator

// The DMM module's command set as emulator rows taken from the driver's own tables: both requests of every
// setting (settings that share a command pair give one row per opcode) and the DMM's other commands,
// answered unscripted with the not-supported status in their full reply format, then the instrument link's
// own rows.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>

#include "emulator/link_commands.h"
#include "emulator/module_emulator.h"
#include "emulator/system_commands.h"
#include "libquor/libdmm/dmm_commands.h"

namespace emulator {

Reply dmm_not_supported(const Request& request);

namespace detail {

// The setting rows' opcodes, each once, in table order: get before set.
inline constexpr auto kSettingOpcodes = [] {
    std::array<uint32_t, 2 * ::kDmmSettings.size()> opcodes{};
    size_t count = 0;
    const auto add = [&](uint32_t opcode) {
        if (opcode != SettingCommands::kNoSetter &&
            std::find(opcodes.begin(), opcodes.begin() + static_cast<std::ptrdiff_t>(count), opcode) ==
                opcodes.begin() + static_cast<std::ptrdiff_t>(count)) {
            opcodes[count++] = opcode;
        }
    };
    for (const SettingCommands& row : ::kDmmSettings) {
        add(row.get);
        add(row.set);
    }
    return std::pair{opcodes, count};
}();

inline constexpr size_t kSettingOpcodeCount = kSettingOpcodes.second;

// The command of one setting opcode: the get or set request of the first row that has it.
constexpr Command setting_command(uint32_t opcode) {
    for (const SettingCommands& row : ::kDmmSettings) {
        if (row.get == opcode) return Command{opcode, row.name, GetRequestFormat(row), row.reply, dmm_not_supported};
        if (row.set == opcode) return Command{opcode, row.name, row.request, ::kStatusReply, dmm_not_supported};
    }
    return Command{};
}

}  // namespace detail

inline constexpr size_t kDmmCommandRowCount = detail::kSettingOpcodeCount + ::kDmmCommands.size() +
                                              ::kDmmMeasurementCommands.size() + ::kDmmStorageAndScanCommands.size() +
                                              kLinkCommandRows.size();

inline constexpr std::array<Command, kDmmCommandRowCount> kDmmCommandRows = [] {
    std::array<Command, kDmmCommandRowCount> rows{};
    auto out = std::transform(detail::kSettingOpcodes.first.begin(),
                              detail::kSettingOpcodes.first.begin() + detail::kSettingOpcodeCount, rows.begin(),
                              detail::setting_command);
    const auto unscripted = [](const CommandRow& row) {
        return Command{row.opcode, row.name, row.request, row.reply, dmm_not_supported};
    };
    out = std::transform(::kDmmCommands.begin(), ::kDmmCommands.end(), out, unscripted);
    out = std::transform(::kDmmMeasurementCommands.begin(), ::kDmmMeasurementCommands.end(), out, unscripted);
    out = std::transform(::kDmmStorageAndScanCommands.begin(), ::kDmmStorageAndScanCommands.end(), out, unscripted);
    std::copy(kLinkCommandRows.begin(), kLinkCommandRows.end(), out);
    return rows;
}();

}  // namespace emulator

// Every operation the instrument link sends, as emulator rows taken from the driver's own tables: the
// system operations of a slot, the identity questions a chassis answers on its channel 0 and the scan-list
// write. The rows added here have no handler: unscripted, they are answered with the not-supported status.
#pragma once

#include <algorithm>
#include <array>

#include "emulator/module_emulator.h"
#include "emulator/system_commands.h"
#include "libquor/buffers/scan_buffer.h"
#include "libquor/inherent/identity_commands.h"

namespace emulator {

inline constexpr std::array kLinkOnlyCommands = {::kOpGetFirmwareRevision, ::kOpGetModel, ::kOpWriteScanList};

inline constexpr std::array<Command, kSystemCommandRows.size() + kLinkOnlyCommands.size()> kLinkCommandRows = [] {
    std::array<Command, kSystemCommandRows.size() + kLinkOnlyCommands.size()> rows{};
    const auto tail = std::copy(kSystemCommandRows.begin(), kSystemCommandRows.end(), rows.begin());
    std::transform(kLinkOnlyCommands.begin(), kLinkOnlyCommands.end(), tail, [](const CommandRow& row) {
        return Command{row.opcode, row.name, row.request, row.reply};
    });
    return rows;
}();

}  // namespace emulator

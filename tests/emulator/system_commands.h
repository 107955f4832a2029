// The system operations that every slot of the chassis answers (open, close, module type, identity, name,
// populated flag, error query and error count), as emulator rows taken from the driver's own table.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "emulator/module_emulator.h"
#include "libquor/session/system_commands.h"

namespace emulator {

// A reply of the full reply format: the status and every other field zero (arrays empty).
Reply full_reply(std::string_view reply_format, int32_t status);

// A reply of the system operation's full reply format.
Reply system_reply(uint32_t opcode, int32_t status);

// An unscripted system operation is answered as a slot that does not support it.
Reply system_not_supported(const Request& request);

inline constexpr std::array<Command, ::kSystemCommands.size()> kSystemCommandRows = [] {
    std::array<Command, ::kSystemCommands.size()> rows{};
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const CommandRow& row = ::kSystemCommands[i];
        rows[i] = Command{row.opcode, row.name, row.request, row.reply, system_not_supported};
    }
    return rows;
}();

}  // namespace emulator

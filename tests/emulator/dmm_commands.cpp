/*
 * Finds the request's opcode in the DMM rows and answers in that row's reply format with the
 * not-supported status; an opcode in no row throws.
 */
#include "emulator/dmm_commands.h"

#include <stdexcept>

namespace emulator {

Reply dmm_not_supported(const Request& request) {
    const auto row = std::find_if(kDmmCommandRows.begin(), kDmmCommandRows.end(),
                                  [&](const Command& command) { return command.opcode == request.opcode; });
    if (row == kDmmCommandRows.end()) throw std::invalid_argument("emulator: not a DMM operation");
    return full_reply(row->reply, kStatusNotSupported);
}

}  // namespace emulator

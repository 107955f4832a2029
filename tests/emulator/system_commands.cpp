/*
 * Builds replies from the command table instead of by hand: the opcode selects a row, and that
 * row's reply format decides how many zeroed values follow the status and in what shapes.
 */
#include "emulator/system_commands.h"

#include <algorithm>
#include <stdexcept>

#include "emulator/arg_format.h"

namespace emulator {

Reply system_reply(uint32_t opcode, int32_t status) {
    const auto row = std::find_if(::kSystemCommands.begin(), ::kSystemCommands.end(),
                                  [&](const CommandRow& command) { return command.opcode == opcode; });
    // An opcode outside the table throws here, before any reply is built.
    if (row == ::kSystemCommands.end()) throw std::invalid_argument("emulator: not a system operation");
    return full_reply(row->reply, status);
}

Reply full_reply(std::string_view reply_format, int32_t status) {
    Reply reply{.status = status};
    // The format must hold at least the status field, since the loop starts one past the first
    // shape.
    const std::vector<Shape> shapes = parse_format(reply_format).value();
    // The first field is the status itself.
    for (auto shape = shapes.begin() + 1; shape != shapes.end(); ++shape) {
        reply.values.emplace_back(*shape, shape->array ? std::vector<uint64_t>{} : std::vector<uint64_t>{0});
    }
    return reply;
}

Reply system_not_supported(const Request& request) {
    return system_reply(request.opcode, kStatusNotSupported);
}

}  // namespace emulator

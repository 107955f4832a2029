// The system operations of every module slot: opening and closing a slot, identity, discovery and the
// module's own error queue.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

#include "libquor/session/system_opcodes.h"
#include "libquor/stack/command_pair.h"

// One remote operation: its opcode, name and the argument formats of its request and its reply.
struct CommandRow {
    uint32_t opcode;
    const char* name;
    const char* request;
    // Every reply starts with the module's int32 status ("%4").
    const char* reply;
};

inline constexpr CommandRow kOpSlotOpen{OP_SLOT_OPEN, "OP_SLOT_OPEN", "", "%4"};
inline constexpr CommandRow kOpSlotClose{OP_SLOT_CLOSE, "OP_SLOT_CLOSE", "", "%4"};
// Reply: status, module type (ModuleType; kModuleTypeEndOfSlots past the last populated slot).
inline constexpr CommandRow kOpGetModuleType{OP_GET_MODULE_TYPE, "OP_GET_MODULE_TYPE", "", "%4 %4"};
// Reply: status, first text, second text (the model).
inline constexpr CommandRow kOpGetSlotIdentity{OP_GET_SLOT_IDENTITY, "OP_GET_SLOT_IDENTITY", "", "%4 %a1 %a1"};
inline constexpr CommandRow kOpGetSlotName{OP_GET_SLOT_NAME, "OP_GET_SLOT_NAME", "", "%4 %a1"};
// Reply: status, populated flag byte.
inline constexpr CommandRow kOpIsSlotPopulated{OP_IS_SLOT_POPULATED, "OP_IS_SLOT_POPULATED", "", "%4 %1"};
// Request: one flag byte, always 0xFF. Reply: status, an unused word, the module's oldest error code.
inline constexpr CommandRow kOpErrorQuery{OP_ERROR_QUERY, "OP_ERROR_QUERY", "%1", "%4 %4 %4"};
// Reply: status, number of errors the module holds.
inline constexpr CommandRow kOpGetErrorCount{OP_GET_ERROR_COUNT, "OP_GET_ERROR_COUNT", "", "%4 %4"};

// The stack resynchronises a channel with these queries, which every slot answers without effect.
inline constexpr std::array kResyncQueries{OP_GET_MODULE_TYPE, OP_IS_SLOT_POPULATED, OP_GET_SLOT_NAME,
                                           OP_GET_SLOT_IDENTITY, OP_GET_ERROR_COUNT};
static_assert(std::equal(std::begin(kStackResyncQueries), std::end(kStackResyncQueries), kResyncQueries.begin(),
                         kResyncQueries.end()));

inline constexpr std::array kSystemCommands = {kOpSlotOpen,    kOpSlotClose,       kOpGetModuleType, kOpGetSlotIdentity,
                                               kOpGetSlotName, kOpIsSlotPopulated, kOpErrorQuery,    kOpGetErrorCount};

namespace detail {

// The send half of a row's command pair: 0 or a code.
template <typename... Values>
[[nodiscard]] int32_t SendCommand(StackContext* context, int32_t channel, const CommandRow& command,
                                  const Values&... values) {
    return send_command(context, channel, command.opcode, command.request, values...);
}

// The receive half: the reply's status word, or a code. Received texts (char*) are the caller's to free.
template <typename... Results>
[[nodiscard]] int32_t ReceiveCommand(StackContext* context, int32_t channel, const CommandRow& command,
                                     Results&... results) {
    return receive_command(context, channel, command.opcode, command.reply, results...);
}

}  // namespace detail

// The operation codes of every module slot under the names the module's protocol gives them: identity, slot,
// reset, self-test, error-queue and scan-list operations. A reply carries the bitwise NOT of its request's code.
#pragma once

#include <cstdint>

inline constexpr uint32_t OP_GET_FIRMWARE_REVISION = 0x00000001;
inline constexpr uint32_t OP_GET_MODEL = 0x0000000C;
inline constexpr uint32_t OP_SLOT_OPEN = 0x7FFF0001;
inline constexpr uint32_t OP_SLOT_CLOSE = 0x7FFF0002;
inline constexpr uint32_t OP_GET_MODULE_TYPE = 0x7FFF0003;
inline constexpr uint32_t OP_GET_SLOT_IDENTITY = 0x7FFF0005;
inline constexpr uint32_t OP_GET_SLOT_NAME = 0x7FFF0006;
inline constexpr uint32_t OP_IS_SLOT_POPULATED = 0x7FFF0007;
inline constexpr uint32_t OP_ERROR_QUERY = 0x7FFF000A;
inline constexpr uint32_t OP_GET_ERROR_COUNT = 0x7FFF000C;
inline constexpr uint32_t OP_RESET = 0x7FFF000F;
inline constexpr uint32_t OP_SELF_TEST = 0x7FFF0010;
inline constexpr uint32_t OP_WRITE_SCAN_LIST = 0x7FFF0012;
inline constexpr uint32_t OP_SCAN_CLEAR = 0x7FFF0013;
inline constexpr uint32_t OP_SCAN_ABORT = 0x7FFF0015;
inline constexpr uint32_t OP_SCAN_SOFTWARE_TRIGGER = 0x7FFF0016;
inline constexpr uint32_t OP_SCAN_SET_TRIGGER_LINE = 0x7FFF0017;
inline constexpr uint32_t OP_SCAN_GET_TRIGGER_LINE = 0x7FFF0018;
inline constexpr uint32_t OP_SCAN_GET_STATUS = 0x7FFF0019;
inline constexpr uint32_t OP_SCAN_IS_SCANNING = 0x7FFF001A;
inline constexpr uint32_t OP_SCAN_WAIT = 0x7FFF001C;
inline constexpr uint32_t OP_SCAN_START = 0x7FFF001E;

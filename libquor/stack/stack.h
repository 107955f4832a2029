// Public header of the RPC client and its sockets transport.
#pragma once

#include <cstdint>

// Fixed 16-bit value both peers combine with their frame counters to form the check word of every
// operation header; the module firmware uses the same value.
inline constexpr uint16_t kRpcCheckConstant = 0x3AC5;

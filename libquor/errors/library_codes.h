// Status codes that the session, its logs, error queue, connection manager and option parser raise.
// Their texts are rows of the code tables.
#pragma once

#include <cstdint>

#include "libquor/stack/status.h"

namespace codes {

inline constexpr int32_t kSuccess = 0;

// IVI inherent codes.
inline constexpr int32_t kDriverErrorFrame = status_code(0x80044002);
inline constexpr int32_t kInstrumentError = status_code(0x80047001);
inline constexpr int32_t kCannotOpenFile = status_code(0x80047002);
inline constexpr int32_t kInvalidValue = status_code(0x80047010);
inline constexpr int32_t kUnknownOptionValue = status_code(0x8004704C);
inline constexpr int32_t kOutOfMemory = status_code(0x80047056);
inline constexpr int32_t kUnknownResource = status_code(0x80047060);
inline constexpr int32_t kSimulationStateFixed = status_code(0x80047062);

// The library's own codes.
inline constexpr int32_t kMustNameModuleWhenSimulating = status_code(0xFFFF4005);
inline constexpr int32_t kCannotConnectSlotZero = status_code(0xFFFF4007);
inline constexpr int32_t kModuleNotAtSlot = status_code(0xFFFF4008);
inline constexpr int32_t kLogFileBadMode = status_code(0xFFFF400A);
inline constexpr int32_t kUnableToConnect = status_code(0xFFFF400B);
inline constexpr int32_t kLogFileAlreadyOpen = status_code(0xFFFF400C);
inline constexpr int32_t kNullPointer = status_code(0xFFFF400E);
inline constexpr int32_t kMustNameSlotsWhenSimulating = status_code(0xFFFF4010);
inline constexpr int32_t kLibraryPathNotSet = status_code(0xFFFF4011);
inline constexpr int32_t kLogFileNotOpen = status_code(0xFFFF4012);
inline constexpr int32_t kIoError = status_code(0xFFFF401E);
inline constexpr int32_t kErrorQueueFull = status_code(0xFFFF4028);
inline constexpr int32_t kAddressTooLong = status_code(0xFFFF402A);

}  // namespace codes

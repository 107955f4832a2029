// Status codes that the DMM library raises itself. Their texts are rows of the code tables.
#pragma once

#include <cstdint>

#include "libquor/stack/status.h"

namespace codes {

inline constexpr int32_t kFunctionNotImplemented = status_code(0xFFFF400F);
inline constexpr int32_t kIoErrorOnClose = status_code(0x7FFF4001);
inline constexpr int32_t kConfigurationMissing = status_code(0x80024007);
inline constexpr int32_t kConfigurationMapInconsistent = status_code(0x80024008);
inline constexpr int32_t kTriggerInUse = status_code(0xFFFF4026);
inline constexpr int32_t kMaxTimeExceeded = status_code(0x80020001);
// The module's answer to a wait that ran out before the scan ended.
inline constexpr int32_t kModuleTimeout = status_code(0x80008004);

}  // namespace codes

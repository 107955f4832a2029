// Status codes that the DMM library raises itself. Their texts are rows of the code tables.
#pragma once

#include <cstdint>

#include "libquor/stack/status.h"

namespace codes {

inline constexpr int32_t kFunctionNotImplemented = status_code(0xFFFF400F);
inline constexpr int32_t kIoErrorOnClose = status_code(0x7FFF4001);

}  // namespace codes

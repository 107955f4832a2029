// Status codes of the inherent life cycle and capabilities. Their texts are rows of the code tables.
#pragma once

#include <cstdint>

#include "libquor/stack/status.h"

namespace codes {

inline constexpr int32_t kFeatureNotSupported = status_code(0x80047011);
inline constexpr int32_t kNotConnected = status_code(0x8004701D);
inline constexpr int32_t kNullPointerArgument = status_code(0x80047058);
inline constexpr int32_t kAlreadyInitialized = status_code(0x80047061);

}  // namespace codes

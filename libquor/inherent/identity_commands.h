// What the identity capability asks of a chassis (on its channel 0).
#pragma once

#include "libquor/session/system_commands.h"

// Reply: status, firmware revision text.
inline constexpr CommandRow kOpGetFirmwareRevision{OP_GET_FIRMWARE_REVISION, "OP_GET_FIRMWARE_REVISION", "", "%4 %a1"};
// Reply: status, model text.
inline constexpr CommandRow kOpGetModel{OP_GET_MODEL, "OP_GET_MODEL", "", "%4 %a1"};

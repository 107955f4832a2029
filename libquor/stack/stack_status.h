// Status codes of the RPC client and its transport (0xBAAD00xx), plus the one the peer sends for an
// operation a slot does not support.
#pragma once

#include <cstdint>

#include "libquor/stack/status.h"

inline constexpr int32_t kStackNotImplemented = status_code(0xBAAD0001);
inline constexpr int32_t kStackNoMemory = status_code(0xBAAD0002);
inline constexpr int32_t kStackInternal = status_code(0xBAAD0003);
inline constexpr int32_t kStackUnknownNetworkError = status_code(0xBAAD0004);
inline constexpr int32_t kStackNotInitialized = status_code(0xBAAD0005);
inline constexpr int32_t kStackNoSocketsSupport = status_code(0xBAAD0006);
inline constexpr int32_t kStackTcpUnsupported = status_code(0xBAAD0007);
inline constexpr int32_t kStackAddressInUse = status_code(0xBAAD0008);
inline constexpr int32_t kStackAddressUnavailable = status_code(0xBAAD0009);
inline constexpr int32_t kStackOutOfResources = status_code(0xBAAD000A);
inline constexpr int32_t kStackNetworkDown = status_code(0xBAAD000B);
inline constexpr int32_t kStackNetworkUnreachable = status_code(0xBAAD000C);
inline constexpr int32_t kStackHostUnreachable = status_code(0xBAAD000D);
inline constexpr int32_t kStackAlreadyConnected = status_code(0xBAAD000E);
inline constexpr int32_t kStackConnectionRefused = status_code(0xBAAD000F);
inline constexpr int32_t kStackConnectTimedOut = status_code(0xBAAD0010);
inline constexpr int32_t kStackConnectionLost = status_code(0xBAAD0011);
inline constexpr int32_t kStackWouldBlock = status_code(0xBAAD0012);
inline constexpr int32_t kStackAlreadyInProgress = status_code(0xBAAD0013);
inline constexpr int32_t kStackInvalidCall = status_code(0xBAAD0014);
inline constexpr int32_t kStackNotSent = status_code(0xBAAD0015);
inline constexpr int32_t kStackPartlySent = status_code(0xBAAD0016);
inline constexpr int32_t kStackPartialMessage = status_code(0xBAAD0017);
inline constexpr int32_t kStackNoData = status_code(0xBAAD0018);
inline constexpr int32_t kStackNothingToDo = status_code(0xBAAD0019);
inline constexpr int32_t kStackTimeout = status_code(0xBAAD001A);
inline constexpr int32_t kStackNodeErrors = status_code(0xBAAD001B);
inline constexpr int32_t kStackDuplicate = status_code(0xBAAD001C);
inline constexpr int32_t kStackBadHandle = status_code(0xBAAD001D);
inline constexpr int32_t kStackBadIndex = status_code(0xBAAD001E);
inline constexpr int32_t kStackBadAddress = status_code(0xBAAD001F);
inline constexpr int32_t kStackBadSocket = status_code(0xBAAD0020);
inline constexpr int32_t kStackBadBuffer = status_code(0xBAAD0021);
inline constexpr int32_t kStackDecodeFailed = status_code(0xBAAD0022);
inline constexpr int32_t kStackBadDataSize = status_code(0xBAAD0023);
inline constexpr int32_t kStackBadFormat = status_code(0xBAAD0024);
inline constexpr int32_t kStackBadResponse = status_code(0xBAAD0025);
inline constexpr int32_t kStackResponseMismatch = status_code(0xBAAD0026);
inline constexpr int32_t kStackInitOnly = status_code(0xBAAD0027);
inline constexpr int32_t kStackLockHeld = status_code(0xBAAD0028);
inline constexpr int32_t kStackLockNotHeld = status_code(0xBAAD0029);
inline constexpr int32_t kStackBadTime = status_code(0xBAAD002A);
inline constexpr int32_t kStackArrayTooLong = status_code(0xBAAD002B);
inline constexpr int32_t kStackArgumentMismatch = status_code(0xBAAD002C);
inline constexpr int32_t kStackPermissionDenied = status_code(0xBAAD002D);
inline constexpr int32_t kStackNotSupported = status_code(0xBAADF00D);

// Status codes of the RPC client and its transport (0xBAAD00xx), plus the one the peer sends for an
// operation a slot does not support.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "libquor/stack/status.h"

// Names the transport's failures as negative status words and pairs each with a fixed English
// text. status_code reinterprets the hex as signed, so 0xBAAD0001 becomes -1163067391 and a caller
// can tell a failure from a count or 0 by its sign alone. The table is checked while compiling, so
// a code added without its row, or a row out of order, stops the build. stack_status_text then
// searches that table at run time and keeps no state.
inline constexpr int32_t kStackNotImplemented = status_code(0xBAAD0001);
inline constexpr int32_t kStackNoMemory = status_code(0xBAAD0002);
inline constexpr int32_t kStackInternal = status_code(0xBAAD0003);
inline constexpr int32_t kStackUnknownNetworkError = status_code(0xBAAD0004);
inline constexpr int32_t kStackNotInitialized = status_code(0xBAAD0005);
// socket_startup returns this both when WSAStartup fails and when the negotiated version is not
// 2.0; in the second case it calls WSACleanup first.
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
// A receive reports this when a connection polled readable yields 0 bytes. In socket_flush_all it
// ends the whole flush at once, while other send errors only drop their own connection.
inline constexpr int32_t kStackConnectionLost = status_code(0xBAAD0011);
// Often a state rather than a failure: socket_connect returns it with the handle kept open, and
// socket_connect_all waits on exactly the connections whose error holds it. Receives turn it into
// "nothing yet".
inline constexpr int32_t kStackWouldBlock = status_code(0xBAAD0012);
inline constexpr int32_t kStackAlreadyInProgress = status_code(0xBAAD0013);
inline constexpr int32_t kStackInvalidCall = status_code(0xBAAD0014);
// socket_flush_all stores this in a connection's error before trying it, so a connection still
// waiting when the flush times out keeps it.
inline constexpr int32_t kStackNotSent = status_code(0xBAAD0015);
// The unsent tail has moved to the front of the send buffer: with 100 bytes buffered and 60 sent,
// 40 remain for the next round. It is also the result when no byte found room.
inline constexpr int32_t kStackPartlySent = status_code(0xBAAD0016);
inline constexpr int32_t kStackPartialMessage = status_code(0xBAAD0017);
inline constexpr int32_t kStackNoData = status_code(0xBAAD0018);
inline constexpr int32_t kStackNothingToDo = status_code(0xBAAD0019);
// socket_flush_all returns this once the budget is spent with bytes still buffered; a receive that
// runs out of budget returns its short count instead.
inline constexpr int32_t kStackTimeout = status_code(0xBAAD001A);
// The flush went on with the other connections; the cause for each dropped one stays in its own
// error field.
inline constexpr int32_t kStackNodeErrors = status_code(0xBAAD001B);
inline constexpr int32_t kStackDuplicate = status_code(0xBAAD001C);
inline constexpr int32_t kStackBadHandle = status_code(0xBAAD001D);
inline constexpr int32_t kStackBadIndex = status_code(0xBAAD001E);
// Covers a port outside 1 to 65535, a failed look-up and a host without an IPv4 address.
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
// Lies outside the consecutive run, so its row must stay last and is checked separately.
inline constexpr int32_t kStackNotSupported = status_code(0xBAADF00D);

struct StackStatusText {
    int32_t code;
    const char* text;
};

// Sorted by code, each code once.
inline constexpr std::array kStackStatusTexts{
    StackStatusText{kStackNotImplemented, "Stack function not yet implemented."},
    StackStatusText{kStackNoMemory, "Memory could not be allocated."},
    StackStatusText{kStackInternal, "Internal inconsistency."},
    StackStatusText{kStackUnknownNetworkError, "Unknown network error occurred."},
    StackStatusText{kStackNotInitialized, "Stack library requires initialization."},
    StackStatusText{kStackNoSocketsSupport, "No compatible sockets support found."},
    StackStatusText{kStackTcpUnsupported, "TCP/IP unsupported."},
    StackStatusText{kStackAddressInUse, "Local address is in use."},
    StackStatusText{kStackAddressUnavailable, "Local address is unavailable."},
    StackStatusText{kStackOutOfResources, "Subsystem is out of resources."},
    StackStatusText{kStackNetworkDown, "The network is down."},
    StackStatusText{kStackNetworkUnreachable, "Network is unreachable."},
    StackStatusText{kStackHostUnreachable, "Device is unreachable."},
    StackStatusText{kStackAlreadyConnected, "Socket is already connected."},
    StackStatusText{kStackConnectionRefused, "Remote connection was refused."},
    StackStatusText{kStackConnectTimedOut, "Connection timed out."},
    StackStatusText{kStackConnectionLost, "Network connection was lost."},
    StackStatusText{kStackWouldBlock, "Network would block."},
    StackStatusText{kStackAlreadyInProgress, "Network call already in progress."},
    StackStatusText{kStackInvalidCall, "Network call is invalid."},
    StackStatusText{kStackNotSent, "Data could not be sent."},
    StackStatusText{kStackPartlySent, "Part of the data could not be sent."},
    StackStatusText{kStackPartialMessage, "Partially read message is waiting to be read."},
    StackStatusText{kStackNoData, "No data to receive."},
    StackStatusText{kStackNothingToDo, "There is nothing to do."},
    StackStatusText{kStackTimeout, "Network timeout."},
    StackStatusText{kStackNodeErrors, "An error occurred, check each node for details."},
    StackStatusText{kStackDuplicate, "Duplicate entry."},
    StackStatusText{kStackBadHandle, "Network client handle is invalid."},
    StackStatusText{kStackBadIndex, "Index is not associated with a known connection."},
    StackStatusText{kStackBadAddress, "Address is invalid."},
    StackStatusText{kStackBadSocket, "Network socket is invalid."},
    StackStatusText{kStackBadBuffer, "Passed buffer is invalid."},
    StackStatusText{kStackDecodeFailed, "Failed to decode received network data."},
    StackStatusText{kStackBadDataSize, "Data size is not supported."},
    StackStatusText{kStackBadFormat, "Cannot parse argument format."},
    StackStatusText{kStackBadResponse, "Bad operation response message."},
    StackStatusText{kStackResponseMismatch, "Operation response does not match expected."},
    StackStatusText{kStackInitOnly, "Operation valid only during initialization."},
    StackStatusText{kStackLockHeld, "You hold the lock to this resource."},
    StackStatusText{kStackLockNotHeld, "You do not hold the lock to this resource."},
    StackStatusText{kStackBadTime, "Time value is invalid."},
    StackStatusText{kStackArrayTooLong, "Received array length is larger than that specified."},
    StackStatusText{kStackArgumentMismatch, "Operation arguments do not match expected."},
    StackStatusText{kStackPermissionDenied, "Network permission denied."},
    StackStatusText{kStackNotSupported, "Operation is not supported on this resource."},
};

// The 45 codes 0xBAAD0001..0xBAAD002D without a gap, then the one the peer sends.
static_assert(kStackStatusTexts.size() == 46);
// Runs during compilation, so it costs nothing at run time.
static_assert(
    [] {
        // Stops before the last row: with 46 rows, i goes from 1 to 44 and covers the consecutive
        // codes only.
        for (size_t i = 1; i + 1 < kStackStatusTexts.size(); ++i) {
            // Steps of exactly 1 rule out gaps, duplicates and swapped rows together.
            if (kStackStatusTexts[i].code != kStackStatusTexts[i - 1].code + 1) return false;
        }
        // Fixing the first code fixes the whole run, since row i must then hold 0xBAAD0001 + i.
        // The last row need only be greater, as 0xBAADF00D is far beyond 0xBAAD002D.
        return kStackStatusTexts.front().code == kStackNotImplemented &&
               kStackStatusTexts.back().code > kStackStatusTexts[kStackStatusTexts.size() - 2].code;
    }(),
    "stack status rows must be sorted by code, each once");

// The text of a stack status code; null for any other code.
[[nodiscard]] constexpr const char* stack_status_text(int32_t code) {
    // A linear search, so the result does not depend on the row order.
    for (const StackStatusText& row : kStackStatusTexts) {
        if (row.code == code) return row.text;
    }
    // Success, positive counts and errors of other families end here, so a caller must check for
    // null before printing.
    return nullptr;
}

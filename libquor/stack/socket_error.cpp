// Winsock error numbers as stack status codes.
#include <algorithm>
#include <array>

#include "libquor/stack/stack_internal.h"

namespace {

// Translates Winsock error numbers into stack status codes by binary search in a table fixed at
// compile time. A compile-time check keeps the table in the order the search relies on. Callers
// fetch the raw number with one function and pass it to the other.
struct SocketErrorRow {
    int32_t socket_error;
    int32_t status;
};

using namespace winsock;

// Keep rows ascending by number, not by name. Zero maps to zero, so success passes through;
// several errors share one status, so the mapping cannot be reversed.
constexpr std::array kSocketErrors{
    SocketErrorRow{0, 0},
    SocketErrorRow{WSA_NOT_ENOUGH_MEMORY, kStackOutOfResources},
    SocketErrorRow{WSAEACCES, kStackPermissionDenied},
    SocketErrorRow{WSAEFAULT, kStackBadBuffer},
    SocketErrorRow{WSAEINVAL, kStackInvalidCall},
    SocketErrorRow{WSAEMFILE, kStackOutOfResources},
    SocketErrorRow{WSAEWOULDBLOCK, kStackWouldBlock},
    SocketErrorRow{WSAEALREADY, kStackAlreadyInProgress},
    SocketErrorRow{WSAENOTSOCK, kStackBadSocket},
    SocketErrorRow{WSAEPROTONOSUPPORT, kStackTcpUnsupported},
    SocketErrorRow{WSAEAFNOSUPPORT, kStackTcpUnsupported},
    SocketErrorRow{WSAEADDRINUSE, kStackAddressInUse},
    SocketErrorRow{WSAEADDRNOTAVAIL, kStackAddressUnavailable},
    SocketErrorRow{WSAENETDOWN, kStackNetworkDown},
    SocketErrorRow{WSAENETUNREACH, kStackNetworkUnreachable},
    SocketErrorRow{WSAENETRESET, kStackConnectionLost},
    SocketErrorRow{WSAECONNABORTED, kStackConnectionLost},
    SocketErrorRow{WSAECONNRESET, kStackConnectionLost},
    SocketErrorRow{WSAENOBUFS, kStackOutOfResources},
    SocketErrorRow{WSAEISCONN, kStackAlreadyConnected},
    SocketErrorRow{WSAENOTCONN, kStackBadSocket},
    SocketErrorRow{WSAESHUTDOWN, kStackBadSocket},
    SocketErrorRow{WSAETIMEDOUT, kStackConnectTimedOut},
    SocketErrorRow{WSAECONNREFUSED, kStackConnectionRefused},
    SocketErrorRow{WSAEHOSTUNREACH, kStackHostUnreachable},
    SocketErrorRow{WSANOTINITIALISED, kStackNotInitialized},
};

constexpr bool sorted_and_unique() {
    for (size_t i = 1; i < kSocketErrors.size(); ++i) {
        // Equality fails too, so a duplicate number stops the build.
        if (kSocketErrors[i - 1].socket_error >= kSocketErrors[i].socket_error) return false;
    }
    return true;
}
static_assert(sorted_and_unique(), "socket error rows must be sorted by error number, each once");

}  // namespace

int32_t map_socket_error(int32_t socket_error) {
    const auto row = std::lower_bound(kSocketErrors.begin(), kSocketErrors.end(), socket_error,
                                      [](const SocketErrorRow& r, int32_t e) { return r.socket_error < e; });
    // The search yields the first row not below the number, so equality must be tested: 10039 has
    // no row, lands on WSAEPROTONOSUPPORT (10043) and gives kStackUnknownNetworkError. Numbers
    // above the last row reach end(), which must not be dereferenced.
    return row != kSocketErrors.end() && row->socket_error == socket_error ? row->status : kStackUnknownNetworkError;
}

// Call right after the failure, on the same thread, since later Winsock calls may overwrite the
// value.
int32_t last_socket_error() {
    return winsock::WSAGetLastError();
}

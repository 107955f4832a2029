// Stand-in for the Windows Sockets 2 calls of the RPC transport, on POSIX sockets.
// The calls keep their Windows names and conventions (SOCKET handles, SOCKET_ERROR results, the calling thread's
// last error read by WSAGetLastError in Winsock numbers); WSAPoll stands in for select so that descriptors above
// 1023 work. Interrupted calls are retried, a wait for what is left of its time-out, and send never raises
// SIGPIPE.
#pragma once

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>

#include <cstdint>

namespace winsock {

using SOCKET = int;
using WORD = uint16_t;
using u_long = unsigned long;
using WSAPOLLFD = pollfd;

inline constexpr SOCKET INVALID_SOCKET = -1;
inline constexpr int SOCKET_ERROR = -1;

[[nodiscard]] constexpr WORD MAKEWORD(uint8_t low, uint8_t high) {
    return static_cast<WORD>(high << 8 | low);
}
[[nodiscard]] constexpr uint8_t LOBYTE(WORD value) {
    return static_cast<uint8_t>(value & 0xFF);
}
[[nodiscard]] constexpr uint8_t HIBYTE(WORD value) {
    return static_cast<uint8_t>(value >> 8);
}

// One buffer of a scatter receive.
struct WSABUF {
    unsigned long len;
    char* buf;
};

struct WSADATA {
    WORD wVersion;      // version granted
    WORD wHighVersion;  // highest version this library offers
};

// Winsock error numbers this layer reports.
inline constexpr int WSA_NOT_ENOUGH_MEMORY = 8;
inline constexpr int WSAEINTR = 10004;
inline constexpr int WSAEBADF = 10009;
inline constexpr int WSAEACCES = 10013;
inline constexpr int WSAEFAULT = 10014;
inline constexpr int WSAEINVAL = 10022;
inline constexpr int WSAEMFILE = 10024;
inline constexpr int WSAEWOULDBLOCK = 10035;
inline constexpr int WSAEALREADY = 10037;
inline constexpr int WSAENOTSOCK = 10038;
inline constexpr int WSAEMSGSIZE = 10040;
inline constexpr int WSAEPROTONOSUPPORT = 10043;
inline constexpr int WSAEOPNOTSUPP = 10045;
inline constexpr int WSAEAFNOSUPPORT = 10047;
inline constexpr int WSAEADDRINUSE = 10048;
inline constexpr int WSAEADDRNOTAVAIL = 10049;
inline constexpr int WSAENETDOWN = 10050;
inline constexpr int WSAENETUNREACH = 10051;
inline constexpr int WSAENETRESET = 10052;
inline constexpr int WSAECONNABORTED = 10053;
inline constexpr int WSAECONNRESET = 10054;
inline constexpr int WSAENOBUFS = 10055;
inline constexpr int WSAEISCONN = 10056;
inline constexpr int WSAENOTCONN = 10057;
inline constexpr int WSAESHUTDOWN = 10058;
inline constexpr int WSAETIMEDOUT = 10060;
inline constexpr int WSAECONNREFUSED = 10061;
inline constexpr int WSAEHOSTDOWN = 10064;
inline constexpr int WSAEHOSTUNREACH = 10065;
inline constexpr int WSAVERNOTSUPPORTED = 10092;
inline constexpr int WSANOTINITIALISED = 10093;
// Reported for a system error that has no Winsock number of its own.
inline constexpr int WSASYSCALLFAILURE = 10107;

// The Winsock number of a POSIX errno value (a connect in progress reads as would-block, as on Windows).
[[nodiscard]] int wsa_error_from_errno(int posix_error);

// Versions 1.0 up to 2.2 are offered; the version granted is the lower of the one asked for and 2.2.
// Every successful start-up needs one WSACleanup.
int WSAStartup(WORD requested, WSADATA* data);
int WSACleanup();
int WSAGetLastError();
void WSASetLastError(int error);

// Fails with WSANOTINITIALISED while no start-up is in force.
SOCKET socket(int family, int type, int protocol);
int setsockopt(SOCKET s, int level, int name, const char* value, int length);
int getsockopt(SOCKET s, int level, int name, char* value, int* length);
int bind(SOCKET s, const sockaddr* address, int length);
// FIONBIO with a nonzero argument makes the socket non-blocking; FIONREAD puts in the argument how many bytes a
// receive could take now, without waiting.
int ioctlsocket(SOCKET s, unsigned long command, u_long* argument);
int connect(SOCKET s, const sockaddr* address, int length);
int send(SOCKET s, const char* bytes, int length, int flags);
int recv(SOCKET s, char* bytes, int length, int flags);
// One receive into `buffers` in order, as recv into their concatenation: 0 with the count in `received` (0 once
// the peer has closed), or SOCKET_ERROR. Only the immediate form is offered: `overlapped` and `completion` must be
// null, and at most kMaxReceiveBuffers buffers are taken.
inline constexpr unsigned long kMaxReceiveBuffers = 8;
int WSARecv(SOCKET s, WSABUF* buffers, unsigned long count, unsigned long* received, unsigned long* flags,
            void* overlapped, void* completion);
int closesocket(SOCKET s);
// Waits up to `timeout_ms` (negative: without end) for one of the sockets to be ready: how many are; 0 only once
// the whole time-out passed on the monotonic clock, whatever signals the program handled meanwhile.
int WSAPoll(WSAPOLLFD* sockets, unsigned long count, int timeout_ms);

using ::addrinfo;
using ::freeaddrinfo;
// While a memory network is installed only numeric addresses resolve: no name server is asked.
int getaddrinfo(const char* node, const char* service, const addrinfo* hints, addrinfo** result);
using ::htonl;
using ::htons;
using ::ntohl;
using ::ntohs;

}  // namespace winsock

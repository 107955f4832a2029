/*
 * Carries out the Winsock calls on POSIX sockets, or on a network in memory while one is
 * installed. The handle's value chooses between the two in most calls; a wait and a look-up go by
 * whether a network is installed. A failing system call leaves its reason in errno, which is
 * translated through one table into the thread's last error while the caller gets SOCKET_ERROR or
 * INVALID_SOCKET. WSAStartup has to succeed before socket gives out handles. WSAStartup and
 * getaddrinfo return their error code directly and leave the last error alone.
 */
#include "platform/winsock/winsock.h"

#include <fcntl.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>

#include "platform/sync/blocking_section.h"
#include "platform/winsock/memory_network.h"

namespace winsock {
namespace {

// The major version is in the low byte and the minor in the high one, so these words do not sort
// by version as they stand.
constexpr WORD kLowestVersion = MAKEWORD(1, 0);
constexpr WORD kHighestVersion = MAKEWORD(2, 2);

// Shared by all threads. Reaching zero closes nothing: sockets already open go on working, and
// only socket refuses.
std::atomic<int> g_startups{0};
// Successful socket calls leave it as it was, so it means something only right after a failure.
thread_local int t_last_error = 0;

// Connections of the memory network have handles from here on, far above any descriptor of the system.
constexpr SOCKET kFirstMemorySocket = 1 << 30;
// Not owned, and read without a lock: the network must outlive its use here, and is to be
// exchanged while no other thread is in these calls.
winsock_testing::MemoryNetwork* g_memory = nullptr;
SOCKET g_next_memory_socket = kFirstMemorySocket;

// The memory network of a handle it made, else null.
winsock_testing::MemoryNetwork* MemoryOf(SOCKET s) {
    return s >= kFirstMemorySocket ? g_memory : nullptr;
}

struct ErrnoRow {
    int posix_error;
    int wsa_error;
};

// Several POSIX errors may share one Winsock number. EINPROGRESS becomes WSAEWOULDBLOCK because
// that is how Winsock reports a non-blocking connect that has begun.
constexpr std::array kErrnoTable{
    ErrnoRow{ENOMEM, WSA_NOT_ENOUGH_MEMORY},
    ErrnoRow{EINTR, WSAEINTR},
    ErrnoRow{EBADF, WSAENOTSOCK},
    ErrnoRow{EACCES, WSAEACCES},
    ErrnoRow{EPERM, WSAEACCES},
    ErrnoRow{EFAULT, WSAEFAULT},
    ErrnoRow{EINVAL, WSAEINVAL},
    ErrnoRow{EMFILE, WSAEMFILE},
    ErrnoRow{ENFILE, WSAEMFILE},
    ErrnoRow{EAGAIN, WSAEWOULDBLOCK},
    ErrnoRow{EINPROGRESS, WSAEWOULDBLOCK},
    ErrnoRow{EALREADY, WSAEALREADY},
    ErrnoRow{ENOTSOCK, WSAENOTSOCK},
    ErrnoRow{EMSGSIZE, WSAEMSGSIZE},
    ErrnoRow{EPROTONOSUPPORT, WSAEPROTONOSUPPORT},
    ErrnoRow{EOPNOTSUPP, WSAEOPNOTSUPP},
    ErrnoRow{EAFNOSUPPORT, WSAEAFNOSUPPORT},
    ErrnoRow{EADDRINUSE, WSAEADDRINUSE},
    ErrnoRow{EADDRNOTAVAIL, WSAEADDRNOTAVAIL},
    ErrnoRow{ENETDOWN, WSAENETDOWN},
    ErrnoRow{ENETUNREACH, WSAENETUNREACH},
    ErrnoRow{ENETRESET, WSAENETRESET},
    ErrnoRow{ECONNABORTED, WSAECONNABORTED},
    ErrnoRow{ECONNRESET, WSAECONNRESET},
    // A send to a peer that has gone away; Windows reports a reset connection.
    ErrnoRow{EPIPE, WSAECONNRESET},
    ErrnoRow{ENOBUFS, WSAENOBUFS},
    ErrnoRow{EISCONN, WSAEISCONN},
    ErrnoRow{ENOTCONN, WSAENOTCONN},
    ErrnoRow{ESHUTDOWN, WSAESHUTDOWN},
    ErrnoRow{ETIMEDOUT, WSAETIMEDOUT},
    ErrnoRow{ECONNREFUSED, WSAECONNREFUSED},
    ErrnoRow{EHOSTDOWN, WSAEHOSTDOWN},
    ErrnoRow{EHOSTUNREACH, WSAEHOSTUNREACH},
};

// Records errno as the thread's Winsock error and gives the call's failure result.
int fail() {
    // errno must still be that of the failed call. Callers write "return fail()", which reads it
    // before their BlockingSection is destroyed and could change it.
    t_last_error = wsa_error_from_errno(errno);
    return SOCKET_ERROR;
}

// Runs a system call again while a signal interrupts it (for calls that do not wait).
template <typename Call>
auto retry_interrupted(Call call) {
    decltype(call()) result;
    do {
        result = call();
    } while (result < 0 && errno == EINTR);
    return result;
}

// poll, as a wait that no signal cuts short or starts over, as on Windows: interrupted, it goes on for what is
// left of its time-out on the monotonic clock, so that the program's signals neither stretch nor shorten it.
int poll_within(pollfd* fds, nfds_t count, int timeout_ms) {
    using std::chrono::milliseconds;
    using std::chrono::steady_clock;
    // A wait without limit has no remainder to work out, so it simply starts again.
    if (timeout_ms < 0) return retry_interrupted([&] { return ::poll(fds, count, timeout_ms); });
    // Fixed once, so that repeated signals cannot push the end back. With 100 ms asked and a
    // signal after 30.4 ms, 69.6 ms remain and the next poll gets 70. Past the deadline it gets 0,
    // a last look that does not wait.
    const steady_clock::time_point deadline = steady_clock::now() + milliseconds(timeout_ms);
    int left = timeout_ms;
    for (;;) {
        const int ready = ::poll(fds, count, left);
        if (ready >= 0 || errno != EINTR) return ready;
        // Rounded up: a wait never ends before its time.
        left = static_cast<int>(
            std::max<milliseconds::rep>(std::chrono::ceil<milliseconds>(deadline - steady_clock::now()).count(), 0));
    }
}

}  // namespace

int wsa_error_from_errno(int posix_error) {
    // Zero has no row and would otherwise come out as WSASYSCALLFAILURE; getsockopt passes it when
    // no socket error is pending.
    if (posix_error == 0) return 0;
    const auto row = std::find_if(kErrnoTable.begin(), kErrnoTable.end(),
                                  [posix_error](const ErrnoRow& r) { return r.posix_error == posix_error; });
    return row == kErrnoTable.end() ? WSASYSCALLFAILURE : row->wsa_error;
}

int WSAStartup(WORD requested, WSADATA* data) {
    if (data == nullptr) return WSAEFAULT;
    data->wHighVersion = kHighestVersion;
    // Swaps the bytes so that the major version weighs more: 2.0 is 0x0002 and 1.1 is 0x0101, but
    // they compare as 0x0200 and 0x0101.
    const auto version_order = [](WORD v) { return LOBYTE(v) << 8 | HIBYTE(v); };
    if (version_order(requested) < version_order(kLowestVersion)) {
        data->wVersion = kHighestVersion;
        return WSAVERNOTSUPPORTED;
    }
    // The lower of the two versions is agreed on: a request for 1.1 gets 1.1, one for 3.0 gets
    // 2.2. Only this path counts as a startup that a WSACleanup can balance.
    data->wVersion = version_order(requested) < version_order(kHighestVersion) ? requested : kHighestVersion;
    ++g_startups;
    return 0;
}

int WSACleanup() {
    int current = g_startups.load();
    // A failed exchange reloads current, so the count never drops below zero. Afterwards current
    // is the count before this call's decrement, or zero if there was nothing to take: of two
    // threads that meet a count of 1, one succeeds and the other fails.
    while (current > 0 && !g_startups.compare_exchange_weak(current, current - 1)) {
    }
    if (current > 0) return 0;
    t_last_error = WSANOTINITIALISED;
    return SOCKET_ERROR;
}

int WSAGetLastError() {
    return t_last_error;
}

void WSASetLastError(int error) {
    t_last_error = error;
}

SOCKET socket(int family, int type, int protocol) {
    if (g_startups.load() == 0) {
        t_last_error = WSANOTINITIALISED;
        return INVALID_SOCKET;
    }
    if (g_memory != nullptr) return g_next_memory_socket++;
    // Close-on-exec from the start, so that a program started by another thread cannot inherit the
    // descriptor.
    const int s = ::socket(family, type | SOCK_CLOEXEC, protocol);
    return s < 0 ? (fail(), INVALID_SOCKET) : s;
}

int setsockopt(SOCKET s, int level, int name, const char* value, int length) {
    if (MemoryOf(s) != nullptr) return 0;
    return ::setsockopt(s, level, name, value, static_cast<socklen_t>(length)) == 0 ? 0 : fail();
}

int getsockopt(SOCKET s, int level, int name, char* value, int* length) {
    if (MemoryOf(s) != nullptr) {
        // All zeros makes SO_ERROR read as no error, which fits a connect that always succeeds.
        std::memset(value, 0, static_cast<size_t>(*length));
        return 0;
    }
    socklen_t size = static_cast<socklen_t>(*length);
    if (::getsockopt(s, level, name, value, &size) != 0) return fail();
    *length = static_cast<int>(size);
    // A pending socket error reads as its Winsock number.
    if (level == SOL_SOCKET && name == SO_ERROR && size == sizeof(int)) {
        int error = 0;
        // Copied, as the caller's char buffer need not be aligned for an int.
        std::memcpy(&error, value, sizeof error);
        error = wsa_error_from_errno(error);
        std::memcpy(value, &error, sizeof error);
    }
    return 0;
}

int bind(SOCKET s, const sockaddr* address, int length) {
    if (MemoryOf(s) != nullptr) return 0;
    return ::bind(s, address, static_cast<socklen_t>(length)) == 0 ? 0 : fail();
}

int ioctlsocket(SOCKET s, unsigned long command, u_long* argument) {
    if (command == FIONREAD) {
        if (auto* memory = MemoryOf(s)) {
            *argument = static_cast<u_long>(memory->Available(s));
            return 0;
        }
        // The kernel writes an int here, which need not be the size of the caller's u_long.
        int available = 0;
        if (::ioctl(s, FIONREAD, &available) != 0) return fail();
        *argument = static_cast<u_long>(available);
        return 0;
    }
    if (MemoryOf(s) != nullptr) return 0;
    // The kernel reads an int too; any non-zero argument switches the mode on.
    int value = *argument != 0 ? 1 : 0;
    return ::ioctl(s, command, &value) == 0 ? 0 : fail();
}

int connect(SOCKET s, const sockaddr* address, int length) {
    if (MemoryOf(s) != nullptr) return 0;
    const BlockingSection blocking;
    // An interrupted connect goes on in the background, just as one in progress.
    if (::connect(s, address, static_cast<socklen_t>(length)) == 0) return 0;
    // Calling connect again would fail with EALREADY, so it is not retried. As EINPROGRESS the
    // error reaches the caller as WSAEWOULDBLOCK, the same as for a non-blocking connect.
    if (errno == EINTR) errno = EINPROGRESS;
    return fail();
}

int send(SOCKET s, const char* bytes, int length, int flags) {
    if (auto* memory = MemoryOf(s)) return memory->Send(s, bytes, length);
    const BlockingSection blocking;
    // MSG_NOSIGNAL turns the SIGPIPE of a vanished peer, which by default ends the process, into
    // EPIPE and so WSAECONNRESET. The count may be less than length.
    const auto sent =
        retry_interrupted([&] { return ::send(s, bytes, static_cast<size_t>(length), flags | MSG_NOSIGNAL); });
    return sent < 0 ? fail() : static_cast<int>(sent);
}

int recv(SOCKET s, char* bytes, int length, int flags) {
    if (auto* memory = MemoryOf(s)) {
        const int received = memory->Receive(s, bytes, length);
        // Zero is the peer's close and passes through as a result; only a negative number means
        // nothing has come yet.
        if (received >= 0) return received;
        t_last_error = WSAEWOULDBLOCK;
        return SOCKET_ERROR;
    }
    const BlockingSection blocking;
    const auto received = retry_interrupted([&] { return ::recv(s, bytes, static_cast<size_t>(length), flags); });
    return received < 0 ? fail() : static_cast<int>(received);
}

int WSARecv(SOCKET s, WSABUF* buffers, unsigned long count, unsigned long* received, unsigned long* flags,
            void* overlapped, void* completion) {
    // Only the synchronous form is supported. The limit on count keeps the buffers within the
    // fixed array of vectors below.
    if (buffers == nullptr || received == nullptr || count > kMaxReceiveBuffers || overlapped != nullptr ||
        completion != nullptr) {
        t_last_error = WSAEINVAL;
        return SOCKET_ERROR;
    }
    if (auto* memory = MemoryOf(s)) {
        unsigned long total = 0;
        for (unsigned long i = 0; i < count; ++i) {
            if (buffers[i].len == 0) continue;
            const int length = static_cast<int>(buffers[i].len);
            const int n = memory->Receive(s, buffers[i].buf, length);
            // Having nothing more is a failure only if nothing was taken before. With buffers of 4
            // and 8 bytes and 4 bytes waiting, the second receive gives -1 and the call succeeds
            // with 4.
            if (n < 0 && total == 0) {
                t_last_error = WSAEWOULDBLOCK;
                return SOCKET_ERROR;
            }
            if (n > 0) total += static_cast<unsigned long>(n);
            // A buffer left partly empty means the network has run dry or closed, so later buffers
            // stay untouched.
            if (n < length) break;
        }
        *received = total;
        return 0;
    }
    std::array<iovec, kMaxReceiveBuffers> vectors{};
    for (unsigned long i = 0; i < count; ++i) vectors[i] = iovec{buffers[i].buf, buffers[i].len};
    msghdr message{};
    message.msg_iov = vectors.data();
    message.msg_iovlen = count;
    const int posix_flags = flags != nullptr ? static_cast<int>(*flags) : 0;
    const BlockingSection blocking;
    const auto n = retry_interrupted([&] { return ::recvmsg(s, &message, posix_flags); });
    if (n < 0) return fail();
    *received = static_cast<unsigned long>(n);
    return 0;
}

int closesocket(SOCKET s) {
    if (MemoryOf(s) != nullptr) return 0;
    const BlockingSection blocking;
    // Not retried after a signal: Linux has released the descriptor by then, and its number may
    // already belong to another thread's file.
    return ::close(s) == 0 ? 0 : fail();
}

int WSAPoll(WSAPOLLFD* sockets, unsigned long count, int timeout_ms) {
    if (g_memory != nullptr) {
        // Every handle is a memory connection: ready at once or not at all, with no time spent waiting.
        int ready = 0;
        for (unsigned long i = 0; i < count; ++i) {
            WSAPOLLFD& entry = sockets[i];
            entry.revents = 0;
            if ((entry.events & POLLOUT) != 0) entry.revents |= POLLOUT;
            if ((entry.events & POLLIN) != 0 && g_memory->Readable(entry.fd)) entry.revents |= POLLIN;
            // Counts entries, not events: one that is both readable and writable adds 1, as with
            // poll.
            ready += entry.revents != 0 ? 1 : 0;
        }
        return ready;
    }
    const BlockingSection blocking;
    const int ready = poll_within(sockets, count, timeout_ms);
    return ready < 0 ? fail() : ready;
}

int getaddrinfo(const char* node, const char* service, const addrinfo* hints, addrinfo** result) {
    // The resolver may ask name servers over the network.
    const BlockingSection blocking;
    if (g_memory == nullptr) return ::getaddrinfo(node, service, hints, result);
    addrinfo numeric = hints != nullptr ? *hints : addrinfo{};
    numeric.ai_flags |= AI_NUMERICHOST;
    return ::getaddrinfo(node, service, &numeric, result);
}

}  // namespace winsock

namespace winsock_testing {

// Handles do not move with the change: once the network is null, its old handles go to the system
// calls, so its connections should be finished with first.
void InstallMemoryNetwork(MemoryNetwork* network) {
    winsock::g_memory = network;
}

}  // namespace winsock_testing

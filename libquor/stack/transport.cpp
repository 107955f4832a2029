// Connections over the sockets library: start-up, non-blocking connects completed together, and the receive,
// send and flush primitives. Every wait runs in slices of 250 ms (wait_slice) and charges a budget only for idle
// slices, so a budget measures the peer's silence, not elapsed time.
#include <algorithm>
#include <array>
#include <cstring>

#include "libquor/stack/stack_internal.h"
#include "platform/clock/clock.h"

using namespace winsock;
using namespace stack_detail;

namespace {

constexpr uint8_t kSocketsMajorVersion = 2;
constexpr uint8_t kSocketsMinorVersion = 0;
constexpr int kWaitForever = -1;
constexpr int32_t kHighestPort = 65535;

// Up to kMaxWaitSockets connections waited on together.
struct WaitSet {
    std::array<WSAPOLLFD, kMaxWaitSockets> fds{};
    std::array<StackSocket*, kMaxWaitSockets> sockets{};
    unsigned long count = 0;

    [[nodiscard]] bool full() const { return count == kMaxWaitSockets; }

    void add(StackSocket* s, short events) {
        fds[count] = WSAPOLLFD{s->socket, events, 0};
        sockets[count] = s;
        ++count;
    }

    void remove(unsigned long i) {
        --count;
        fds[i] = fds[count];
        sockets[i] = sockets[count];
    }

    // A closed handle is never reported ready by the wait; it is treated as ready so that its send or receive
    // fails at once.
    [[nodiscard]] bool ready(unsigned long i) const { return fds[i].revents != 0 || fds[i].fd == INVALID_SOCKET; }
};

[[nodiscard]] int32_t last_error_status() {
    return map_socket_error(WSAGetLastError());
}

// Leaves the outcome of a finished connect in the socket's error field.
void settle_connect(StackSocket* s) {
    int error = 0;
    int length = sizeof error;
    s->error =
        winsock::getsockopt(s->socket, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error), &length) == SOCKET_ERROR
            ? last_error_status()
            : map_socket_error(error);
}

// Sends what the connection has buffered: 0 when everything went out, kStackPartlySent when the rest waits for
// room, or the send error.
int32_t send_buffered(StackSocket* s) {
    s->error = 0;
    const int32_t sent = socket_send(s, s->send_buffer, s->send_used);
    if (sent < 0) {
        s->error = sent;
        return sent;
    }
    if (sent < s->send_used) {
        std::memmove(s->send_buffer, s->send_buffer + sent, static_cast<size_t>(s->send_used - sent));
        s->send_used -= sent;
        if (s->error == 0) s->error = kStackPartlySent;
        return s->error;
    }
    s->send_used = 0;
    return 0;
}

// The one wait of every receive and flush: up to `milliseconds` for one of the `count` connections of `fds` to be
// ready. How many are, or 0 when none is, or a code. A closed handle, which the wait never reports, counts as ready
// at once. A slice that passes idle is charged to the budget, if any, with the time it took on the monotonic clock
// and at least its length (a wait of the memory network takes none): a signal neither ends a slice nor starts it
// over (WSAPoll), so the program's signals neither stretch nor shorten a budget.
int32_t wait_slice(WSAPOLLFD* fds, unsigned long count, StackTimeout* budget, int milliseconds) {
    const auto closed = static_cast<int32_t>(
        std::count_if(fds, fds + count, [](const WSAPOLLFD& f) { return f.fd == INVALID_SOCKET; }));
    const int64_t start = PerformanceCounterNow();
    const int ready = WSAPoll(fds, count, closed > 0 ? 0 : milliseconds);
    if (ready == SOCKET_ERROR) {
        const int32_t status = last_error_status();
        // Nothing happened, so nothing is charged: the caller waits again.
        return status == kStackWouldBlock ? 0 : status;
    }
    if (ready > 0 || closed > 0) return ready + closed;
    if (budget != nullptr) {
        const int64_t slice = int64_t{milliseconds} * kNanosecondsPerMillisecond;
        charge_idle_slice(budget, std::max(PerformanceCounterNow() - start, slice));
    }
    return 0;
}

// One slice of waiting for data on one connection: 1 when readable, 0 when not, or a code.
int32_t wait_readable_slice(StackSocket* s, StackTimeout* budget, int milliseconds) {
    WSAPOLLFD fd{s->socket, POLLIN, 0};
    const int32_t ready = wait_slice(&fd, 1, budget, milliseconds);
    return ready > 0 ? 1 : ready;
}

int32_t open_connection(StackSocket* s, const sockaddr_in& address) {
    const SOCKET handle = winsock::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (handle == INVALID_SOCKET) return last_error_status();
    const int no_delay = 1;
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(INADDR_ANY);
    local.sin_port = 0;
    u_long non_blocking = 1;
    if (winsock::setsockopt(handle, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&no_delay),
                            sizeof no_delay) == SOCKET_ERROR ||
        winsock::bind(handle, reinterpret_cast<const sockaddr*>(&local), sizeof local) == SOCKET_ERROR ||
        ioctlsocket(handle, FIONBIO, &non_blocking) == SOCKET_ERROR) {
        const int32_t status = last_error_status();
        closesocket(handle);
        return status;
    }
    if (winsock::connect(handle, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
        s->socket = handle;
        return 0;
    }
    const int32_t status = last_error_status();
    if (status == kStackWouldBlock) {
        s->socket = handle;
    } else {
        closesocket(handle);
    }
    return status;
}

// The addresses of `host`; false when it has none. An address written in numbers is read as such first: no name
// service, no look-up of the system's interfaces and no sorting of results, whose locks of the C library a fork
// would leave held in the child. An IPv6 address stays one, even one that wraps an IPv4 address. Any other host is
// a name, looked up as the system looks names up.
bool look_up(const char* host, addrinfo*& results) {
    addrinfo numeric{};
    numeric.ai_flags = AI_NUMERICHOST;
    numeric.ai_socktype = SOCK_STREAM;  // one result per address: nothing to sort
    int status = winsock::getaddrinfo(host, nullptr, &numeric, &results);
    if (status == EAI_NONAME) status = winsock::getaddrinfo(host, nullptr, nullptr, &results);
    if (status == 0) return true;
    if (results != nullptr) freeaddrinfo(results);
    results = nullptr;
    return false;
}

}  // namespace

int32_t socket_startup() {
    WSADATA data{};
    if (WSAStartup(MAKEWORD(kSocketsMajorVersion, kSocketsMinorVersion), &data) != 0) return kStackNoSocketsSupport;
    if (LOBYTE(data.wVersion) != kSocketsMajorVersion || HIBYTE(data.wVersion) != kSocketsMinorVersion) {
        WSACleanup();
        return kStackNoSocketsSupport;
    }
    return 0;
}

int32_t socket_cleanup() {
    WSACleanup();
    return 0;
}

int32_t socket_close(StackSocket* s) {
    if (s == nullptr) return kStackBadHandle;
    if (s->socket != INVALID_SOCKET) {
        closesocket(s->socket);
        s->socket = INVALID_SOCKET;
    }
    return 0;
}

int32_t socket_connect(StackSocket* s) {
    if (s == nullptr) return kStackBadHandle;
    // A port beyond 16 bits would otherwise be cut to another, possibly open, port.
    if (s->port <= 0 || s->port > kHighestPort) return kStackBadAddress;
    addrinfo* results = nullptr;
    if (!look_up(s->host, results)) return kStackBadAddress;
    sockaddr_in address{};
    bool found = false;
    for (const addrinfo* r = results; r != nullptr && !found; r = r->ai_next) {
        if (r->ai_family == AF_INET && r->ai_addrlen >= sizeof address) {
            std::memcpy(&address, r->ai_addr, sizeof address);
            found = true;
        }
    }
    freeaddrinfo(results);
    if (!found) return kStackBadAddress;
    address.sin_port = htons(static_cast<uint16_t>(s->port));
    return open_connection(s, address);
}

int32_t socket_connect_all(SocketList* sockets) {
    if (sockets == nullptr) return kStackBadHandle;
    for (StackSocket* s = sockets->first(); s != nullptr; s = sockets->after(s)) s->error = socket_connect(s);
    int32_t completed = 0;
    for (;;) {
        WaitSet set;
        for (StackSocket* s = sockets->first(); s != nullptr && !set.full(); s = sockets->after(s)) {
            if (s->error != kStackWouldBlock) continue;
            s->error = 0;
            set.add(s, POLLOUT);
        }
        if (set.count == 0) return completed;
        while (set.count > 0) {
            if (WSAPoll(set.fds.data(), set.count, kWaitForever) == SOCKET_ERROR) return last_error_status();
            for (unsigned long i = set.count; i-- > 0;) {
                const short events = set.fds[i].revents;
                if (events == 0) continue;
                StackSocket* s = set.sockets[i];
                settle_connect(s);
                if ((events & POLLOUT) != 0 && s->error == 0) ++completed;
                set.remove(i);
            }
        }
    }
}

int32_t socket_receive(StackSocket* s, void* buffer, int32_t length, StackTimeout* budget) {
    int32_t spilled = 0;
    return socket_receive_spilling(s, buffer, length, nullptr, 0, &spilled, budget);
}

int32_t socket_receive_spilling(StackSocket* s, void* buffer, int32_t length, void* spill, int32_t spill_length,
                                int32_t* spilled, StackTimeout* budget) {
    if (s == nullptr) return kStackBadHandle;
    *spilled = 0;
    if (length < 1) return 0;
    auto* bytes = static_cast<char*>(buffer);
    int32_t received = 0;
    for (bool first = true;; first = false) {
        bool readable = false;
        if (!first) {
            const int32_t ready = wait_readable_slice(s, budget, kSliceMilliseconds);
            if (ready < 0) return ready;
            readable = ready > 0;
        }
        // The spill fills only once the buffer is full, which ends the receive.
        std::array<WSABUF, 2> buffers{
            WSABUF{static_cast<unsigned long>(length - received), bytes + received},
            WSABUF{static_cast<unsigned long>(std::max(spill_length, 0)), static_cast<char*>(spill)}};
        unsigned long n = 0;
        if (WSARecv(s->socket, buffers.data(), spill != nullptr ? 2 : 1, &n, nullptr, nullptr, nullptr) ==
            SOCKET_ERROR) {
            const int32_t status = last_error_status();
            if (status != kStackWouldBlock) return status;
        } else if (n == 0 && readable) {
            return kStackConnectionLost;
        }
        s->received_bytes += n;
        const auto taken =
            static_cast<int32_t>(std::min<unsigned long>(n, static_cast<unsigned long>(length - received)));
        received += taken;
        *spilled = static_cast<int32_t>(n) - taken;
        if (budget != nullptr && budget_spent(*budget)) return received;
        if (received == length) return received;
    }
}

int32_t socket_wait_readable(StackSocket* s, StackTimeout* budget) {
    if (s == nullptr) return kStackBadHandle;
    // A closed handle is never reported readable; its receive reports the fault at once.
    if (s->socket == INVALID_SOCKET) return 1;
    if (budget != nullptr && budget_spent(*budget)) return wait_readable_slice(s, nullptr, 0);
    for (;;) {
        const int32_t ready = wait_readable_slice(s, budget, kSliceMilliseconds);
        if (ready != 0) return ready;
        if (budget != nullptr && budget_spent(*budget)) return 0;
    }
}

int32_t socket_receive_available(StackSocket* s, void* buffer, int32_t length) {
    if (s == nullptr) return kStackBadHandle;
    if (length < 1) return 0;
    const int n = winsock::recv(s->socket, static_cast<char*>(buffer), length, 0);
    if (n == SOCKET_ERROR) {
        const int32_t status = last_error_status();
        return status == kStackWouldBlock ? 0 : status;
    }
    if (n == 0) return kStackConnectionLost;
    s->received_bytes += static_cast<uint64_t>(n);
    return n;
}

uint64_t socket_arrived_bytes(StackSocket* s) {
    u_long arrived = 0;
    if (s == nullptr || s->socket == INVALID_SOCKET || ioctlsocket(s->socket, FIONREAD, &arrived) == SOCKET_ERROR) {
        return 0;
    }
    return arrived;
}

StackSocket* socket_receive_any(SocketList* sockets, StackTimeout* budget) {
    if (sockets == nullptr) return nullptr;
    WaitSet set;
    for (StackSocket* s = sockets->first(); s != nullptr; s = sockets->after(s)) {
        if (s->out_of_step) continue;
        if (s->buffered > 0) return s;
        if (set.full()) {
            if (StackSocket* next = sockets->after(s)) sockets->turn_to(next);
            break;
        }
        set.add(s, POLLIN);
    }
    if (set.count == 0) return nullptr;
    for (;;) {
        const int32_t ready = wait_slice(set.fds.data(), set.count, budget, kSliceMilliseconds);
        if (ready < 0) return nullptr;
        if (ready == 0) {
            if (budget != nullptr && budget_spent(*budget)) return nullptr;
            continue;
        }
        unsigned long i = 0;
        while (!set.ready(i)) ++i;
        StackSocket* chosen = set.sockets[i];
        if (--chosen->turns > 0) {
            sockets->turn_to(chosen);
        } else {
            chosen->turns = kLeadTurns;
            chosen->unlink();
            sockets->push_back(chosen);
        }
        return chosen;
    }
}

int32_t socket_send(StackSocket* s, const void* bytes, int32_t length) {
    if (s == nullptr) return kStackBadHandle;
    const auto* data = static_cast<const char*>(bytes);
    int32_t sent = 0;
    while (sent < length) {
        const int n = winsock::send(s->socket, data + sent, length - sent, 0);
        if (n == SOCKET_ERROR) {
            const int32_t status = last_error_status();
            // No room in the connection: the flush waits for it in budgeted slices instead of spinning here.
            if (status == kStackWouldBlock) break;
            s->error = status;
            return status == kStackConnectionLost ? status : sent;
        }
        if (n == 0) {
            s->error = kStackNotSent;
            break;
        }
        sent += n;
    }
    return sent;
}

int32_t socket_flush_all(SocketList* sockets, StackTimeout* budget) {
    if (sockets == nullptr) return kStackBadHandle;
    int32_t result = 0;
    for (StackSocket* s = sockets->first(); s != nullptr; s = sockets->after(s)) s->dropped_from_flush = false;
    bool first_attempt = true;
    for (;;) {
        WaitSet set;
        for (StackSocket* s = sockets->first(); s != nullptr; s = sockets->after(s)) {
            if (s->send_used == 0 || s->dropped_from_flush) continue;
            if (set.full()) {
                sockets->turn_to(s);
                break;
            }
            s->error = kStackNotSent;
            set.add(s, POLLOUT);
        }
        if (set.count == 0) return result;
        while (set.count > 0) {
            // A connection with room sends at once; only one that had none is waited for.
            if (!first_attempt) {
                const int32_t ready = wait_slice(set.fds.data(), set.count, budget, kSliceMilliseconds);
                if (ready < 0) return ready;
                if (ready == 0) {
                    if (budget != nullptr && budget_spent(*budget)) return kStackTimeout;
                    break;
                }
            }
            for (unsigned long i = set.count; i-- > 0;) {
                if (!first_attempt && !set.ready(i)) continue;
                StackSocket* s = set.sockets[i];
                set.remove(i);
                const int32_t status = send_buffered(s);
                if (status == 0 || status == kStackPartlySent) continue;
                // Sends that fail for another reason would fail again: the bytes stay, this flush gives up on them.
                s->dropped_from_flush = true;
                result = kStackNodeErrors;
                if (status == kStackConnectionLost) return status;
            }
            first_attempt = false;
        }
    }
}

int32_t socket_flush(StackSocket* s) {
    if (s == nullptr) return kStackBadHandle;
    return send_buffered(s);
}

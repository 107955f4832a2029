/*
 * Wraps one blocking IPv4 TCP socket whose time limits are socket options, so a stalled peer makes
 * a call fail instead of hang. Transfers of a fixed size loop over partial sends and reads. Most
 * calls report a timeout, an error and the peer's close alike; peer_closed() is the one that
 * singles out the close.
 */
#include "emulator/raw_client.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace emulator {

namespace {

// Splits the limit into whole seconds and the rest in microseconds: 1500 ms becomes 1 and 500000.
// As a socket option, zero means no limit at all.
timeval to_timeval(std::chrono::milliseconds timeout) {
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(timeout);
    return {static_cast<time_t>(seconds.count()),
            static_cast<suseconds_t>(std::chrono::microseconds(timeout - seconds).count())};
}

// Runs a socket call again when a signal interrupted it.
template <class Call>
ssize_t retrying(Call call) {
    ssize_t result = 0;
    do {
        result = call();
    } while (result < 0 && errno == EINTR);
    return result;
}

}  // namespace

RawClient::RawClient(const std::string& host, uint16_t port, std::chrono::milliseconds timeout)
    : fd_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    const timeval limit = to_timeval(timeout);
    const int on = 1;
    // The host must be a dotted IPv4 address, since inet_pton resolves no names. The limits are
    // set before connect so that, on Linux, the send limit bounds the connection attempt as well.
    if (fd_ < 0 || ::inet_pton(AF_INET, host.c_str(), &addr.sin_addr) != 1 ||
        ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on) != 0 ||
        ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit) != 0 ||
        ::setsockopt(fd_, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit) != 0 ||
        ::connect(fd_, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) {
        // Saved before close, which may overwrite errno.
        const std::string reason = std::strerror(errno);
        // A throwing constructor runs no destructor, so the socket has to be closed here.
        if (fd_ >= 0) {
            ::close(fd_);
        }
        throw std::runtime_error("raw client: cannot connect to " + host + ": " + reason);
    }
}

RawClient::~RawClient() {
    ::close(fd_);
}

bool RawClient::send(std::span<const uint8_t> bytes) {
    while (!bytes.empty()) {
        // MSG_NOSIGNAL turns a write to a closed connection into an error return; otherwise
        // SIGPIPE could end the process.
        const ssize_t sent = retrying([&] { return ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL); });
        if (sent <= 0) {
            return false;
        }
        bytes = bytes.subspan(static_cast<size_t>(sent));
    }
    return true;
}

bool RawClient::receive_into(std::span<uint8_t> out) {
    while (!out.empty()) {
        const ssize_t received = retrying([&] { return ::recv(fd_, out.data(), out.size(), 0); });
        if (received <= 0) {
            return false;
        }
        out = out.subspan(static_cast<size_t>(received));
    }
    return true;
}

std::vector<uint8_t> RawClient::receive(size_t count) {
    std::vector<uint8_t> bytes;
    while (bytes.size() < count) {
        const std::vector<uint8_t> some = receive_some(count - bytes.size());
        if (some.empty()) {
            break;
        }
        bytes.insert(bytes.end(), some.begin(), some.end());
    }
    return bytes;
}

std::vector<uint8_t> RawClient::receive_some(size_t limit) {
    std::vector<uint8_t> bytes(limit);
    const ssize_t received = retrying([&] { return ::recv(fd_, bytes.data(), bytes.size(), 0); });
    bytes.resize(received > 0 ? static_cast<size_t>(received) : 0);
    return bytes;
}

bool RawClient::peer_closed() {
    uint8_t byte = 0;
    // Only an orderly end of stream makes recv return 0. A byte that does arrive is consumed and
    // lost.
    return retrying([&] { return ::recv(fd_, &byte, 1, 0); }) == 0;
}

bool RawClient::quiet_for(std::chrono::milliseconds time) {
    pollfd waited{fd_, POLLIN, 0};
    // poll returns 0 only when the time ran out; data, a hang-up or an error makes it nonzero.
    return retrying([&] { return ::poll(&waited, 1, static_cast<int>(time.count())); }) == 0;
}

}  // namespace emulator

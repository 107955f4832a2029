#include "emulator/loopback_listener.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "emulator/module_emulator.h"

namespace emulator::detail {

namespace {

constexpr int kBacklog = 16;
// 127.0.x.y with y from 2 to 254, which keeps clear of 127.0.0.1 and of any .0 and .255.
constexpr uint32_t kFirstHost = 2;
constexpr uint32_t kHostsPerBlock = 253;
constexpr uint32_t kBlocks = 256;
// 253 * 256 = 64768 addresses, of which one call tries at most kMaxAttempts.
constexpr uint32_t kCandidates = kHostsPerBlock * kBlocks;
constexpr uint32_t kLoopbackNet = 0x7F000000;
constexpr int kMaxAttempts = 4096;
// Spreads the starting candidates of neighbouring process ids apart.
constexpr uint32_t kSpread = 7919;

// A listening socket on (address, port), or -1 with errno set.
int try_listen(uint32_t address, uint16_t port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return -1;
    }
    // A connection of an earlier test on the same address may still linger in TIME_WAIT.
    const int on = 1;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(address);
    addr.sin_port = htons(port);
    if (::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) == 0 &&
        ::bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0 && ::listen(fd, kBacklog) == 0) {
        return fd;
    }
    // close() may overwrite errno, so the cause of the failure is carried across it.
    const int error = errno;
    ::close(fd);
    errno = error;
    return -1;
}

std::string host_text(uint32_t address) {
    in_addr addr{htonl(address)};
    char text[INET_ADDRSTRLEN] = {};
    ::inet_ntop(AF_INET, &addr, text, sizeof text);
    return text;
}

Listener listen_on_chassis_port() {
    static std::atomic<uint32_t> emulators_made{0};
    // The counter moves each further emulator of this process one candidate on. Unsigned
    // wraparound does no harm, as the sum is reduced modulo kCandidates.
    const uint32_t start = static_cast<uint32_t>(::getpid()) * kSpread + emulators_made++;
    for (int attempt = 0; attempt < kMaxAttempts; ++attempt) {
        const uint32_t candidate = (start + static_cast<uint32_t>(attempt)) % kCandidates;
        // Candidate 300 is block 1 with remainder 47, so host 2 + 47 = 49: 127.0.1.49.
        const uint32_t address =
            kLoopbackNet | (candidate / kHostsPerBlock) << 8 | (kFirstHost + candidate % kHostsPerBlock);
        const int fd = try_listen(address, kChassisPort);
        if (fd >= 0) {
            return {fd, host_text(address), kChassisPort};
        }
    }
    throw std::runtime_error("no free loopback address for the chassis port");
}

Listener listen_on_ephemeral_port() {
    const int fd = try_listen(INADDR_LOOPBACK, 0);
    sockaddr_in addr{};
    socklen_t length = sizeof addr;
    // Port 0 in the bind asked for any free port; getsockname tells which one it was.
    if (fd < 0 || ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &length) != 0) {
        // Copied into a string before close() can change errno.
        const std::string reason = std::strerror(errno);
        if (fd >= 0) {
            ::close(fd);
        }
        throw std::runtime_error("cannot listen on loopback: " + reason);
    }
    return {fd, host_text(INADDR_LOOPBACK), ntohs(addr.sin_port)};
}

}  // namespace

Listener listen_on_loopback(bool chassis_port) {
    return chassis_port ? listen_on_chassis_port() : listen_on_ephemeral_port();
}

}  // namespace emulator::detail

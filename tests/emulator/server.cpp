#include "emulator/server.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "emulator/connection.h"

namespace emulator::detail {

namespace {

constexpr size_t kReadChunk = 4096;
constexpr size_t kFixedFds = 3;  // the wake-up event, the listener and the release event

// Milliseconds until the earliest due bytes, rounded up (0 when already due), or -1 to wait for events alone.
int poll_timeout(const std::vector<std::unique_ptr<Connection>>& connections, Clock::time_point now) {
    std::optional<Clock::time_point> earliest;
    for (const auto& connection : connections) {
        const auto due = connection->next_due();
        if (due && (!earliest || *due < *earliest)) {
            earliest = due;
        }
    }
    if (!earliest) {
        return -1;
    }
    return static_cast<int>(
        std::max<int64_t>(0, std::chrono::ceil<std::chrono::milliseconds>(*earliest - now).count()));
}

// How often the event was signalled since it was last taken, which clears it.
uint64_t take_event(int fd) {
    uint64_t count = 0;
    return ::read(fd, &count, sizeof count) == static_cast<ssize_t>(sizeof count) ? count : 0;
}

void signal_event(int fd) {
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = ::write(fd, &one, sizeof one);
}

void accept_all(int listener_fd, std::vector<std::unique_ptr<Connection>>& connections, int& accepted,
                std::atomic<uint64_t>& sent) {
    for (;;) {
        const int fd = ::accept4(listener_fd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            return;
        }
        // A reply leaves at once, as the module's does.
        const int on = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        connections.push_back(std::make_unique<Connection>(fd, accepted++, sent));
    }
}

}  // namespace

Server::Server(ModuleEmulator& owner, Listener listener)
    : owner_(owner),
      listener_fd_(listener.fd),
      wake_fd_(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)),
      release_fd_(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {
    if (wake_fd_ < 0 || release_fd_ < 0) {
        const std::string reason = std::strerror(errno);
        for (const int fd : {wake_fd_, release_fd_, listener_fd_}) {
            if (fd >= 0) ::close(fd);
        }
        throw std::runtime_error("emulator: no event descriptor: " + reason);
    }
    thread_ = std::thread([this] { run(); });
}

Server::~Server() {
    signal_event(wake_fd_);
    thread_.join();
    ::close(release_fd_);
    ::close(wake_fd_);
    ::close(listener_fd_);
}

void Server::release_held() {
    // Far beyond a pass of the loop on a busy machine; only a stopped emulator thread reaches it.
    constexpr auto kBound = std::chrono::seconds(60);
    std::unique_lock lock(release_mutex_);
    const uint64_t asked = ++releases_asked_;
    signal_event(release_fd_);
    released_.wait_for(lock, kBound, [&] { return releases_done_ >= asked; });
}

void Server::run() {
    std::vector<std::unique_ptr<Connection>> connections;
    int accepted = 0;
    std::vector<pollfd> fds;
    std::vector<Request> requests;
    std::array<uint8_t, kReadChunk> chunk{};
    for (;;) {
        fds.assign({{wake_fd_, POLLIN, 0}, {listener_fd_, POLLIN, 0}, {release_fd_, POLLIN, 0}});
        for (const auto& connection : connections) {
            fds.push_back({connection->fd(), static_cast<short>(POLLIN | (connection->blocked() ? POLLOUT : 0)), 0});
        }
        if (::poll(fds.data(), fds.size(), poll_timeout(connections, Clock::now())) < 0 && errno != EINTR) {
            return;
        }
        if (fds[0].revents != 0) {
            return;
        }
        const Clock::time_point now = Clock::now();
        // Replies made held before the release are queued by now, or below: this pass lets them all go.
        const uint64_t releases = (fds[2].revents & POLLIN) != 0 ? take_event(release_fd_) : 0;
        // Connections accepted below join the poll set on the next pass.
        for (size_t i = 0; i < connections.size(); ++i) {
            Connection& connection = *connections[i];
            bool open = true;
            if ((fds[i + kFixedFds].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
                ssize_t received = 0;
                while (open && (received = ::recv(connection.fd(), chunk.data(), chunk.size(), 0)) > 0) {
                    open = connection.take(std::span(chunk).first(static_cast<size_t>(received)), requests);
                }
                open = open && (received < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR));
                for (const Request& request : requests) {
                    connection.queue_reply(request, owner_.take_answer(request), now);
                }
                requests.clear();
            }
            if (releases > 0) connection.release_held();
            open = connection.pump(now) && open;
            if (!open) {
                connections[i].reset();
            }
        }
        std::erase(connections, nullptr);
        if (releases > 0) {
            const std::lock_guard lock(release_mutex_);
            releases_done_ += releases;
            released_.notify_all();
        }
        if ((fds[1].revents & POLLIN) != 0) {
            accept_all(listener_fd_, connections, accepted, sent_);
        }
    }
}

}  // namespace emulator::detail

/*
 * Plays a fixed list of socket steps against one client. The builder methods append to steps_ and
 * return the object, so a script can be chained; start() then hands the list to a thread in run(),
 * which stops at the first failed step and leaves the reason in failure_. No lock guards steps_,
 * received_ or failure_: add steps before start(), and read results once finish() has joined the
 * thread. A pipe polled beside the sockets lets the destructor cut a wait short.
 */
#include "stack/loopback_peer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>

namespace {

// No script step waits longer than this.
constexpr auto kStepDeadline = std::chrono::seconds(5);

// Each byte ends in a space, {0xB6, 0x05} giving "B6 05 ", so run() can append "got " directly
// after it.
std::string hex(const Bytes& bytes) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (uint8_t b : bytes) {
        out += digits[b >> 4];
        out += digits[b & 0xF];
        out += ' ';
    }
    return out;
}

}  // namespace

LoopbackPeer::LoopbackPeer(int receive_buffer) {
    if (::pipe(wake_) != 0) throw std::runtime_error("pipe");
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // Set before listen() because an accepted socket takes its buffer size from the listener; zero
    // keeps the system's default.
    if (receive_buffer > 0) ::setsockopt(listener_, SOL_SOCKET, SO_RCVBUF, &receive_buffer, sizeof receive_buffer);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // Binding to port 0 lets the system pick a free port, which getsockname() then writes back
    // into address. Once listening, the kernel completes a client's connect even before run()
    // accepts it.
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(listener_, 8) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        throw std::runtime_error("loopback listener");
    }
    port_ = ntohs(address.sin_port);
}

LoopbackPeer::~LoopbackPeer() {
    // Nothing reads this byte, so the pipe stays readable and ends every later wait too. The join
    // comes before the closes because the thread still uses these descriptors.
    const char wake = 1;
    (void)!::write(wake_[1], &wake, 1);
    if (thread_.joinable()) thread_.join();
    for (int fd : {connection_, listener_, wake_[0], wake_[1]}) {
        if (fd >= 0) ::close(fd);
    }
}

std::string LoopbackPeer::entry(int id) const {
    return "127.0.0.1 " + std::to_string(port_) + " " + std::to_string(id);
}

LoopbackPeer& LoopbackPeer::expect(Bytes bytes) {
    steps_.push_back({Kind::kExpect, std::move(bytes), 0});
    return *this;
}
LoopbackPeer& LoopbackPeer::read(size_t count) {
    steps_.push_back({Kind::kRead, {}, count});
    return *this;
}
LoopbackPeer& LoopbackPeer::write(Bytes bytes) {
    steps_.push_back({Kind::kWrite, std::move(bytes), 0});
    return *this;
}
LoopbackPeer& LoopbackPeer::dribble(Bytes bytes) {
    steps_.push_back({Kind::kDribble, std::move(bytes), 0});
    return *this;
}
LoopbackPeer& LoopbackPeer::hold() {
    steps_.push_back({Kind::kHold, {}, 0});
    return *this;
}
LoopbackPeer& LoopbackPeer::close() {
    steps_.push_back({Kind::kClose, {}, 0});
    return *this;
}

void LoopbackPeer::start() {
    thread_ = std::thread([this] { run(); });
}

std::string LoopbackPeer::finish() {
    if (thread_.joinable()) thread_.join();
    return failure_;
}

// The wake pipe wins even when fd is ready as well. An error or hang-up on fd counts as ready,
// leaving the following recv or send to report it.
bool LoopbackPeer::wait_for(int fd, short events) {
    pollfd fds[2] = {{fd, events, 0}, {wake_[0], POLLIN, 0}};
    const int ready = ::poll(fds, 2, static_cast<int>(std::chrono::milliseconds(kStepDeadline).count()));
    if (ready <= 0 || fds[1].revents != 0) {
        failure_ = ready == 0 ? "peer step timed out" : "peer stopped";
        return false;
    }
    return true;
}

// TCP may deliver the bytes in pieces, so this loops, asking only for what is missing; bytes of a
// later step stay in the socket. A count of 0 succeeds without waiting.
bool LoopbackPeer::read_exactly(size_t count, Bytes& out) {
    out.resize(count);
    size_t done = 0;
    while (done < count) {
        if (!wait_for(connection_, POLLIN)) return false;
        const ssize_t n = ::recv(connection_, out.data() + done, count - done, 0);
        if (n <= 0) {
            failure_ = "connection closed after " + std::to_string(done) + " of " + std::to_string(count) + " bytes";
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

bool LoopbackPeer::send_all(const uint8_t* bytes, size_t count) {
    size_t done = 0;
    while (done < count) {
        if (!wait_for(connection_, POLLOUT)) return false;
        // Without MSG_NOSIGNAL, sending to a client that has closed would raise SIGPIPE and end
        // the test process.
        const ssize_t n = ::send(connection_, bytes + done, count - done, MSG_NOSIGNAL);
        if (n < 0) {
            failure_ = "send failed";
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

void LoopbackPeer::run() {
    if (!wait_for(listener_, POLLIN)) return;
    connection_ = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    const int on = 1;
    ::setsockopt(connection_, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    for (const Step& step : steps_) {
        Bytes got;
        switch (step.kind) {
            case Kind::kExpect:
                if (!read_exactly(step.bytes.size(), got)) return;
                if (got != step.bytes) {
                    failure_ = "expected " + hex(step.bytes) + "got " + hex(got);
                    return;
                }
                break;
            case Kind::kRead:
                if (!read_exactly(step.count, got)) return;
                received_.insert(received_.end(), got.begin(), got.end());
                break;
            case Kind::kWrite:
                if (!send_all(step.bytes.data(), step.bytes.size())) return;
                break;
            case Kind::kDribble:
                // One send per byte; with TCP_NODELAY each leaves as a segment of its own.
                for (uint8_t b : step.bytes) {
                    if (!send_all(&b, 1)) return;
                }
                break;
            case Kind::kHold: {
                // Polls the wake pipe alone, leaving the connection open and unread. Running into
                // the deadline here is no failure, so failure_ stays empty.
                pollfd wake{wake_[0], POLLIN, 0};
                ::poll(&wake, 1, static_cast<int>(std::chrono::milliseconds(kStepDeadline).count()));
                return;
            }
            case Kind::kClose:
                ::close(connection_);
                // Keeps the destructor from closing this number again, when it may already belong
                // to another descriptor.
                connection_ = -1;
                return;
        }
    }
}

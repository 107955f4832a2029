// One accepted connection: splits the incoming byte stream into requests, builds the replies with the
// connection's frame counters and sends them in request order.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <vector>

#include "emulator/module_emulator.h"

namespace emulator::detail {

using Clock = std::chrono::steady_clock;

class Connection {
public:
    // `sent` counts the reply bytes this connection writes, beside those of the emulator's other connections.
    Connection(int fd, int index, std::atomic<uint64_t>& sent);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    int fd() const { return fd_; }

    // Takes received bytes and appends the requests they complete. False when the peer broke the framing
    // (bad marker, bit 15, a header frame that is not 8 bytes): nothing after that can be trusted.
    [[nodiscard]] bool take(std::span<const uint8_t> bytes, std::vector<Request>& requests);
    void queue_reply(const Request& request, const Reply& reply, Clock::time_point now);
    // Sends what is due without blocking. False once the connection is to be closed.
    [[nodiscard]] bool pump(Clock::time_point now);
    // The replies held until the test releases them may go.
    void release_held();
    // When the next bytes are due, unless nothing waits or the socket is full (then writability wakes us).
    std::optional<Clock::time_point> next_due() const;
    // True while the socket refused bytes that are due.
    bool blocked() const { return blocked_; }

private:
    struct Outgoing {
        std::vector<uint8_t> bytes;
        size_t sent = 0;
        Clock::time_point due;
        bool byte_by_byte = false;
        bool close = false;
        int held_for_requests = 0;  // requests still to come before it may go
        bool held_until_released = false;
    };

    // The frames of one copy of `reply` to `request`, stamped with the frames sent before them.
    void append_reply(std::vector<uint8_t>& out, const Request& request, const Reply& reply);

    // A frame whose header announces `withheld` bytes more than the payload that follows it.
    void append_frame(std::vector<uint8_t>& out, uint8_t channel, std::span<const uint8_t> payload, int withheld = 0);

    int fd_;
    int index_;
    std::atomic<uint64_t>& sent_;
    // Both wrap at 2^32, as the driver's do.
    uint32_t sent_frames_ = 0;               // frame headers written so far
    uint32_t received_frames_ = UINT32_MAX;  // frame headers read so far, minus one
    std::vector<uint8_t> input_;
    std::optional<Request> awaiting_arguments_;
    std::deque<Outgoing> output_;
    bool blocked_ = false;
};

}  // namespace emulator::detail

// A plain blocking TCP client: bytes in, bytes out, nothing decoded. The emulator's own tests write their
// requests through it by hand, and the benchmark uses it as its baseline.
#pragma once

#include <chrono>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace emulator {

class RawClient {
public:
    // Connects with TCP_NODELAY; every read or write waits at most `timeout`. Throws std::runtime_error
    // when the connection fails.
    RawClient(const std::string& host, uint16_t port, std::chrono::milliseconds timeout);
    ~RawClient();
    RawClient(const RawClient&) = delete;
    RawClient& operator=(const RawClient&) = delete;

    // Sends every byte; false when the connection failed.
    [[nodiscard]] bool send(std::span<const uint8_t> bytes);
    // Fills `out` completely; false when the peer closed or the timeout passed first.
    [[nodiscard]] bool receive_into(std::span<uint8_t> out);
    // Reads `count` bytes; fewer when the peer closed or the timeout passed first.
    std::vector<uint8_t> receive(size_t count);
    // What one read returns, at most `limit` bytes; empty when the peer closed or the timeout passed.
    std::vector<uint8_t> receive_some(size_t limit);
    // Waits for the end of the stream: true when the peer closed, false when a byte came or time ran out.
    [[nodiscard]] bool peer_closed();
    // Whether nothing arrives (and the peer does not close) for `time`; nothing is read.
    [[nodiscard]] bool quiet_for(std::chrono::milliseconds time);

private:
    int fd_;
};

}  // namespace emulator

// A scripted raw-byte peer for the stack's tests: listens on 127.0.0.1 at an ephemeral port, accepts one
// connection and runs its steps in order on a thread of its own. Every wait is bounded, so it always stops.
#pragma once

#include <cstdint>
#include <string>
#include <thread>
#include <vector>

using Bytes = std::vector<uint8_t>;

class LoopbackPeer {
public:
    // A small receive buffer makes a peer that stops reading push back on the sender quickly.
    explicit LoopbackPeer(int receive_buffer = 0);
    ~LoopbackPeer();
    LoopbackPeer(const LoopbackPeer&) = delete;
    LoopbackPeer& operator=(const LoopbackPeer&) = delete;

    [[nodiscard]] uint16_t port() const { return port_; }
    // An address entry for channel `id` on this peer.
    [[nodiscard]] std::string entry(int id) const;

    // Script steps, added before start().
    LoopbackPeer& expect(Bytes bytes);  // reads that many bytes; a difference is a failure
    LoopbackPeer& read(size_t count);   // reads and keeps that many bytes (see received())
    LoopbackPeer& write(Bytes bytes);
    LoopbackPeer& dribble(Bytes bytes);  // one byte per send
    LoopbackPeer& hold();                // stops reading until the peer is destroyed
    LoopbackPeer& close();               // closes the connection

    void start();
    // Waits for the script's end: empty, or what went wrong.
    std::string finish();
    [[nodiscard]] const Bytes& received() const { return received_; }

private:
    enum class Kind { kExpect, kRead, kWrite, kDribble, kHold, kClose };
    struct Step {
        Kind kind;
        Bytes bytes;
        size_t count;
    };

    void run();
    bool wait_for(int fd, short events);
    bool read_exactly(size_t count, Bytes& out);
    bool send_all(const uint8_t* bytes, size_t count);

    int listener_ = -1;
    int connection_ = -1;
    int wake_[2] = {-1, -1};
    uint16_t port_ = 0;
    std::vector<Step> steps_;
    Bytes received_;
    std::string failure_;
    std::thread thread_;
};

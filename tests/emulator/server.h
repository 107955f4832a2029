// The emulator's thread: accepts connections, reads requests, has the emulator answer them and sends the
// replies. It stops and joins in its destructor.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

#include "emulator/loopback_listener.h"
#include "emulator/module_emulator.h"

namespace emulator::detail {

class Server {
public:
    Server(ModuleEmulator& owner, Listener listener);
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    // Sends the replies held until the test releases them, on every connection; returns once they have gone.
    void release_held();
    uint64_t sent_bytes() const { return sent_; }

private:
    void run();

    ModuleEmulator& owner_;
    int listener_fd_;
    int wake_fd_;     // eventfd that ends the loop
    int release_fd_;  // eventfd that lets the held replies go
    std::atomic<uint64_t> sent_{0};
    std::mutex release_mutex_;
    std::condition_variable released_;
    uint64_t releases_asked_ = 0;
    uint64_t releases_done_ = 0;
    std::thread thread_;
};

}  // namespace emulator::detail

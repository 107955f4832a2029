// The emulator's thread: accepts connections, reads requests, has the emulator answer them and sends the
// replies. It stops and joins in its destructor.
#pragma once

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

private:
    void run();

    ModuleEmulator& owner_;
    int listener_fd_;
    int wake_fd_;  // eventfd that ends the loop
    std::thread thread_;
};

}  // namespace emulator::detail

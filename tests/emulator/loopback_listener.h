// A listening socket on a loopback address of the emulator's own.
#pragma once

#include <cstdint>
#include <string>

namespace emulator::detail {

struct Listener {
    int fd = -1;  // non-blocking; the caller owns it
    std::string host;
    uint16_t port = 0;
};

// With `chassis_port`, tries loopback addresses 127.0.x.y on the chassis port until one is free, so that
// test processes side by side each get their own; otherwise a free port on 127.0.0.1. Throws
// std::runtime_error when nothing could be bound.
Listener listen_on_loopback(bool chassis_port);

}  // namespace emulator::detail

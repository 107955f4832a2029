// A reply of the emulated module held back until the test lets it go, which it does on every way out of the test:
// a call that waits for the module stays inside the driver for as long as the test needs.
#pragma once

#include <chrono>
#include <cstdint>
#include <future>

#include "emulator/module_emulator.h"

namespace emulator {

class HeldReply {
public:
    HeldReply() : released_(release_.get_future().share()) {}
    HeldReply(const HeldReply&) = delete;
    HeldReply& operator=(const HeldReply&) = delete;
    ~HeldReply() { Release(); }

    // Answers every request of `opcode` on `channel` once the reply is released (or after the bound of a test's
    // waits for data has passed).
    void Hold(ModuleEmulator& chassis, uint8_t channel, uint32_t opcode) {
        chassis.handle(channel, opcode, [released = released_](const Request&) {
            static_cast<void>(released.wait_for(std::chrono::seconds(30)));
            return Reply{};
        });
    }
    void Release() {
        if (!done_) release_.set_value();
        done_ = true;
    }

private:
    std::promise<void> release_;
    std::shared_future<void> released_;
    bool done_ = false;
};

}  // namespace emulator

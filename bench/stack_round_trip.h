// One request/reply round trip of the RPC stack against the module emulator on loopback: a module-type request
// on one channel, answered with status 0 and a DMM. Benchmarks of other layers measure one beside their own
// calls, as the yardstick of what an exchange with a module costs.
#pragma once

#include <benchmark/benchmark.h>
#include <sys/types.h>

#include <cstdint>
#include <string>

#include "emulator/module_emulator.h"

namespace bench {

inline constexpr uint8_t kRoundTripChannel = 5;
inline constexpr uint32_t kOpModuleType = 0x7FFF0003;
inline constexpr int32_t kTypeDmm = 2;

// An emulated chassis that answers every module-type request on kRoundTripChannel with status 0 and a DMM.
struct RoundTripChassis {
    RoundTripChassis();

    emulator::ModuleEmulator emu;
};

// The same chassis in a child process, for a benchmark program whose other benchmarks must keep running in a
// process of one thread: once a second thread has started, the C and C++ run-time libraries lock and count
// atomically for good, which makes every later call dearer than in the program the user writes. Made before
// any other thread of the program.
class RoundTripChassisProcess {
public:
    RoundTripChassisProcess();
    // Ends the child and waits for it.
    ~RoundTripChassisProcess();
    RoundTripChassisProcess(const RoundTripChassisProcess&) = delete;
    RoundTripChassisProcess& operator=(const RoundTripChassisProcess&) = delete;

    // Empty when the child could not be started.
    const std::string& address_entry() const { return entry_; }
    // The chassis forgets the requests it recorded, so that they do not pile up over the runs.
    void clear_requests() const;

private:
    pid_t child_ = -1;
    // Each byte written asks the child to clear its requests; closing it ends the child.
    int control_ = -1;
    std::string entry_;
};

// The benchmark loop: send_request and receive_response on a stack context of its own connected to `entry`.
void StackRoundTrip(benchmark::State& state, const std::string& entry);

}  // namespace bench

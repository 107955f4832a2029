// One request/reply round trip of the RPC stack against the module emulator on loopback: a module-type request
// on one channel, answered with status 0 and a DMM. Benchmarks of other layers use it as their yardstick of
// what one exchange with a module costs.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>

#include "emulator/module_emulator.h"

namespace bench {

inline constexpr uint8_t kRoundTripChannel = 5;
inline constexpr uint32_t kOpModuleType = 0x7FFF0003;
inline constexpr int32_t kTypeDmm = 2;

// The one emulator of the process, which answers every module-type request on kRoundTripChannel; the requests
// it has seen are forgotten on each call.
emulator::ModuleEmulator& RoundTripChassis();

// The benchmark loop of the stack's round trip: send_request and receive_response on a stack context of its own.
void StackRoundTrip(benchmark::State& state);

}  // namespace bench

// One request/reply round trip against the module emulator on loopback: the stack's send_request /
// receive_response beside a plain blocking socket client that writes the same request bytes and reads the
// same reply. The printed ratio is the stack's time over the baseline's, from the same run.
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cstdint>

#include "bench/ratio_reporter.h"
#include "bench/stack_round_trip.h"
#include "emulator/raw_client.h"
#include "libquor/stack/stack.h"

namespace {

using namespace std::chrono_literals;

constexpr auto kTimeout = 5s;
constexpr const char* kBaseline = "BM_RawSocketRoundTrip";
constexpr const char* kStack = "BM_StackRoundTrip";

// One emulator for both clients; each run starts with no requests recorded.
emulator::ModuleEmulator& chassis() {
    static bench::RoundTripChassis chassis;
    chassis.emu.clear_requests();
    return chassis.emu;
}

// The request frames, with the check word at offset 4 for frame counter 0.
constexpr uint8_t kChannel = bench::kRoundTripChannel;
constexpr std::array<uint8_t, 16> kRequest{0xB6, kChannel, 0x00, 0x08, 0x3A, 0xC5,     0x00, 0x01,
                                           0x7F, 0xFF,     0x00, 0x03, 0xB6, kChannel, 0x00, 0x00};
constexpr size_t kCheckWordOffset = 4;
constexpr int32_t kFramesPerRequest = 2;
// Header frame and the status and type fields.
constexpr size_t kReplySize = 24;

void BM_RawSocketRoundTrip(benchmark::State& state) {
    emulator::ModuleEmulator& emu = chassis();
    emulator::RawClient client(emu.host(), emu.port(), kTimeout);
    std::array<uint8_t, kRequest.size()> request = kRequest;
    std::array<uint8_t, kReplySize> reply{};
    int32_t sent_frames = 0;
    for (auto _ : state) {
        const auto check = static_cast<uint16_t>(sent_frames ^ kRpcCheckConstant);
        request[kCheckWordOffset] = static_cast<uint8_t>(check >> 8);
        request[kCheckWordOffset + 1] = static_cast<uint8_t>(check);
        if (!client.send(request) || !client.receive_into(reply)) {
            state.SkipWithError("exchange failed");
            break;
        }
        sent_frames += kFramesPerRequest;
    }
}
BENCHMARK(BM_RawSocketRoundTrip);

void BM_StackRoundTrip(benchmark::State& state) {
    bench::StackRoundTrip(state, chassis().address_entry(kChannel));
}
BENCHMARK(BM_StackRoundTrip);

}  // namespace

int main(int argc, char** argv) {
    return bench::RunWithRatio(argc, argv, kStack, kBaseline);
}

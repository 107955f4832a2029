// One request/reply round trip against the module emulator on loopback: the stack's send_request /
// receive_response beside a plain blocking socket client that writes the same request bytes and reads the
// same reply. The printed ratio is the stack's time over the baseline's, from the same run.
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <string>

#include "bench/ratio_reporter.h"
#include "emulator/module_emulator.h"
#include "emulator/raw_client.h"
#include "libquor/stack/stack.h"

namespace {

using namespace std::chrono_literals;

constexpr uint8_t kChannel = 5;
constexpr uint32_t kOpModuleType = 0x7FFF0003;
constexpr int32_t kTypeDmm = 2;
constexpr auto kTimeout = 5s;
constexpr const char* kBaseline = "BM_RawSocketRoundTrip";
constexpr const char* kStack = "BM_StackRoundTrip";

const emulator::Command kCommands[] = {{kOpModuleType, "module type", "", "%4 %4"}};

// One emulator for both clients, answering every module-type request with status 0 and a DMM.
struct Chassis {
    Chassis() { emu.answer(kChannel, kOpModuleType, {.status = 0, .values = {emulator::Value::int32(kTypeDmm)}}); }

    emulator::ModuleEmulator emu{kCommands, emulator::ModuleEmulator::Port::kEphemeral};
};

emulator::ModuleEmulator& chassis() {
    static Chassis chassis;
    chassis.emu.clear_requests();
    return chassis.emu;
}

// The request frames, with the check word at offset 4 for frame counter 0.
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

// A stack context with one channel: the emulator's.
class StackClient {
public:
    explicit StackClient(const std::string& entry) {
        started_ = socket_startup() == 0;
        new_address_request(&requests_, entry.c_str());
        created_ = create_stack_context(&context_, 0, &requests_, &succeeded_, &failed_) == 0;
    }
    ~StackClient() {
        destroy_stack_context(context_);
        free_address_requests(&requests_);
        free_address_requests(&succeeded_);
        free_address_requests(&failed_);
        if (started_) {
            socket_cleanup();
        }
    }
    StackClient(const StackClient&) = delete;
    StackClient& operator=(const StackClient&) = delete;

    bool connected() const { return started_ && created_ && first_address_request(&failed_) == nullptr; }
    StackContext* context() const { return context_; }

private:
    bool started_ = false;
    bool created_ = false;
    StackContext* context_ = nullptr;
    AddressRequestList requests_;
    AddressRequestList succeeded_;
    AddressRequestList failed_;
};

void BM_StackRoundTrip(benchmark::State& state) {
    emulator::ModuleEmulator& emu = chassis();
    StackClient client(emu.address_entry(kChannel));
    if (!client.connected()) {
        state.SkipWithError("no connection to the emulator");
        return;
    }
    constexpr int32_t kChannelIndex = 0;
    constexpr int32_t kReplyFields = 2;
    for (auto _ : state) {
        int32_t channel = kChannelIndex;
        int32_t status = -1;
        int32_t type = -1;
        if (send_request(client.context(), kChannelIndex, kOpModuleType, "") != 0 ||
            receive_response(client.context(), &channel, ~kOpModuleType, "%4 %4", &status, &type) != kReplyFields ||
            status != 0 || type != kTypeDmm) {
            state.SkipWithError("exchange failed");
            break;
        }
    }
}
BENCHMARK(BM_StackRoundTrip);

}  // namespace

int main(int argc, char** argv) {
    return bench::RunWithRatio(argc, argv, kStack, kBaseline);
}

#include "bench/stack_round_trip.h"

#include <string>

#include "libquor/stack/stack.h"

namespace bench {
namespace {

const emulator::Command kCommands[] = {{kOpModuleType, "module type", "", "%4 %4"}};

// One emulator for every client, answering every module-type request with status 0 and a DMM.
struct Chassis {
    Chassis() {
        emu.answer(kRoundTripChannel, kOpModuleType, {.status = 0, .values = {emulator::Value::int32(kTypeDmm)}});
    }

    emulator::ModuleEmulator emu{kCommands, emulator::ModuleEmulator::Port::kEphemeral};
};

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

}  // namespace

emulator::ModuleEmulator& RoundTripChassis() {
    static Chassis chassis;
    chassis.emu.clear_requests();
    return chassis.emu;
}

void StackRoundTrip(benchmark::State& state) {
    emulator::ModuleEmulator& emu = RoundTripChassis();
    StackClient client(emu.address_entry(kRoundTripChannel));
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

}  // namespace bench

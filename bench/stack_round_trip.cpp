/*
 * Times request/reply exchanges between a stack client and an emulated chassis, which lives either
 * in the calling process or in a forked child. With a child, one pipe brings the address entry to
 * the parent and the other takes clear requests to the child. End of file is the closing signal on
 * both, so each process must close the pipe ends it does not use. StackRoundTrip needs only the
 * entry, whichever chassis it came from.
 */
#include "bench/stack_round_trip.h"

#include <sys/wait.h>
#include <unistd.h>

#include <array>

#include "bench/pipes.h"
#include "libquor/stack/stack.h"

namespace bench {
namespace {

const emulator::Command kCommands[] = {{kOpModuleType, "module type", "", "%4 %4"}};

// A stack context with one channel: the emulator's.
class StackClient {
public:
    // A step that fails is only recorded here, so callers must check connected() before they use
    // the context.
    explicit StackClient(const std::string& entry) {
        started_ = socket_startup() == 0;
        new_address_request(&requests_, entry.c_str());
        created_ = create_stack_context(&context_, 0, &requests_, &succeeded_, &failed_) == 0;
    }
    // The context goes first, while the sockets are still started up; the socket cleanup comes
    // last and only balances a startup that succeeded.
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

    // A context can be created although its channel was not reached, so the failed list must be
    // empty too.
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

// The child's whole life: the chassis' address entry to `ready`, then a clear of the requests for each byte read
// from `control`, until the parent closes it.
[[noreturn]] void ServeChassis(int ready, int control) {
    {
        // The inner block destroys the chassis before _exit, which runs no destructors and does
        // not flush stdio buffers copied from the parent.
        RoundTripChassis chassis;
        const std::string entry = chassis.emu.address_entry(kRoundTripChannel);
        const bool told = ::write(ready, entry.data(), entry.size()) == static_cast<ssize_t>(entry.size());
        ::close(ready);
        char request = 0;
        while (told && ::read(control, &request, 1) == 1) chassis.emu.clear_requests();
    }
    ::_exit(0);
}

}  // namespace

RoundTripChassis::RoundTripChassis() : emu(kCommands, emulator::ModuleEmulator::Port::kEphemeral) {
    emu.answer(kRoundTripChannel, kOpModuleType, {.status = 0, .values = {emulator::Value::int32(kTypeDmm)}});
}

RoundTripChassisProcess::RoundTripChassisProcess() {
    std::array<int, 2> ready{};
    std::array<int, 2> control{};
    if (!MakePipes(ready, control)) return;
    child_ = ::fork();
    if (child_ == 0) {
        ::close(ready[0]);
        ::close(control[1]);
        // This never returns, so everything below runs in the parent alone.
        ServeChassis(ready[1], control[0]);
    }
    ::close(ready[1]);
    ::close(control[0]);
    control_ = control[1];
    if (child_ < 0) return;
    // The child closes its end once the entry is written, or on its way out.
    std::array<char, 64> chunk{};
    // Reads until end of file, since one read may return only part: a 100-byte entry can arrive as
    // 64 and 36 bytes.
    for (ssize_t got = 0; (got = ::read(ready[0], chunk.data(), chunk.size())) > 0;) entry_.append(chunk.data(), got);
    ::close(ready[0]);
}

// The pipe must be closed before the wait: the child leaves its read loop only at end of file, so
// the reverse order would hang.
RoundTripChassisProcess::~RoundTripChassisProcess() {
    ::close(control_);
    if (child_ > 0) ::waitpid(child_, nullptr, 0);
}

// Does not wait for the child, so the clearing may happen after this returns.
void RoundTripChassisProcess::clear_requests() const {
    const char request = 0;
    static_cast<void>(::write(control_, &request, 1));
}

void StackRoundTrip(benchmark::State& state, const std::string& entry) {
    StackClient client(entry);
    if (!client.connected()) {
        state.SkipWithError("no connection to the emulator");
        return;
    }
    constexpr int32_t kChannelIndex = 0;
    constexpr int32_t kReplyFields = 2;
    for (auto _ : state) {
        int32_t channel = kChannelIndex;
        // Set afresh in each iteration to values that fail the check below, so an earlier reply
        // cannot pass for this one.
        int32_t status = -1;
        int32_t type = -1;
        // The reply carries the complement of the request's operation code: 0x7FFF0003 is answered
        // under 0x8000FFFC.
        if (send_request(client.context(), kChannelIndex, kOpModuleType, "") != 0 ||
            receive_response(client.context(), &channel, ~kOpModuleType, "%4 %4", &status, &type) != kReplyFields ||
            status != 0 || type != kTypeDmm) {
            state.SkipWithError("exchange failed");
            break;
        }
    }
}

}  // namespace bench

// A program that handles signals keeps every time limit: a wait that a signal interrupts goes on with the time
// left, and the time it spent counts.
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <chrono>

#include "stack/stack_fixture.h"
#include "support/own_time.h"

// Older C libraries name the thread of a SIGEV_THREAD_ID timer only by the union's member.
#ifndef sigev_notify_thread_id
#define sigev_notify_thread_id _sigev_un._tid
#endif

namespace {

constexpr uint32_t kQuery = 0x00020010;
constexpr uint8_t kId = 5;
constexpr auto kBudget = std::chrono::milliseconds(500);
// What a busy machine may add to a wait that ends with its budget.
constexpr auto kMargin = std::chrono::seconds(1);

// A handled signal for the thread that makes it, every 2 ms from a timer aimed at that thread, far more often than
// a wait's slices pass. The timer stops by itself after a few seconds, so that a wait that signals stretch still
// ends, late.
class SignalStorm {
public:
    explicit SignalStorm(int flags) {
        handled_ = 0;
        struct sigaction action {};
        action.sa_handler = &Handle;
        action.sa_flags = flags;
        sigemptyset(&action.sa_mask);
        EXPECT_EQ(sigaction(kSignal, &action, &previous_), 0);
        sigevent event{};
        event.sigev_notify = SIGEV_THREAD_ID;
        event.sigev_signo = kSignal;
        event.sigev_notify_thread_id = gettid();
        EXPECT_EQ(timer_create(CLOCK_MONOTONIC, &event, &timer_), 0);
        const itimerspec every{{0, kInterval}, {0, kInterval}};
        EXPECT_EQ(timer_settime(timer_, 0, &every, nullptr), 0);
    }
    ~SignalStorm() {
        timer_delete(timer_);
        sigaction(kSignal, &previous_, nullptr);
    }
    SignalStorm(const SignalStorm&) = delete;
    SignalStorm& operator=(const SignalStorm&) = delete;

    [[nodiscard]] static int handled() { return handled_; }

private:
    static constexpr int kSignal = SIGALRM;
    static constexpr long kInterval = 2'000'000;  // nanoseconds
    static constexpr int kMostSignals = 2000;

    static void Handle(int) {
        if (++handled_ < kMostSignals) return;
        const itimerspec stop{};
        timer_settime(timer_, 0, &stop, nullptr);
    }

    static inline timer_t timer_{};
    static inline std::atomic<int> handled_{0};
    struct sigaction previous_ {};
};

struct SignalledCase {
    const char* name;
    int flags;        // of the handler
    int32_t channel;  // the reply is awaited on; -1: on any
};

void PrintTo(const SignalledCase& c, std::ostream* os) {
    *os << c.name;
}

class SignalledWaitTest : public StackTest, public ::testing::WithParamInterface<SignalledCase> {
protected:
    LoopbackPeer peer_;
};

TEST_P(SignalledWaitTest, SilentModuleFailsTheCallWithinItsBudget) {
    timeout_ = StackTimeout{0, static_cast<int32_t>(std::chrono::nanoseconds(kBudget).count())};
    peer_.hold().start();
    ASSERT_EQ(create({peer_.entry(kId)}), 0);
    ASSERT_EQ(send_request(context_, 0, kQuery, ""), 0);
    int32_t status = -1;
    int32_t channel = GetParam().channel;
    const SignalStorm storm(GetParam().flags);
    const OwnTime time;
    EXPECT_EQ(receive_response(context_, &channel, ~kQuery, "%4", &status), kStackTimeout);
    const OwnTime::Figures took = time.Elapsed();
    EXPECT_GE(took.wall, kBudget);
    EXPECT_LT(took.own, kBudget + kMargin);
    // Signals came all through the wait.
    EXPECT_GE(SignalStorm::handled(), 10);
}

INSTANTIATE_TEST_SUITE_P(Handlers, SignalledWaitTest,
                         ::testing::Values(SignalledCase{"RestartingOnItsChannel", SA_RESTART, 0},
                                           SignalledCase{"InterruptingOnAnyChannel", 0, -1}),
                         [](const auto& info) { return info.param.name; });

}  // namespace

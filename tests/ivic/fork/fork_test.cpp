// Children of fork whose parent had threads inside calls, or forking too (as a process pool that forks its workers
// does): a child has only the forking thread, and whatever the others held at that moment must not hold it up.
//
// A program of its own: this compiler's sanitizer allocator takes no care of fork, so a child would wait for good for
// an allocator lock that a parent thread held at the fork. The parent's threads here call only on sessions opened
// beforehand, freeing what each call allocates (without the quarantine of freed memory that takes those locks hardly
// ever), or fork themselves, and what is left to hold a child up is the driver's own. The locks that opening and
// closing take are held at a fork in tests/platform/sync/fork_safe_mutex_test.cpp.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <barrier>
#include <chrono>
#include <latch>
#include <thread>
#include <vector>

#include "driver/errors/error_slot_test.h"
#include "ivic/QUORDmm.h"
#include "ivic/resource_name.h"
#include "support/child_exit.h"
#include "support/watchdog.h"

extern "C" const char* __asan_default_options() {
    return "quarantine_size_mb=0:thread_local_quarantine_size_kb=0";
}

namespace {

constexpr const char* kResource = "TCPIP0::127.0.0.1::INSTR";
constexpr int kThreads = 3;
constexpr int kForks = 40;
constexpr std::chrono::seconds kChildBound{20};
constexpr int kForkingThreads = 2;
constexpr int kRounds = 100;

ViSession OpenSimulated() {
    ViSession vi = VI_NULL;
    EXPECT_EQ(QUORDmm_InitWithOptions(ResourceName(kResource), VI_FALSE, VI_FALSE, "Simulate=True", &vi), VI_SUCCESS);
    return vi;
}

// Calls on a session that hold its lock and reach its driver: what the parent's threads are inside at the fork.
bool UseSession(ViSession vi) {
    ViReal64 range = 0.0;
    ViReal64 reading = 0.0;
    return QUORDmm_SetAttributeViReal64(vi, "", QUORDMM_ATTR_RANGE, 10.0) == VI_SUCCESS &&
           QUORDmm_GetAttributeViReal64(vi, "", QUORDMM_ATTR_RANGE, &range) == VI_SUCCESS && range == 10.0 &&
           QUORDmm_Read(vi, 1000, &reading) == VI_SUCCESS;
}

// What a child does: opens, uses and closes a session of its own, and fails an init; true when all answered.
bool UseSessionsOfItsOwn() {
    const ViSession vi = OpenSimulated();
    const bool used = UseSession(vi);
    ViSession failed = VI_NULL;
    const bool refused = QUORDmm_InitWithOptions(ResourceName(kResource), VI_FALSE, VI_FALSE, "Simulate=True,Cache=bad",
                                                 &failed) == IVI_ERROR_BAD_OPTION_VALUE;
    return QUORDmm_close(vi) == VI_SUCCESS && used && refused;
}

using ForkTest = ErrorSlotTest;

TEST_F(ForkTest, AChildForkedWhileThreadsAreInCallsUsesSessionsOfItsOwn) {
    std::atomic<bool> stop{false};
    std::latch warm(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&] {
            const ViSession vi = OpenSimulated();
            for (bool first = true; !stop; first = false) {
                EXPECT_TRUE(UseSession(vi));
                if (first) warm.count_down();
            }
            EXPECT_EQ(QUORDmm_close(vi), VI_SUCCESS);
        });
    }
    warm.wait();
    for (int fork = 0; fork < kForks; ++fork) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) _exit(UseSessionsOfItsOwn() ? 0 : 1);
        EXPECT_EQ(WaitForChild(child, kChildBound), 0)
            << "child " << fork << " failed or did not end within " << kChildBound.count() << " s";
    }
    stop = true;
    for (std::thread& thread : threads) thread.join();
}

// Two threads fork at the same moment, round after round, in a process that has used the driver: each fork keeps
// what it took to itself, so the parent and every child open, use and close sessions of their own afterwards.
TEST_F(ForkTest, ThreadsThatForkAtOnceLeaveTheParentAndEveryChildTheirSessions) {
    const Watchdog watchdog(std::chrono::seconds(120));
    ASSERT_TRUE(UseSessionsOfItsOwn());
    std::barrier together(kForkingThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kForkingThreads; ++t) {
        threads.emplace_back([&] {
            for (int round = 0; round < kRounds; ++round) {
                together.arrive_and_wait();
                const pid_t child = ::fork();
                ASSERT_GE(child, 0);
                if (child == 0) _exit(UseSessionsOfItsOwn() ? 0 : 1);
                EXPECT_EQ(WaitForChild(child, kChildBound), 0)
                    << "child of round " << round << " failed or did not end within " << kChildBound.count() << " s";
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_TRUE(UseSessionsOfItsOwn());
}

}  // namespace

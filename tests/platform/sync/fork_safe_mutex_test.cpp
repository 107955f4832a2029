#include "platform/sync/fork_safe_mutex.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "support/watchdog.h"

namespace {

// Made once and never destroyed, as every such mutex is.
ForkSafeMutex& Mutex() {
    static ForkSafeMutex& mutex = *new ForkSafeMutex();
    return mutex;
}

// Another thread holds the mutex when this one forks: the fork waits until it is given back, so the child, which has
// no such thread, finds it free. The holder lets go a while after it saw the fork begin, whether or not the fork
// waits for it; a fork that did not wait finds it held.
TEST(ForkSafeMutex, AChildFindsItFreeThoughAnotherThreadHeldItAtTheFork) {
    const Watchdog watchdog;
    std::atomic<bool> held{false};
    std::atomic<bool> forking{false};
    std::thread holder([&] {
        Mutex().lock();
        held = true;
        while (!forking) std::this_thread::yield();
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(50);
        while (std::chrono::steady_clock::now() < until) std::this_thread::yield();
        Mutex().unlock();
    });
    while (!held) std::this_thread::yield();
    forking = true;
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const bool free = Mutex().try_lock();
        _exit(free ? 0 : 1);
    }
    holder.join();
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child found the mutex held";
    // The parent has it back as well.
    ASSERT_TRUE(Mutex().try_lock());
    Mutex().unlock();
}

}  // namespace

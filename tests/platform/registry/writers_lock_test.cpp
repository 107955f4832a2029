// The lock that keeps the registry's writers apart, in this process and across processes, at any moment of a write:
// a child made then holds no share of it, and a writer of this process that waits for its turn has no descriptor of
// the lock file, whose close would end the lock of the writer in progress.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdlib>
#include <fstream>
#include <future>
#include <string>
#include <thread>

#include "platform/registry/hive_file.h"
#include "platform/registry/registry_fixture.h"
#include "support/child_exit.h"
#include "support/open_descriptors.h"
#include "support/wait_until.h"
#include "support/watchdog.h"

namespace {

using namespace std::chrono_literals;
using detail::registry::Hive;
using detail::registry::Json;
using detail::registry::UpdateHive;

constexpr auto kBound = 20s;

// Whether the thread sleeps in a system call that waits for a lock: a mutex's futex, or a file lock. Where the system
// does not tell, the thread is taken to wait: the test then checks less, but does not fail for it.
bool WaitsForALock(pid_t thread) {
    std::ifstream call("/proc/self/task/" + std::to_string(thread) + "/syscall");
    std::string first;
    if (!(call >> first)) return true;
    const long number = first == "running" ? -1 : std::atol(first.c_str());
    return number == SYS_futex || number == SYS_fcntl || number == SYS_flock;
}

using WritersLockTest = RegistryTest;

// A child made by the system call itself in the middle of a write, the lock file locked and no fork handler run to
// wait for the write or tidy the child: the parent's next write goes through while the child lives.
TEST_F(WritersLockTest, AChildMadeInsideAWriteHoldsNoShareOfTheLock) {
    const Watchdog watchdog;
    std::array<int, 2> lives{};
    ASSERT_EQ(pipe(lives.data()), 0);
    pid_t child = -1;
    ASSERT_EQ(UpdateHive(Hive::kLocalMachine,
                         [&](Json&) {
                             child = static_cast<pid_t>(syscall(SYS_clone, SIGCHLD, 0, 0, 0, 0));
                             if (child == 0) {
                                 // Lives until the parent closes its end of the pipe.
                                 close(lives[1]);
                                 char end = 0;
                                 _exit(read(lives[0], &end, 1) == 0 ? 0 : 1);
                             }
                             return ERROR_SUCCESS;
                         }),
              ERROR_SUCCESS);
    ASSERT_GT(child, 0);
    close(lives[0]);
    auto parent = std::async(std::launch::async, [] { return Write(HKEY_LOCAL_MACHINE, "K", "parent", "1"); });
    const bool wrote = parent.wait_for(kBound) == std::future_status::ready;
    close(lives[1]);  // ends the child, which lets a write that waits for it through
    EXPECT_TRUE(wrote) << "the parent's write waits for its child";
    EXPECT_EQ(parent.get(), ERROR_SUCCESS);
    EXPECT_EQ(WaitForChild(child, kBound), 0);
    EXPECT_EQ(Text(HKEY_LOCAL_MACHINE, "K", "parent"), "1");
}

// A second writer of the process, started while a write goes on, waits for its turn before it opens the lock file:
// the file has one descriptor in the process until the write in progress ends, and both writes are kept.
TEST_F(WritersLockTest, AWriterWaitingForItsTurnHasNoDescriptorOfTheLockFile) {
    const Watchdog watchdog;
    std::atomic<pid_t> second{0};
    std::thread waiting;
    std::size_t descriptors = 0;
    ASSERT_EQ(UpdateHive(Hive::kLocalMachine,
                         [&](Json&) {
                             waiting = std::thread([&] {
                                 second = gettid();
                                 EXPECT_EQ(Write(HKEY_LOCAL_MACHINE, "K", "second", "1"), ERROR_SUCCESS);
                             });
                             EXPECT_TRUE(WaitUntil([&] { return second != 0 && WaitsForALock(second); }));
                             descriptors = OpenDescriptorsOf(root_.path() / "registry" / "registry.lock").size();
                             return ERROR_SUCCESS;
                         }),
              ERROR_SUCCESS);
    waiting.join();
    EXPECT_EQ(descriptors, 1u) << "a waiting writer opened the lock file";
    EXPECT_EQ(Text(HKEY_LOCAL_MACHINE, "K", "second"), "1");
}

}  // namespace

// The lock that keeps the registry's writers apart, in this process and across processes, at any moment of a write:
// a child made then holds no share of it, no writer's close ends the lock of the writer after it, and a fork never
// waits for a writer that waits for another process. This program's close runs a test's step first when it closes
// the lock file on the thread armed for it, so that a test acts between a writer's last step and that close.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <utility>

#include "platform/registry/hive_file.h"
#include "platform/registry/registry_fixture.h"
#include "support/child_exit.h"
#include "support/held_by_another_process.h"
#include "support/locked_for_another_process.h"
#include "support/wait_until.h"
#include "support/watchdog.h"

namespace {

// The thread whose next close of the lock file runs gBeforeLockClose first.
std::atomic<pid_t> gLockCloseArmed{0};
std::function<void()> gBeforeLockClose;

std::filesystem::path LockFile(const std::filesystem::path& root) {
    return root / "registry" / "registry.lock";
}

bool IsTheLockFile(int fd) {
    struct stat open {};
    struct stat named {};
    const char* root = std::getenv("QUORDMM_SYSTEM_ROOT");
    return root != nullptr && fstat(fd, &open) == 0 && stat(LockFile(root).c_str(), &named) == 0 &&
           open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

}  // namespace

extern "C" int close(int fd) {
    if (gLockCloseArmed.load() == gettid() && IsTheLockFile(fd)) {
        gLockCloseArmed = 0;
        std::exchange(gBeforeLockClose, nullptr)();
    }
    return static_cast<int>(syscall(SYS_close, fd));
}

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

// A second writer of the process, started while a write goes on, waits for its turn, and what it has open of the lock
// file meanwhile takes nothing from the write in progress, whose lock another process still finds; both writes are
// kept.
TEST_F(WritersLockTest, AWriterWaitingForItsTurnLeavesTheWriteInProgressItsLock) {
    const Watchdog watchdog;
    std::atomic<pid_t> second{0};
    std::thread waiting;
    int seen = -1;
    ASSERT_EQ(UpdateHive(Hive::kLocalMachine,
                         [&](Json&) {
                             waiting = std::thread([&] {
                                 second = gettid();
                                 EXPECT_EQ(Write(HKEY_LOCAL_MACHINE, "K", "second", "1"), ERROR_SUCCESS);
                             });
                             EXPECT_TRUE(WaitUntil([&] { return second != 0 && WaitsForALock(second); }));
                             seen = LockedForAnotherProcess(LockFile(root_.path()).c_str());
                             return ERROR_SUCCESS;
                         }),
              ERROR_SUCCESS);
    waiting.join();
    EXPECT_EQ(seen, 1) << "the waiting writer ended the lock of the write in progress";
    EXPECT_EQ(Text(HKEY_LOCAL_MACHINE, "K", "second"), "1");
}

// Another process holds the writers' lock (a writer of another program stopped amid its write): a thread's write
// waits for it, and a fork of the process meanwhile returns all the same; the write goes through once the other
// process lets go.
TEST_F(WritersLockTest, AForkBesideAWriteThatWaitsForAnotherProcessReturns) {
    HeldByAnotherProcess other(LockFile(root_.path()));
    ASSERT_TRUE(other.Holds());
    const Watchdog watchdog;
    std::atomic<pid_t> writer{0};
    auto write = std::async(std::launch::async, [&] {
        writer = gettid();
        return Write(HKEY_LOCAL_MACHINE, "K", "waited", "1");
    });
    ASSERT_TRUE(WaitUntil([&] { return writer != 0 && WaitsForALock(writer); }));
    auto forked = std::async(std::launch::async, [] {
        const pid_t child = fork();
        if (child == 0) _exit(0);
        return child;
    });
    const bool returned = forked.wait_for(kBound) == std::future_status::ready;
    other.LetGo();
    EXPECT_TRUE(returned) << "the fork waited for a write that waits for another process";
    EXPECT_EQ(WaitForChild(forked.get(), kBound), 0);
    EXPECT_EQ(write.get(), ERROR_SUCCESS);
    EXPECT_EQ(Text(HKEY_LOCAL_MACHINE, "K", "waited"), "1");
}

// Two writers of the process, one after the other: the second starts just as the first closes the lock file (here,
// from inside that close) and keeps its lock through its write, after the first ended, as another process sees.
TEST_F(WritersLockTest, TheNextWritersLockOutlivesTheCloseOfTheWriterBefore) {
    const Watchdog watchdog;
    std::atomic<pid_t> second{0};
    std::atomic<bool> secondWrites{false};
    std::atomic<bool> firstEnded{false};
    int seen = -1;
    std::thread next;
    gBeforeLockClose = [&] {
        next = std::thread([&] {
            second = gettid();
            EXPECT_EQ(UpdateHive(Hive::kLocalMachine,
                                 [&](Json&) {
                                     secondWrites = true;
                                     EXPECT_TRUE(WaitUntil([&] { return firstEnded.load(); }));
                                     seen = LockedForAnotherProcess(LockFile(root_.path()).c_str());
                                     return ERROR_SUCCESS;
                                 }),
                      ERROR_SUCCESS);
        });
        EXPECT_TRUE(WaitUntil([&] { return secondWrites || (second != 0 && WaitsForALock(second)); }));
    };
    gLockCloseArmed = gettid();
    EXPECT_EQ(UpdateHive(Hive::kLocalMachine, [](Json&) { return ERROR_SUCCESS; }), ERROR_SUCCESS);
    gLockCloseArmed = 0;
    gBeforeLockClose = nullptr;
    firstEnded = true;
    ASSERT_TRUE(next.joinable()) << "the first writer did not close the lock file";
    next.join();
    EXPECT_EQ(seen, 1) << "the second writer's lock ended with the first writer's close";
}

}  // namespace

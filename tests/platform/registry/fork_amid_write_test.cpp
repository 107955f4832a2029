// A child forked while another thread of its parent writes the registry. The fork waits for the write in progress, and
// the writer goes on freeing what it used and ends as the fork is made, which a child of a program built with this
// compiler's AddressSanitizer may find holding a lock of that allocator for good: the child writes too, so the test
// is a program of its own, which the sanitized build makes without that allocator (quor_add_test_without_asan).
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include "platform/registry/hive_file.h"
#include "platform/registry/registry_fixture.h"
#include "support/child_exit.h"
#include "support/watchdog.h"

namespace {

using HiveFileTest = RegistryTest;

// A child forked while another thread writes, which lives on: it holds no share of the writers' lock, so its
// parent writes while it lives, and its own write, once it makes one, goes through as well.
TEST_F(HiveFileTest, AChildForkedAmidAWriteHoldsNoWritersLock) {
    using namespace std::chrono_literals;
    const Watchdog watchdog;
    std::atomic<bool> writing{false};
    std::atomic<bool> forking{false};
    std::thread writer([&] {
        EXPECT_EQ(detail::registry::UpdateHive(detail::registry::Hive::kLocalMachine,
                                               [&](detail::registry::Json&) {
                                                   writing = true;
                                                   while (!forking) std::this_thread::yield();
                                                   // Long enough for a fork that does not wait to be done.
                                                   std::this_thread::sleep_for(50ms);
                                                   return ERROR_SUCCESS;
                                               }),
                  ERROR_SUCCESS);
    });
    while (!writing) std::this_thread::yield();
    std::array<int, 2> go{};
    ASSERT_EQ(pipe(go.data()), 0);
    forking = true;
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(go[1]);
        char write = 0;
        if (read(go[0], &write, 1) != 1) _exit(2);
        _exit(Write(HKEY_LOCAL_MACHINE, "K", "child", "1") == ERROR_SUCCESS ? 0 : 1);
    }
    close(go[0]);
    writer.join();
    auto parent = std::async(std::launch::async, [] { return Write(HKEY_LOCAL_MACHINE, "K", "parent", "1"); });
    const bool parentWrote = parent.wait_for(20s) == std::future_status::ready;
    EXPECT_TRUE(parentWrote) << "the parent's write waits for its child";
    if (parentWrote) {
        EXPECT_EQ(parent.get(), ERROR_SUCCESS);
        ASSERT_EQ(::write(go[1], "w", 1), 1);
        EXPECT_EQ(WaitForChild(child, 20s), 0) << "the child's own write did not go through";
        EXPECT_EQ(Text(HKEY_LOCAL_MACHINE, "K", "child"), "1");
    } else {
        WaitForChild(child, 0s);  // killed, which lets the parent's write go through
    }
    close(go[1]);
}

}  // namespace

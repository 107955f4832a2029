// A handle table on systems that refuse the pages of its handles, or cannot hand a child of fork those pages wiped (a
// kernel before 4.14). This program's own mmap and madvise stand in for the system's, and fail as such a system does
// while a test asks them to.
#include <errno.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <new>
#include <vector>

#include "platform/sync/handle_table.h"
#include "support/child_exit.h"

namespace {

constexpr std::size_t kPagesBytes = std::size_t{1} << 22;  // the 1,048,576 handles of a table

std::atomic<bool> gPagesRefused{false};
std::atomic<bool> gWipeRefused{false};

// The system fails as described while it lives.
class Failing {
public:
    explicit Failing(std::atomic<bool>& failure) : failure_(failure) { failure_ = true; }
    ~Failing() { failure_ = false; }
    Failing(const Failing&) = delete;
    Failing& operator=(const Failing&) = delete;

private:
    std::atomic<bool>& failure_;
};

}  // namespace

extern "C" void* mmap(void* address, size_t length, int protection, int flags, int fd, off_t offset) noexcept {
    if (gPagesRefused && length == kPagesBytes) {
        errno = ENOMEM;
        return MAP_FAILED;
    }
    return reinterpret_cast<void*>(syscall(SYS_mmap, address, length, protection, flags, fd, offset));
}

extern "C" int madvise(void* address, size_t length, int advice) noexcept {
    if (gWipeRefused && advice == MADV_WIPEONFORK) {
        errno = EINVAL;
        return -1;
    }
    return static_cast<int>(syscall(SYS_madvise, address, length, advice));
}

namespace {

struct Probe {
    int value = 0;
    void Retire() noexcept {}
};

// A table is made while the library loads: a system that refuses its pages then fails the first handle instead, and
// a later one gets them.
TEST(HandlePages, RefusedPagesFailTheFirstHandleNotTheTable) {
    HandleTable<Probe>* table = nullptr;
    {
        const Failing refused(gPagesRefused);
        ASSERT_NO_THROW(table = new HandleTable<Probe>());  // a table's slots live as long as the process
        EXPECT_THROW(static_cast<void>(table->Add([](Probe&) {})), std::bad_alloc);
    }
    const uint32_t handle = table->Add([](Probe& probe) { probe.value = 1; });
    ASSERT_NE(handle, 0u);
    EXPECT_EQ(table->Find(handle)->value, 1);
}

HandleTable<Probe>* gTableOfTheProgramsHandler = nullptr;
uint32_t gHandleOfTheProgramsHandler = 0;
bool gFoundByTheProgramsHandler = false;

// A child fork handler of the program's own, which looks for a handle of the parent's.
void LookForTheParentsHandle() {
    if (gTableOfTheProgramsHandler != nullptr) {
        gFoundByTheProgramsHandler = static_cast<bool>(gTableOfTheProgramsHandler->Find(gHandleOfTheProgramsHandler));
    }
}

// Where the kernel cannot wipe the pages, the child handler that does is registered while the library loads, before
// the child handlers that the program registers afterwards (here, before the first table whose pages cannot be
// wiped: the first of this program), which run after it and find none of the parent's handles.
TEST(HandlePages, AProgramsChildHandlerRegisteredAfterLoadingFindsNoneOfTheParentsHandles) {
    ASSERT_EQ(pthread_atfork(nullptr, nullptr, &LookForTheParentsHandle), 0);
    {
        const Failing cannotWipe(gWipeRefused);
        gTableOfTheProgramsHandler = new HandleTable<Probe>();
        gHandleOfTheProgramsHandler = gTableOfTheProgramsHandler->Add([](Probe& probe) { probe.value = 1; });
    }
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) _exit(gFoundByTheProgramsHandler ? 1 : 0);
    gTableOfTheProgramsHandler = nullptr;
    EXPECT_EQ(WaitForChild(child, std::chrono::seconds(20)), 0) << "the program's child handler found the handle";
}

// Where the kernel cannot wipe the pages, the child's fork handler does: the child finds none of the parent's
// handles, over more than one page of them, and gives out handles of its own; the parent keeps its own.
TEST(HandlePages, AChildFindsNoneOfItsParentsHandlesWhereTheKernelCannotWipeThem) {
    constexpr int kHandles = 1280;  // five whole blocks of slots, over more than one page of handles (1,024 a page)
    std::vector<uint32_t> parents;
    HandleTable<Probe>* made = nullptr;
    {
        const Failing cannotWipe(gWipeRefused);
        made = new HandleTable<Probe>();
        for (int i = 0; i < kHandles; ++i) parents.push_back(made->Add([i](Probe& probe) { probe.value = i; }));
    }
    HandleTable<Probe>& table = *made;
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        int found = 0;
        for (const uint32_t handle : parents) found += table.Find(handle) || table.Remove(handle) ? 1 : 0;
        const uint32_t own = table.Add([](Probe& probe) { probe.value = -1; });
        const auto hold = table.Find(own);
        _exit(found == 0 && hold && hold->value == -1 ? 0 : 1);
    }
    EXPECT_EQ(WaitForChild(child, std::chrono::seconds(20)), 0) << "the child found a handle of its parent's";
    for (int i = 0; i < kHandles; ++i) {
        const auto hold = table.Find(parents[i]);
        ASSERT_TRUE(hold) << i;
        EXPECT_EQ(hold->value, i);
    }
}

}  // namespace

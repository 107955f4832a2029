#include "platform/sync/read_section.h"

#include <linux/membarrier.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

namespace {

long Membarrier(int command) {
    return syscall(SYS_membarrier, command, 0, 0);
}

// Whether the writer's barrier can be a membarrier, which runs a full fence on every running thread of the
// process; then a reader's own fence can be a compiler barrier.
bool RegisterSystemBarrier() {
    const long commands = Membarrier(MEMBARRIER_CMD_QUERY);
    return commands > 0 && (commands & MEMBARRIER_CMD_PRIVATE_EXPEDITED) != 0 &&
           Membarrier(MEMBARRIER_CMD_REGISTER_PRIVATE_EXPEDITED) == 0;
}

// The readers that writers wait for. A thread's reader is listed from its first section until the thread ends;
// a section begun after that (in another object's thread-exit cleanup) is not listed and holds the list's lock
// instead, which a writer takes too.
std::recursive_mutex& ListLock() {
    static std::recursive_mutex lock;
    return lock;
}
std::vector<ReadSection::Reader*>& Readers() {
    static std::vector<ReadSection::Reader*> readers;
    return readers;
}

// Lists its thread's reader for the thread's life.
struct Listing {
    explicit Listing(ReadSection::Reader& reader) : reader_(reader) {
        std::lock_guard lock(ListLock());
        Readers().push_back(&reader_);
        reader_.listed = true;
    }
    ~Listing() {
        std::lock_guard lock(ListLock());
        std::erase(Readers(), &reader_);
        reader_.listed = false;
    }
    Listing(const Listing&) = delete;
    Listing& operator=(const Listing&) = delete;

private:
    ReadSection::Reader& reader_;
};

}  // namespace

constinit thread_local ReadSection::Reader ReadSection::tReader;
constinit std::atomic<bool> ReadSection::sSystemBarrier{false};

void ReadSection::EnterUnlisted() noexcept {
    {
        // Decided under the list's lock, before the first reader is listed: no section runs before it.
        std::lock_guard lock(ListLock());
        static const bool registered = [] {
            const bool available = RegisterSystemBarrier();
            sSystemBarrier.store(available, std::memory_order_relaxed);
            return available;
        }();
        static_cast<void>(registered);
    }
    try {
        thread_local Listing listing(tReader);
    } catch (...) {
    }
    if (tReader.listed) {
        Enter();
        return;
    }
    // Once this thread's listing has ended, or where it could not be made.
    ListLock().lock();
}

void ReadSection::LeaveUnlisted() noexcept {
    ListLock().unlock();
}

void ReadSection::WaitForSectionsInProgress() {
    // Under the lock, so that every listed reader's choice of fence is known here.
    std::lock_guard lock(ListLock());
    if (sSystemBarrier.load(std::memory_order_relaxed)) {
        // A child of fork is not registered with the kernel as its parent was.
        if (Membarrier(MEMBARRIER_CMD_PRIVATE_EXPEDITED) != 0 &&
            (errno != EPERM || Membarrier(MEMBARRIER_CMD_REGISTER_PRIVATE_EXPEDITED) != 0 ||
             Membarrier(MEMBARRIER_CMD_PRIVATE_EXPEDITED) != 0)) {
            std::atomic_thread_fence(std::memory_order_seq_cst);
        }
    } else {
        std::atomic_thread_fence(std::memory_order_seq_cst);
    }
    for (const Reader* reader : Readers()) {
        if (reader == &tReader) continue;
        // Its sections that began before the barrier have ended once its depth is zero or its outermost section
        // has ended since.
        const uint64_t seen = reader->state.load(std::memory_order_acquire);
        const auto inProgress = [&] {
            const uint64_t now = reader->state.load(std::memory_order_acquire);
            return (now & kDepth) != 0 && (now & ~kDepth) == (seen & ~kDepth);
        };
        // Sections are short: yield a few times, then sleep in short steps.
        for (int tries = 0; inProgress(); ++tries) {
            if (tries < 64) {
                std::this_thread::yield();
            } else {
                std::this_thread::sleep_for(std::chrono::microseconds(50));
            }
        }
    }
}

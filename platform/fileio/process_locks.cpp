#include "platform/fileio/process_locks.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <mutex>
#include <new>
#include <vector>

#include "platform/sync/blocking_section.h"
#include "platform/sync/fork_safe_mutex.h"
#include "platform/sync/made_at_load.h"

namespace {

struct HeldLock {
    int fd;
    pid_t owner;  // the process that took it
};

// The descriptors that hold a lock. Taking a lock and noting it, and closing a descriptor and forgetting it, are
// each one step under the mutex, which a fork waits for: a child finds every descriptor that holds a lock here.
struct HeldLocks {
    ForkSafeMutex mutex;
    std::vector<HeldLock> held;
};

void GiveBackTheParents();

// Never destroyed, as the fork handlers keep reading it.
HeldLocks& Locks() {
    static HeldLocks& locks = *[] {
        auto* made = new HeldLocks();
        static_cast<void>(pthread_atfork(nullptr, nullptr, &GiveBackTheParents));
        return made;
    }();
    return locks;
}
const MadeAtLoad kLocksMade(Locks);

// In a child: each descriptor through which its parent held a lock comes to stand for the null device instead, so
// the child keeps no share of the parent's open file, while the number stays taken for whatever of the parent's
// objects still names it. A child of the child has taken its own locks, which stay. Only calls that a child of a
// threaded process may make.
void GiveBackTheParents() {
    // A cancellation the forking thread had pending must not unwind through fork.
    const BlockingSection blocking;
    HeldLocks& locks = Locks();
    const std::lock_guard lock(locks.mutex);
    const pid_t self = getpid();
    const int nothing = open("/dev/null", O_RDWR | O_CLOEXEC);
    std::erase_if(locks.held, [&](const HeldLock& held) {
        if (held.owner == self) return false;
        if (nothing < 0 || dup3(nothing, held.fd, O_CLOEXEC) < 0) close(held.fd);
        return true;
    });
    if (nothing >= 0) close(nothing);
}

}  // namespace

namespace detail {

bool LockForThisProcess(int fd) {
    HeldLocks& locks = Locks();
    const std::lock_guard lock(locks.mutex);
    try {
        locks.held.reserve(locks.held.size() + 1);
    } catch (const std::bad_alloc&) {
        errno = ENOMEM;
        return false;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) return false;
    locks.held.push_back({fd, getpid()});
    return true;
}

int CloseLockedOrNot(int fd) {
    HeldLocks& locks = Locks();
    const std::lock_guard lock(locks.mutex);
    std::erase_if(locks.held, [fd](const HeldLock& held) { return held.fd == fd; });
    return close(fd);
}

}  // namespace detail

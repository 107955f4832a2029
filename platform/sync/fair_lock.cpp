#include "platform/sync/fair_lock.h"

bool FairLock::Lock() {
    if (closed_.load(std::memory_order_acquire)) return false;
    const std::thread::id self = std::this_thread::get_id();
    // Only this thread ever stores its own id, and it clears it before it lets go.
    if (owner_.load(std::memory_order_relaxed) == self) {
        ++depth_;
        return true;
    }
    const std::uint32_t ticket = nextTicket_.fetch_add(1, std::memory_order_relaxed);
    for (std::uint32_t now = serving_.load(std::memory_order_acquire); now != ticket;
         now = serving_.load(std::memory_order_acquire)) {
        if (closed_.load(std::memory_order_acquire)) return false;
        serving_.wait(now, std::memory_order_acquire);
    }
    if (closed_.load(std::memory_order_acquire)) return false;
    owner_.store(self, std::memory_order_relaxed);
    depth_ = 1;
    return true;
}

bool FairLock::Unlock() {
    if (closed_.load(std::memory_order_acquire)) return false;
    if (owner_.load(std::memory_order_relaxed) != std::this_thread::get_id()) return false;
    if (--depth_ > 0) return true;
    owner_.store(std::thread::id(), std::memory_order_relaxed);
    serving_.fetch_add(1, std::memory_order_release);
    serving_.notify_all();  // every waiter looks at the new ticket; only its drawer goes on
    return true;
}

void FairLock::Close() {
    closed_.store(true, std::memory_order_release);
    owner_.store(std::thread::id(), std::memory_order_relaxed);
    // A new ticket wakes every waiter, to find the lock closed.
    serving_.fetch_add(1, std::memory_order_release);
    serving_.notify_all();
}

std::size_t FairLock::Waiting() const {
    if (closed_.load(std::memory_order_acquire)) return 0;
    const bool held = owner_.load(std::memory_order_relaxed) != std::thread::id();
    // The ticket served first: tickets are drawn before they are served, so the difference cannot go below 0.
    const std::uint32_t served = serving_.load(std::memory_order_acquire);
    const std::uint32_t drawn = nextTicket_.load(std::memory_order_acquire) - served;
    return drawn > 0 && held ? drawn - 1 : drawn;
}

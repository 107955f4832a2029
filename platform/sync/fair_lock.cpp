#include "platform/sync/fair_lock.h"

bool FairLock::Lock() {
    std::unique_lock lock(mutex_);
    if (closed_) return false;
    const std::thread::id self = std::this_thread::get_id();
    if (depth_ > 0 && owner_ == self) {
        ++depth_;
        return true;
    }
    const std::uint64_t ticket = nextTicket_++;
    turn_.wait(lock, [&] { return closed_ || serving_ == ticket; });
    if (closed_) return false;
    owner_ = self;
    depth_ = 1;
    return true;
}

bool FairLock::Unlock() {
    std::lock_guard lock(mutex_);
    if (closed_ || depth_ == 0 || owner_ != std::this_thread::get_id()) return false;
    if (--depth_ > 0) return true;
    owner_ = std::thread::id();
    ++serving_;
    // Every waiter wakes and checks its ticket; only the next one goes on.
    if (nextTicket_ != serving_) turn_.notify_all();
    return true;
}

void FairLock::Close() {
    std::lock_guard lock(mutex_);
    closed_ = true;
    depth_ = 0;
    owner_ = std::thread::id();
    turn_.notify_all();
}

std::size_t FairLock::Waiting() const {
    std::lock_guard lock(mutex_);
    if (closed_) return 0;
    return static_cast<std::size_t>(nextTicket_ - serving_) - (depth_ > 0 ? 1 : 0);
}

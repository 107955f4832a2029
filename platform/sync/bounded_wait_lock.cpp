#include "platform/sync/bounded_wait_lock.h"

#include <chrono>
#include <condition_variable>

#include "platform/clock/clock.h"
#include "platform/sync/blocking_section.h"

namespace {

// The lock word, from the lowest bit: held, closed, the first in line told to retry (it tries again by itself, so
// releases need not wake it, but each reads the clock for it), the hold a series' (seriesSince_ tells when it
// began), the number of threads in line.
constexpr uint32_t kHeld = 1;
constexpr uint32_t kClosed = 2;
constexpr uint32_t kRetrying = 4;
constexpr uint32_t kSeries = 8;
constexpr uint32_t kOneWaiter = 16;

// The calling thread's number: unlike its thread id, which the system gives to a new thread once this one has
// ended, no other thread of the process ever gets it. Plain thread storage, with nothing to destroy, so it serves
// a thread's last moments too; initial-exec, as it is read at every lock and unlock.
uint64_t ThisThread() {
    constinit thread_local __attribute__((tls_model("initial-exec"))) uint64_t tNumber = 0;
    if (tNumber == 0) [[unlikely]] {
        constinit static std::atomic<uint64_t> sLast{0};
        tNumber = sLast.fetch_add(1, std::memory_order_relaxed) + 1;
    }
    return tNumber;
}

// How long the first in line sleeps between tries once it has been told to retry. Releases do not wake it again
// (that would cost each of them a system call), so this is how late it may see a lock given back for good. It
// starts short, as the call that took the lock from it may be short, and doubles up to the longest; a lock still
// held after that is held by a long call, and the waiter sleeps until a release wakes it.
constexpr std::chrono::microseconds kShortestPoll{20};
constexpr std::chrono::microseconds kLongestPoll{160};

// What a release or Close tells a waiter; a waiter only leaves on kGranted or kRefused.
enum class Signal {
    kAsleep,   // nothing yet: sleep until told
    kRetry,    // the lock was given back: take it whenever it is free
    kGranted,  // the lock was handed over: it is held for this waiter
    kRefused,  // the lock was closed
};

// Whether a release hands the lock to the first in line, which asked at `firstAsked`: once it has waited the bound,
// or once the hold that ends has lasted it (`heldSince`, 0 when unknown), so that a thread that asked late in a long
// hold does not wait through the holder's next one too.
bool HandOverDue(int64_t now, int64_t firstAsked, int64_t heldSince) {
    const int64_t bound = BoundedWaitLock::kHandOverAfter;
    return now - firstAsked >= bound || (heldSince != 0 && now - heldSince >= bound);
}

}  // namespace

// A thread in line, on its own stack. Linked, unlinked, signalled and woken only under line_, and a waiter leaves
// under line_, so no release or Close touches a waiter that has left.
struct BoundedWaitLock::Waiter {
    explicit Waiter(int64_t asked) : since(asked) {}

    int64_t since;
    Waiter* next = nullptr;
    Signal signal = Signal::kAsleep;
    std::condition_variable wake;
};

void BoundedWaitLock::Own(uint64_t self) {
    owner_.store(self, std::memory_order_relaxed);
    depth_ = 1;
    ForgetBlockedSince();
}

void BoundedWaitLock::PopFirst() {
    first_ = first_->next;
    if (first_ == nullptr) {
        last_ = nullptr;
    } else {
        firstSince_.store(first_->since, std::memory_order_relaxed);
    }
}

bool BoundedWaitLock::Lock() {
    const uint64_t self = ThisThread();
    // Only this thread ever stores its own id, and it clears it before it lets go.
    if (owner_.load(std::memory_order_relaxed) == self) {
        if ((word_.load(std::memory_order_relaxed) & kClosed) != 0) return false;
        ++depth_;
        return true;
    }
    uint32_t word = 0;
    if (word_.compare_exchange_strong(word, kHeld, std::memory_order_acquire, std::memory_order_relaxed)) {
        Own(self);
        return true;
    }
    // Free while the first in line is told to retry: take it as it may.
    if ((word & (kHeld | kClosed)) == 0 &&
        word_.compare_exchange_strong(word, word | kHeld, std::memory_order_acquire, std::memory_order_relaxed)) {
        Own(self);
        return true;
    }
    return LockSlowly(self);
}

bool BoundedWaitLock::LockSlowly(uint64_t self) {
    // The wait may be long, and a cancellation that ended it would leave this thread in line.
    const BlockingSection blocking;
    std::unique_lock guard(line_);
    // The wait starts before the count shows it (released below), so whoever sees this thread waiting sees it age.
    Waiter me{PerformanceCounterNow()};
    // Joining the line and finding the lock held are one step, so the holder's release sees this thread in line.
    uint32_t word = word_.load(std::memory_order_relaxed);
    for (;;) {
        if ((word & kClosed) != 0) return false;
        if ((word & kHeld) == 0) {
            if (word_.compare_exchange_weak(word, word | kHeld, std::memory_order_acquire, std::memory_order_relaxed)) {
                Own(self);
                return true;
            }
        } else if (word_.compare_exchange_weak(word, word + kOneWaiter, std::memory_order_release,
                                               std::memory_order_relaxed)) {
            break;
        }
    }
    if (last_ == nullptr) {
        first_ = &me;
        firstSince_.store(me.since, std::memory_order_relaxed);
    } else {
        last_->next = &me;
    }
    last_ = &me;
    std::chrono::microseconds poll = kShortestPoll;
    for (;;) {
        switch (me.signal) {
            case Signal::kGranted:
                if ((word_.load(std::memory_order_relaxed) & kClosed) != 0) return false;
                Own(self);
                return true;
            case Signal::kRefused:
                return false;
            case Signal::kRetry:
                if (TakeAsFirst()) {
                    Own(self);
                    return true;
                }
                if (poll > kLongestPoll) {
                    // Held through the longest poll: a long call (a reading, a self test). Releases wake this thread
                    // again from now on, so it does not poll for the length of that call; one given back before
                    // they could see it asleep is taken here.
                    word_.fetch_and(~kRetrying, std::memory_order_relaxed);
                    if (TakeAsFirst()) {
                        Own(self);
                        return true;
                    }
                    me.signal = Signal::kAsleep;
                    poll = kShortestPoll;
                    break;
                }
                me.wake.wait_for(guard, poll);
                poll *= 2;
                break;
            case Signal::kAsleep:
                me.wake.wait(guard);
                break;
        }
    }
}

bool BoundedWaitLock::TakeAsFirst() {
    uint32_t word = word_.load(std::memory_order_relaxed);
    while ((word & (kHeld | kClosed)) == 0) {
        const uint32_t taken = ((word | kHeld) & ~kRetrying) - kOneWaiter;
        if (word_.compare_exchange_weak(word, taken, std::memory_order_acquire, std::memory_order_relaxed)) {
            PopFirst();
            return true;
        }
    }
    return false;
}

bool BoundedWaitLock::LockForSeries() {
    if (!Lock()) return false;
    if (depth_ == 1) {
        seriesSince_ = PerformanceCounterNow();
        word_.fetch_or(kSeries, std::memory_order_relaxed);
    }
    return true;
}

bool BoundedWaitLock::Unlock() {
    uint32_t word = word_.load(std::memory_order_relaxed);
    if (owner_.load(std::memory_order_relaxed) != ThisThread() || (word & kClosed) != 0) return false;
    if (--depth_ > 0) return true;
    owner_.store(0, std::memory_order_relaxed);
    if (word == kHeld && word_.compare_exchange_strong(word, 0, std::memory_order_release, std::memory_order_relaxed)) {
        return true;
    }
    return Release(word);
}

bool BoundedWaitLock::Release(uint32_t word) {
    // A series' start is known; any other hold has lasted at least since this thread first blocked after its latest
    // take (blocking_section.h), and a hold that never blocked is taken for a short one.
    const int64_t heldSince = (word & kSeries) != 0 ? seriesSince_ : BlockedSinceLatestTake();
    while ((word & ~kSeries) == kHeld) {
        if (word_.compare_exchange_weak(word, 0, std::memory_order_release, std::memory_order_relaxed)) return true;
    }
    // The first in line tries again by itself: giving the lock back is enough while it has waited less than the
    // bound and the hold that ends lasted less. Past either, this release hands the lock over, whether or not that
    // thread runs now to see the lock free. Nobody leaves the line while this thread holds the lock, so firstSince_
    // stands.
    bool withinTheBound = false;
    while ((word & (kRetrying | kClosed)) == kRetrying) {
        if (!withinTheBound) {
            if (HandOverDue(PerformanceCounterNow(), firstSince_.load(std::memory_order_relaxed), heldSince)) break;
            withinTheBound = true;
        }
        if (word_.compare_exchange_weak(word, (word - kHeld) & ~kSeries, std::memory_order_release,
                                        std::memory_order_relaxed)) {
            return true;
        }
    }
    return UnlockSlowly(heldSince);
}

bool BoundedWaitLock::UnlockSlowly(int64_t heldSince) {
    std::lock_guard guard(line_);
    // Only Close changes the word while this thread holds the lock and line_.
    if ((word_.load(std::memory_order_relaxed) & kClosed) != 0) return false;
    Waiter* const first = first_;
    // Nobody leaves the line while this thread holds the lock, so the line is not empty.
    if (HandOverDue(PerformanceCounterNow(), first->since, heldSince)) {
        word_.fetch_and(~(kRetrying | kSeries), std::memory_order_relaxed);
        word_.fetch_sub(kOneWaiter, std::memory_order_relaxed);
        PopFirst();
        first->signal = Signal::kGranted;
        first->wake.notify_one();
        return true;
    }
    // Asleep unless the clock went back since the release that sent it here.
    if (first->signal == Signal::kAsleep) {
        word_.fetch_or(kRetrying, std::memory_order_relaxed);
        first->signal = Signal::kRetry;
        first->wake.notify_one();
    }
    word_.fetch_and(~(kHeld | kSeries), std::memory_order_release);
    return true;
}

void BoundedWaitLock::Close() {
    word_.fetch_or(kClosed, std::memory_order_relaxed);
    owner_.store(0, std::memory_order_relaxed);
    std::lock_guard guard(line_);
    for (Waiter* waiter = first_; waiter != nullptr;) {
        Waiter* const next = waiter->next;
        waiter->signal = Signal::kRefused;
        waiter->wake.notify_one();
        waiter = next;
    }
    first_ = nullptr;
    last_ = nullptr;
}

void BoundedWaitLock::Reopen() {
    owner_.store(0, std::memory_order_relaxed);
    depth_ = 0;
    word_.store(0, std::memory_order_release);
}

std::size_t BoundedWaitLock::Waiting() const {
    const uint32_t word = word_.load(std::memory_order_acquire);
    return (word & kClosed) != 0 ? 0 : word / kOneWaiter;
}

// A recursive lock that bounds how long a thread waits, without a hand-over at every release. A thread that gives
// the lock back may take it again at once, as may any thread that asks while it is free, so a caller that loops
// keeps running instead of waiting for a sleeping thread to be woken and scheduled. Threads that have to wait line
// up in the order they asked. Once the first of them has waited kHandOverAfter, releases hand the lock to it
// directly, and on down the line while the first in line has waited that long: a waiting thread runs after at
// most the call in progress plus that bound. So does a release that ends a hold known to have lasted the bound
// (a series taken with LockForSeries, or a hold that blocked, platform/sync/blocking_section.h), however briefly
// the first in line has waited: a thread that asks late in a long hold gets the lock at its end, not after the
// holder's next one. The releasing thread reads the clock for the waiter, so the bound holds whether or not the
// waiter gets the processor meanwhile; a holder that asks again after handing over waits its turn. The holder may
// take it again without waiting (a call that calls its own object); it passes on once every hold is given back. A
// holder is a thread, known by a number that no other thread of the process ever gets, so a thread that ends
// holding the lock passes it to no later thread. Uncontended, taking and giving it back is one atomic
// read-modify-write each; a release that passes a waiter within the bound adds a reading of the performance
// counter; waiters sleep, and their cancellation waits until they hold the lock or are refused.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>

class BoundedWaitLock {
public:
    // How long the first waiter may be passed over, in ticks of the performance counter (nanoseconds; a test
    // holds the counter to hold every waiter's age, platform/clock/testing.h).
    static constexpr int64_t kHandOverAfter = 1'000'000;

    BoundedWaitLock() = default;
    BoundedWaitLock(const BoundedWaitLock&) = delete;
    BoundedWaitLock& operator=(const BoundedWaitLock&) = delete;

    // Waits for the calling thread's turn; false when the lock is closed before or while the thread waits.
    [[nodiscard]] bool Lock();
    // Lock for a series of calls that the holder keeps together, however long: a hold that this takes anew (not one
    // within another hold of the thread) counts from now, so its release hands over to the first in line once it
    // has lasted the bound. Reads the clock.
    [[nodiscard]] bool LockForSeries();
    // Gives back one hold of the calling thread; false when it holds none.
    [[nodiscard]] bool Unlock();
    // Refuses every thread, those waiting now and those that ask later; the holder's holds end with it.
    void Close();
    // A closed lock made new, free and open, for a new owner of the memory it lives in. Only once no thread is
    // inside any of its calls any more.
    void Reopen();
    // The threads lined up for the lock: those that asked and do not hold it yet.
    [[nodiscard]] std::size_t Waiting() const;

private:
    struct Waiter;

    void Own(uint64_t self);
    void PopFirst();
    bool TakeAsFirst();
    bool LockSlowly(uint64_t self);
    bool Release(uint32_t word);
    bool UnlockSlowly(int64_t heldSince);

    // Flags (held, closed, the first in line's retrying, a series' hold) and the number of threads in line. Taking the
    // lock sets the held flag with acquire order, giving it back clears it with release order; a hand-over keeps it set
    // and passes the order on through line_.
    std::atomic<uint32_t> word_{0};
    std::atomic<uint64_t> owner_{0};  // the holding thread's number, 0 for none
    unsigned depth_ = 0;              // the owner's holds; only the owner touches it
    int64_t seriesSince_ = 0;         // when a series' hold began; only its owner touches it

    // Guards the line and every waiter's signal. Only threads that wait, and releases that wake or hand over to
    // one, take it.
    std::mutex line_;
    Waiter* first_ = nullptr;
    Waiter* last_ = nullptr;
    // When the first in line asked: written under line_, read by releases that do not take line_.
    std::atomic<int64_t> firstSince_{0};
};

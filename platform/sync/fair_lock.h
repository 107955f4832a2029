// A recursive lock that hands over in arrival order. Each thread that asks draws a ticket, and when the holder
// lets go the lock passes to the next ticket: a thread that waits is served before every thread that asks later,
// the holder's own next call included, so a caller that loops cannot keep the others out. The holder may take it
// again without waiting (a call that calls its own object); it passes on once every hold is given back.
// Uncontended, taking and giving it back is one atomic operation each.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <thread>

class FairLock {
public:
    // Waits for the calling thread's turn; false when the lock is closed before or while the thread waits.
    [[nodiscard]] bool Lock();
    // Gives back one hold of the calling thread; false when it holds none.
    [[nodiscard]] bool Unlock();
    // Refuses every thread, those waiting now and those that ask later; the holder's holds end with it.
    void Close();
    // The threads that drew a ticket and do not hold the lock yet.
    [[nodiscard]] std::size_t Waiting() const;

private:
    std::atomic<std::uint32_t> nextTicket_{0};  // the ticket the next thread to ask draws
    std::atomic<std::uint32_t> serving_{0};     // the ticket that holds the lock, or may take it now
    std::atomic<std::thread::id> owner_{};
    unsigned depth_ = 0;  // the owner's holds; only the owner touches it
    std::atomic<bool> closed_{false};
};

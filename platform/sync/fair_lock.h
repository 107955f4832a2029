// A recursive lock that hands over in arrival order. A thread that must wait draws a ticket, and when the holder
// lets go the lock passes to the lowest ticket: a thread that waits is served before every thread that asks
// later, the holder's own next call included, so a caller that loops cannot keep the others out. The holder may
// take it again without waiting (a call that calls its own object); it passes on once every hold is given back.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <thread>

class FairLock {
public:
    // Waits for the calling thread's turn; false when the lock is closed before or while the thread waits.
    [[nodiscard]] bool Lock();
    // Gives back one hold of the calling thread; false when it holds none.
    [[nodiscard]] bool Unlock();
    // Ends every hold and refuses every thread, those waiting now and those that ask later.
    void Close();
    // The threads that drew a ticket and do not hold the lock yet.
    [[nodiscard]] std::size_t Waiting() const;

private:
    mutable std::mutex mutex_;
    std::condition_variable turn_;
    std::uint64_t nextTicket_ = 0;  // the ticket the next thread to ask draws
    std::uint64_t serving_ = 0;     // the ticket that holds the lock, or may take it now
    std::thread::id owner_;
    unsigned depth_ = 0;
    bool closed_ = false;
};

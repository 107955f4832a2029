#include "platform/sync/fair_lock.h"

#include <gtest/gtest.h>

#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "support/wait_until.h"

namespace {

// The order in which threads got the lock, each named once it holds it.
class Turns {
public:
    void Took(std::string name) {
        std::lock_guard lock(mutex_);
        names_.push_back(std::move(name));
    }
    std::vector<std::string> Names() {
        std::lock_guard lock(mutex_);
        return names_;
    }

private:
    std::mutex mutex_;
    std::vector<std::string> names_;
};

// Three threads queue one after the other behind the holder, which lets go and at once asks again: each gets
// the lock in the order it asked, and the holder only after all of them.
TEST(FairLock, HandsOverInTheOrderThreadsAskedTheHoldersNextTurnLast) {
    FairLock lock;
    Turns turns;
    ASSERT_TRUE(lock.Lock());
    std::vector<std::thread> waiters;
    for (const char* name : {"first", "second", "third"}) {
        waiters.emplace_back([&lock, &turns, name] {
            EXPECT_TRUE(lock.Lock());
            turns.Took(name);
            EXPECT_TRUE(lock.Unlock());
        });
        const std::size_t queued = waiters.size();
        ASSERT_TRUE(WaitUntil([&] { return lock.Waiting() == queued; })) << name << " never queued";
    }
    ASSERT_TRUE(lock.Unlock());
    ASSERT_TRUE(lock.Lock());
    turns.Took("holder");
    ASSERT_TRUE(lock.Unlock());
    for (std::thread& waiter : waiters) waiter.join();
    EXPECT_EQ(turns.Names(), (std::vector<std::string>{"first", "second", "third", "holder"}));
    EXPECT_EQ(lock.Waiting(), 0u);
}

// The holder takes it again without waiting, and it passes on only when every hold is given back; only the
// holder gives a hold back.
TEST(FairLock, IsRecursiveAndOnlyItsHolderUnlocksIt) {
    FairLock lock;
    ASSERT_TRUE(lock.Lock());
    ASSERT_TRUE(lock.Lock());
    EXPECT_FALSE(std::async(std::launch::async, [&lock] { return lock.Unlock(); }).get());
    auto other = std::async(std::launch::async, [&lock] {
        const bool locked = lock.Lock();
        return locked && lock.Unlock();
    });
    ASSERT_TRUE(WaitUntil([&] { return lock.Waiting() == 1; }));
    ASSERT_TRUE(lock.Unlock());
    EXPECT_EQ(lock.Waiting(), 1u) << "one hold is left";
    ASSERT_TRUE(lock.Unlock());
    EXPECT_TRUE(other.get());
    EXPECT_FALSE(lock.Unlock()) << "no hold is left";
}

// Closing ends the holder's holds and refuses the threads waiting and those that ask later.
TEST(FairLock, ClosingRefusesWaitingAndLaterThreads) {
    FairLock lock;
    ASSERT_TRUE(lock.Lock());
    auto waiting = std::async(std::launch::async, [&lock] { return lock.Lock(); });
    ASSERT_TRUE(WaitUntil([&] { return lock.Waiting() == 1; }));
    lock.Close();
    EXPECT_FALSE(waiting.get());
    EXPECT_FALSE(lock.Unlock());
    EXPECT_FALSE(lock.Lock());
    EXPECT_EQ(lock.Waiting(), 0u);
}

}  // namespace

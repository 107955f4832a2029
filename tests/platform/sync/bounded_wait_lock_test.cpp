#include "platform/sync/bounded_wait_lock.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <future>
#include <iterator>
#include <latch>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "platform/sync/blocking_section.h"
#include "support/held_lock_clock.h"
#include "support/wait_until.h"
#include "support/watchdog.h"

namespace {

using namespace std::chrono_literals;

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

class BoundedWaitLockTest : public testing::Test {
protected:
    Watchdog watchdog_;
    HeldLockClock clock_;
};

// Three threads line up one after the other behind the holder; once they have waited the bound, the holder lets
// go and at once asks again: each gets the lock in the order it asked, and the holder only after all of them.
TEST_F(BoundedWaitLockTest, OnceTheFirstInLineHasWaitedTheBoundItHandsOverInTheOrderThreadsAsked) {
    BoundedWaitLock lock;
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
        ASSERT_TRUE(WaitUntil([&] { return lock.Waiting() == queued; })) << name << " never lined up";
    }
    clock_.PassTheBound();
    ASSERT_TRUE(lock.Unlock());
    ASSERT_TRUE(lock.Lock());
    turns.Took("holder");
    ASSERT_TRUE(lock.Unlock());
    for (std::thread& waiter : waiters) waiter.join();
    EXPECT_EQ(turns.Names(), (std::vector<std::string>{"first", "second", "third", "holder"}));
    EXPECT_EQ(lock.Waiting(), 0u);
}

// A lock and a thread that lines up for it once the test's thread holds it, and says once it got it.
class LockWithAWaiter : public BoundedWaitLockTest {
protected:
    void LineUpAWaiter() {
        waiter_ = std::thread([this] {
            waiterId_ = gettid();
            EXPECT_TRUE(lock_.Lock());
            waiterRan_ = true;
            EXPECT_TRUE(lock_.Unlock());
        });
        ASSERT_TRUE(WaitUntil([this] { return lock_.Waiting() == 1; })) << "the waiter never lined up";
    }

    BoundedWaitLock lock_;
    std::atomic<bool> waiterRan_{false};
    std::atomic<pid_t> waiterId_{0};
    std::thread waiter_;
};

// A holder with a thread lined up behind it.
class HeldWithAWaiter : public LockWithAWaiter {
protected:
    void SetUp() override {
        ASSERT_TRUE(lock_.Lock());
        ASSERT_NO_FATAL_FAILURE(LineUpAWaiter());
    }
    void TearDown() override {
        ASSERT_TRUE(lock_.Unlock());
        waiter_.join();
    }

    // A call of the holder's: it gives the lock back and takes it again at once.
    void Call() {
        ASSERT_TRUE(lock_.Unlock());
        ASSERT_TRUE(lock_.Lock());
    }
};

// The holder calls once or many times within the bound, and the waiter may take the lock whenever it finds it free.
// Once the waiter has waited the bound, the holder's next release hands it over and its call after that waits.
class HandOverPastTheBound : public HeldWithAWaiter, public testing::WithParamInterface<int> {};

TEST_P(HandOverPastTheBound, TheHoldersNextReleaseHandsOver) {
    for (int call = 0; call < GetParam() && !waiterRan_; ++call) Call();
    clock_.PassTheBound();
    Call();
    EXPECT_TRUE(waiterRan_) << "the holder took the lock again past the bound";
}

INSTANTIATE_TEST_SUITE_P(CallsWithinTheBound, HandOverPastTheBound, testing::Values(1, 1000));

// Holds a thread inside a signal handler until resumed: to a lock, a waiter that gets no processor, neither to
// take the lock when it is free nor to look at its own age.
class ThreadStop {
public:
    ThreadStop() {
        EXPECT_EQ(pipe(resume_), 0);
        struct sigaction action {};
        action.sa_handler = Hold;
        sigemptyset(&action.sa_mask);
        EXPECT_EQ(sigaction(kSignal, &action, &previous_), 0);
    }
    ~ThreadStop() {
        Resume();
        sigaction(kSignal, &previous_, nullptr);
        close(resume_[0]);
        close(resume_[1]);
    }
    ThreadStop(const ThreadStop&) = delete;
    ThreadStop& operator=(const ThreadStop&) = delete;

    // Stops `thread`, whose system id is `id`, once it sleeps: a thread asleep in a lock's wait holds none of the
    // lock's own guards, which it would keep while stopped.
    [[nodiscard]] bool Stop(std::thread& thread, pid_t id) {
        if (!WaitUntil([id] { return Sleeps(id); })) return false;
        sResume.store(resume_[0]);
        if (pthread_kill(thread.native_handle(), kSignal) != 0) return false;
        stopped_ = WaitUntil([] { return sHeld.load(); });
        return stopped_;
    }
    void Resume() {
        if (!stopped_) return;
        stopped_ = false;
        EXPECT_EQ(write(resume_[1], "r", 1), 1);
    }

private:
    static constexpr int kSignal = SIGUSR1;

    static void Hold(int) {
        const int error = errno;
        sHeld = true;
        char byte = 0;
        while (read(sResume.load(), &byte, 1) < 0 && errno == EINTR) {
        }
        sHeld = false;
        errno = error;
    }

    // The state letter of /proc/self/task/<id>/stat, which follows the command name in parentheses.
    static bool Sleeps(pid_t id) {
        std::ifstream stat("/proc/self/task/" + std::to_string(id) + "/stat");
        const std::string line((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
        const std::size_t name = line.rfind(')');
        return name != std::string::npos && line.compare(name, 3, ") S") == 0;
    }

    // Written by the test's thread, read in the handler on the stopped one: atomics, free of locks as a handler
    // needs them.
    static_assert(std::atomic<int>::is_always_lock_free);
    static inline std::atomic<bool> sHeld{false};
    static inline std::atomic<int> sResume{-1};
    int resume_[2] = {-1, -1};
    struct sigaction previous_ {};
    bool stopped_ = false;
};

// A holder that loops, with its waiter stopped once it lined up: only the holder's releases can keep the bound.
class HeldWithAStoppedWaiter : public HeldWithAWaiter {
protected:
    void SetUp() override {
        HeldWithAWaiter::SetUp();
        ASSERT_TRUE(stop_.Stop(waiter_, waiterId_)) << "the waiter never slept";
    }
    void TearDown() override {
        stop_.Resume();
        HeldWithAWaiter::TearDown();
    }

    ThreadStop stop_;
};

// Within the bound the holder keeps the lock over many calls; its first release past the bound hands it over
// although the waiter cannot run to see its age, and the holder's next call waits until the waiter has had it.
TEST_F(HeldWithAStoppedWaiter, IsHandedTheLockAtTheHoldersFirstReleasePastTheBound) {
    constexpr int kCalls = 1000;
    for (int call = 0; call < kCalls; ++call) Call();
    ASSERT_EQ(lock_.Waiting(), 1u) << "handed over within the bound";
    clock_.PassTheBound();
    int releases = 0;
    bool handedOver = false;
    while (!handedOver && releases < kCalls) {
        ASSERT_TRUE(lock_.Unlock());
        ++releases;
        handedOver = lock_.Waiting() == 0;
        if (!handedOver) {
            ASSERT_TRUE(lock_.Lock());
        }
    }
    ASSERT_TRUE(handedOver) << "the holder made " << releases << " calls past the bound";
    EXPECT_EQ(releases, 1);
    stop_.Resume();
    ASSERT_TRUE(lock_.Lock());
    EXPECT_TRUE(waiterRan_) << "the holder's next call ran before the waiter";
}

// How a hold began, and what it did, as far as its release can tell.
enum class Hold {
    kCall,              // taken for one call that never blocked, though its thread did before: taken for a short one
    kCallAfterASeries,  // the same, after a series that nobody waited for: taken for a short one too
    kSeries,            // taken for a series of calls (LockForSeries): known to have lasted from its take
    kBlocked,           // taken for one call, which blocked at once: known to have lasted since then
};

struct LongHoldCase {
    const char* name;
    Hold hold;
    bool handsOver;
};

void PrintTo(const LongHoldCase& c, std::ostream* out) {
    *out << c.name;
}

// A hold of the bound's length, and a thread that lines up just before its end: a release that knows the hold was
// that long hands the lock to that thread, although it has hardly waited, so that it does not wait through the
// holder's next hold as well; one that knows nothing of the hold gives the lock back for the holder to go on. The
// waiter is stopped, so only a hand-over can take it out of line.
class LongHold : public LockWithAWaiter, public testing::WithParamInterface<LongHoldCase> {
protected:
    void TearDown() override {
        stop_.Resume();
        if (waiter_.joinable()) waiter_.join();
    }

    ThreadStop stop_;
};

TEST_P(LongHold, AWaiterThatLinesUpJustBeforeItsEndGetsTheLockAtItsEndOnceItIsKnownLong) {
    const Hold hold = GetParam().hold;
    const auto block = [] { const BlockingSection blocking; };
    if (hold == Hold::kCall) block();
    if (hold == Hold::kCallAfterASeries) {
        ASSERT_TRUE(lock_.LockForSeries());
        ASSERT_TRUE(lock_.Unlock());
    }
    ASSERT_TRUE(hold == Hold::kSeries ? lock_.LockForSeries() : lock_.Lock());
    if (hold == Hold::kBlocked) block();
    clock_.Pass(BoundedWaitLock::kHandOverAfter - 1);
    ASSERT_NO_FATAL_FAILURE(LineUpAWaiter());
    ASSERT_TRUE(stop_.Stop(waiter_, waiterId_)) << "the waiter never slept";
    clock_.PassTheBound();
    ASSERT_TRUE(lock_.Unlock());
    EXPECT_EQ(lock_.Waiting() == 0, GetParam().handsOver);
    if (GetParam().handsOver) {
        stop_.Resume();
        ASSERT_TRUE(lock_.Lock());
        EXPECT_TRUE(waiterRan_) << "the holder's next hold ran before the waiter";
        ASSERT_TRUE(lock_.Unlock());
    }
}

INSTANTIATE_TEST_SUITE_P(Holds, LongHold,
                         testing::Values(LongHoldCase{"Call", Hold::kCall, false},
                                         LongHoldCase{"CallAfterASeries", Hold::kCallAfterASeries, false},
                                         LongHoldCase{"Series", Hold::kSeries, true},
                                         LongHoldCase{"Blocked", Hold::kBlocked, true}),
                         [](const testing::TestParamInfo<LongHoldCase>& info) { return info.param.name; });

// A thread that ended holding the lock leaves it held by nobody that runs: a later thread, which the system may
// give the ended thread's id, can neither give it back nor take it again as its holder would.
TEST_F(BoundedWaitLockTest, AThreadThatEndedHoldingItPassesItToNoLaterThread) {
    BoundedWaitLock lock;
    std::thread([&lock] { ASSERT_TRUE(lock.Lock()); }).join();
    for (int later = 0; later < 20; ++later) {
        std::thread([&lock] { EXPECT_FALSE(lock.Unlock()); }).join();
    }
    auto nested = std::async(std::launch::async, [&lock] { return lock.Lock(); });
    ASSERT_TRUE(WaitUntil([&] { return lock.Waiting() == 1; })) << "a later thread took it as its own";
    lock.Close();
    EXPECT_FALSE(nested.get());
}

// The holder takes it again without waiting, and it passes on only when every hold is given back; only the
// holder gives a hold back.
TEST_F(BoundedWaitLockTest, IsRecursiveAndOnlyItsHolderUnlocksIt) {
    BoundedWaitLock lock;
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
TEST_F(BoundedWaitLockTest, ClosingRefusesWaitingAndLaterThreads) {
    BoundedWaitLock lock;
    ASSERT_TRUE(lock.Lock());
    auto waiting = std::async(std::launch::async, [&lock] { return lock.Lock(); });
    ASSERT_TRUE(WaitUntil([&] { return lock.Waiting() == 1; }));
    lock.Close();
    EXPECT_FALSE(waiting.get());
    EXPECT_FALSE(lock.Unlock());
    EXPECT_FALSE(lock.Lock());
    EXPECT_EQ(lock.Waiting(), 0u);
}

// Threads that take the lock twice, nested, over and over on the running clock, with no handshake: none is ever
// inside while another is, and all of them end. They take their turns until each has had kTurns or kTurnsTime has
// passed (an idle machine gives every turn in well under a second; a busy one, whose every hand-over waits for the
// scheduler, fewer), then stop, each after the turn it is in. A thread left asleep while the lock is free would never
// end: once a bound passes without a turn or a thread's end the lock is closed, which refuses the threads in line, so
// the test fails instead of hanging; a thread that fell out of the line cannot be woken at all, and the test gives up
// on the process.
TEST(BoundedWaitLockContention, NestedTurnsOfSeveralThreadsExcludeEachOtherAndAllEnd) {
    constexpr int kThreads = 4;
    constexpr int kTurns = 20'000;
    constexpr auto kTurnsTime = 10s;
    constexpr auto kBound = 30s;
    BoundedWaitLock lock;
    std::atomic<bool> inside{false};
    std::atomic<int> overlaps{0};
    std::atomic<bool> stop{false};
    int turns = 0;                // guarded by the lock alone
    std::atomic<int> counted{0};  // the same turns, counted apart from the lock
    std::latch start(kThreads);
    std::atomic<int> running{kThreads};
    std::promise<void> allEnded;
    std::vector<std::thread> threads;
    for (int thread = 0; thread < kThreads; ++thread) {
        threads.emplace_back([&] {
            start.arrive_and_wait();
            for (int turn = 0; turn < kTurns && !stop && lock.Lock(); ++turn) {
                if (!lock.Lock()) break;
                if (inside.exchange(true)) overlaps.fetch_add(1);
                ++turns;
                counted.fetch_add(1);
                std::this_thread::yield();  // lets the others find the lock held
                inside = false;
                static_cast<void>(lock.Unlock());
                static_cast<void>(lock.Unlock());
            }
            if (running.fetch_sub(1) == 1) allEnded.set_value();
        });
    }
    std::future<void> ended = allEnded.get_future();
    if (ended.wait_for(kTurnsTime) != std::future_status::ready) stop = true;
    bool inTime = true;
    // Grows with every turn and every end.
    const auto progress = [&] { return counted.load() - running.load(); };
    for (int seen = progress(); inTime && ended.wait_for(kBound) != std::future_status::ready;) {
        const int now = progress();
        inTime = now != seen;
        seen = now;
    }
    if (!inTime) {
        lock.Close();
        if (ended.wait_for(kBound) != std::future_status::ready) {
            std::fputs("a thread waits for the lock although it is closed\n", stderr);
            std::abort();
        }
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_TRUE(inTime) << "a thread was still waiting " << kBound.count() << " s after the last turn or end";
    EXPECT_EQ(overlaps.load(), 0);
    EXPECT_GT(turns, 0);
    EXPECT_EQ(turns, counted.load());
}

}  // namespace

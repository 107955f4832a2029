// A bound of a test's own on how long it may go without progress: a test whose threads wait for each other (a lock,
// a hand-over) and one of them is never woken ends the test program within seconds, naming the test, instead of
// hanging it until ctest's limit for the whole program. A test of many steps (rounds, children, runs) reports each
// step that ended, and the bound starts over: a busy machine that makes every step slow does not fail it, a step that
// never ends does.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

class Watchdog {
public:
    explicit Watchdog(std::chrono::seconds bound = std::chrono::seconds(40)) {
        const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
        std::snprintf(name_, sizeof name_, "%s.%s", test != nullptr ? test->test_suite_name() : "?",
                      test != nullptr ? test->name() : "?");
        thread_ = std::thread([this, bound] {
            std::unique_lock lock(mutex_);
            running_ = true;
            ended_.notify_one();
            long seen = steps_;
            auto quiet = std::chrono::steady_clock::now() + bound;
            while (!ended_.wait_for(lock, kLook, [this] { return done_; })) {
                const auto now = std::chrono::steady_clock::now();
                if (const long steps = steps_; steps != seen) {
                    seen = steps;
                    quiet = now + bound;
                } else if (now > quiet) {
                    std::fprintf(stderr,
                                 "%s did not end: no progress for %lld s after %ld steps: a thread waits for "
                                 "what never comes\n",
                                 name_, static_cast<long long>(bound.count()), seen);
                    std::fflush(stderr);
                    std::abort();
                }
            }
        });
        // A test that forks does so once the thread is in its loop, which allocates nothing: a child forked while the
        // thread was still being set up could find a lock of the run-time's held for good.
        std::unique_lock lock(mutex_);
        ended_.wait(lock, [this] { return running_; });
    }
    ~Watchdog() {
        {
            std::lock_guard lock(mutex_);
            done_ = true;
        }
        ended_.notify_one();
        thread_.join();
    }
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

    // A step of the test ended: the bound starts over. From any of the test's threads, as often as it likes: a count
    // that the watchdog looks at every second, which neither waits nor orders the test's threads.
    void Progress() const { steps_.fetch_add(1, std::memory_order_relaxed); }

private:
    static constexpr std::chrono::seconds kLook{1};

    char name_[256] = "";
    std::mutex mutex_;
    std::condition_variable ended_;
    bool running_ = false;
    bool done_ = false;
    mutable std::atomic<long> steps_{0};
    std::thread thread_;
};

// A bound of a test's own on how long it may take: a test whose threads wait for each other (a lock, a hand-over)
// and one of them is never woken ends the test program within seconds, naming the test, instead of hanging it until
// ctest's limit for the whole program.
#pragma once

#include <gtest/gtest.h>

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
            if (ended_.wait_for(lock, bound, [this] { return done_; })) return;
            std::fprintf(stderr, "%s did not end within %lld s: a thread waits for what never comes\n", name_,
                         static_cast<long long>(bound.count()));
            std::fflush(stderr);
            std::abort();
        });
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

private:
    char name_[256] = "";
    std::mutex mutex_;
    std::condition_variable ended_;
    bool done_ = false;
    std::thread thread_;
};

// The object lock: calls on one driver object are serialised, calls on two objects are not. Handshakes only;
// a wait has a bound so that a broken lock fails the test instead of hanging it.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <latch>
#include <thread>
#include <vector>

#include "driver_object.h"
#include "scripted_quordmm.h"
#include "support/held_lock_clock.h"
#include "support/temp_system_root.h"
#include "support/wait_until.h"
#include "support/watchdog.h"

namespace {

using namespace std::chrono_literals;

constexpr int kCallsPerThread = 2000;
constexpr auto kBound = 30s;

class WrapperThreadsTest : public testing::Test {
protected:
    const Watchdog watchdog_;
    TempSystemRoot root_;
};

// Two threads hammer one object, each through its own member; no implementation ever runs while another does.
TEST_F(WrapperThreadsTest, CallsOnOneObjectNeverOverlap) {
    DriverObject<ScriptedQUORDmm> driver;
    driver->initialized_ = true;
    std::atomic<int> inside{0};
    std::atomic<int> overlaps{0};
    driver->onCall = [&](const MemberRow&) {
        if (inside.fetch_add(1) != 0) overlaps.fetch_add(1);
        inside.fetch_sub(1);
        return S_OK;
    };
    std::latch start(2);
    std::thread ranges([&] {
        start.arrive_and_wait();
        double range = 0.0;
        for (int i = 0; i < kCallsPerThread; ++i) {
            static_cast<void>(Face<IQUORDmm>(*driver).get_Range(&range));
            watchdog_.Progress();
        }
    });
    std::thread delays([&] {
        start.arrive_and_wait();
        for (int i = 0; i < kCallsPerThread; ++i) {
            static_cast<void>(Face<IQUORDmmTrigger>(*driver).put_Delay(0.5));
            watchdog_.Progress();
        }
    });
    ranges.join();
    delays.join();
    EXPECT_EQ(overlaps.load(), 0);
    EXPECT_EQ(driver->reached.size(), 2u * kCallsPerThread);
}

// A thread that asks while a call runs, and has waited the lock's bound when that call ends, gets the object
// before the caller's next call: the first call lets go only once the other thread is queued for the lock and
// has waited the bound, and its caller calls again at once.
TEST_F(WrapperThreadsTest, ACallThatHasWaitedTheBoundRunsBeforeTheHoldersNextCall) {
    HeldLockClock clock;
    DriverObject<ScriptedQUORDmm> driver;
    driver->initialized_ = true;
    std::thread other;
    driver->onCall = [&](const MemberRow& row) {
        if (&row != &member_rows::IQUORDmm_get_Range || other.joinable()) return S_OK;
        other = std::thread([&] { static_cast<void>(Face<IQUORDmmTrigger>(*driver).put_Delay(0.5)); });
        if (!WaitUntil([&] { return driver->objectLock_.Waiting() == 1; })) return E_FAIL;
        clock.PassTheBound();
        return S_OK;
    };
    double range = 0.0;
    EXPECT_EQ(Face<IQUORDmm>(*driver).get_Range(&range), S_OK) << "the other thread never queued";
    EXPECT_EQ(Face<IQUORDmm>(*driver).get_Range(&range), S_OK);
    other.join();
    EXPECT_EQ(driver->reached,
              (std::vector<const MemberRow*>{&member_rows::IQUORDmm_get_Range, &member_rows::IQUORDmmTrigger_put_Delay,
                                             &member_rows::IQUORDmm_get_Range}));
}

// Each implementation waits, inside its call, until the other object's implementation has started: only calls
// that run side by side get there.
TEST_F(WrapperThreadsTest, CallsOnTwoObjectsRunSideBySide) {
    DriverObject<ScriptedQUORDmm> first;
    DriverObject<ScriptedQUORDmm> second;
    std::promise<void> firstInside;
    std::promise<void> secondInside;
    const auto meet = [](std::promise<void>& mine, std::promise<void>& theirs) {
        return [&mine, theirs = theirs.get_future().share()](const MemberRow&) {
            mine.set_value();
            return theirs.wait_for(kBound) == std::future_status::ready ? S_OK : E_FAIL;
        };
    };
    first->initialized_ = true;
    second->initialized_ = true;
    first->onCall = meet(firstInside, secondInside);
    second->onCall = meet(secondInside, firstInside);

    auto call = [](ScriptedQUORDmm& driver) {
        double range = 0.0;
        return Face<IQUORDmm>(driver).get_Range(&range);
    };
    auto other = std::async(std::launch::async, call, std::ref(*second));
    EXPECT_EQ(call(*first), S_OK);
    EXPECT_EQ(other.get(), S_OK);
}

}  // namespace

// The session's lock around each C call: a series a thread has locked is its own, a thread that has waited the
// lock's bound for the session, or asked late in a series that lasted it, gets it before the holder's next call or
// series, a close waits for the call in progress, and other sessions do not wait. Handshakes only; every wait has a
// bound, so that a fault fails its test instead of hanging it.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "driver/errors/error_slot_test.h"
#include "ivic/QUORDmm.h"
#include "member_double_fixture.h"
#include "platform/ivisession/ivi_session.h"
#include "platform/ivisession/testing.h"
#include "platform/sync/bounded_wait_lock.h"
#include "resource_name.h"
#include "session_error.h"
#include "support/held_lock_clock.h"
#include "support/wait_until.h"
#include "support/watchdog.h"

namespace {

using namespace std::chrono_literals;
using ivi_session_testing::LockWaiters;

constexpr auto kBound = 30s;
constexpr const char* kResource = "TCPIP0::127.0.0.1::INSTR";
constexpr const char* kRead = "IQUORDmmMeasurement::Read";
constexpr const char* kAbort = "IQUORDmmMeasurement::Abort";
// What the member double's Read hands back: its second parameter, n + 0.5.
constexpr ViReal64 kDoubleReading = 2.5;

std::vector<std::string> Members(const member_double::Script& script) {
    std::vector<std::string> members;
    for (const member_double::Call& call : script.calls) members.push_back(call.member);
    return members;
}

class LockedSeriesTest : public ErrorSlotTest {
protected:
    const Watchdog watchdog_;
};

// One thread sets the range and reads it back under the session's lock while two others set another range
// without locking: the locked reads only ever see the locked thread's own value.
TEST_F(LockedSeriesTest, ALockedSeriesSeesNoOtherThreadsValue) {
    constexpr int kSeries = 1500;
    constexpr ViReal64 kOwn = 1.0;
    constexpr ViReal64 kForeign = 100.0;
    ViSession vi = VI_NULL;
    ASSERT_EQ(QUORDmm_InitWithOptions(ResourceName(kResource), VI_FALSE, VI_FALSE, "Simulate=True", &vi), VI_SUCCESS);
    std::atomic<bool> done{false};
    const auto interfere = [&] {
        while (!done) EXPECT_EQ(QUORDmm_SetAttributeViReal64(vi, "", IVIDMM_ATTR_RANGE, kForeign), VI_SUCCESS);
    };
    std::thread first(interfere);
    std::thread second(interfere);
    int foreign = 0;
    for (int series = 0; series < kSeries; ++series) {
        ViBoolean hasLock = VI_FALSE;
        EXPECT_EQ(QUORDmm_LockSession(vi, &hasLock), VI_SUCCESS);
        EXPECT_EQ(QUORDmm_SetAttributeViReal64(vi, "", IVIDMM_ATTR_RANGE, kOwn), VI_SUCCESS);
        ViReal64 range = 0.0;
        EXPECT_EQ(QUORDmm_GetAttributeViReal64(vi, "", IVIDMM_ATTR_RANGE, &range), VI_SUCCESS);
        if (range != kOwn) ++foreign;
        EXPECT_EQ(QUORDmm_UnlockSession(vi, &hasLock), VI_SUCCESS);
        watchdog_.Progress();
    }
    done = true;
    first.join();
    second.join();
    EXPECT_EQ(foreign, 0) << "of " << kSeries << " locked series";
    EXPECT_EQ(QUORDmm_close(vi), VI_SUCCESS);
}

// A thread that ended holding a session's lock passes it to no later thread, though the system may give a later one
// its thread id: their unlocks are refused and recorded like any failure. Nothing can close such a session any more,
// so it is one of the session library's alone, with no driver behind it, and is left as it is.
TEST_F(LockedSeriesTest, AHoldLeftByAnEndedThreadIsNoLaterThreadsToGiveBack) {
    ViSession vi = VI_NULL;
    ASSERT_EQ(IviSession_New(&vi), VI_SUCCESS);
    std::thread([vi] { EXPECT_EQ(QUORDmm_LockSession(vi, nullptr), VI_SUCCESS); }).join();
    for (int later = 0; later < 20; ++later) {
        std::thread([vi] {
            EXPECT_EQ(QUORDmm_UnlockSession(vi, nullptr), QUORDMM_ERROR_SESSION_NOT_LOCKED);
            ViBoolean hasLock = VI_TRUE;
            EXPECT_EQ(QUORDmm_UnlockSession(vi, &hasLock), QUORDMM_ERROR_SESSION_NOT_LOCKED);
            EXPECT_EQ(hasLock, VI_TRUE);
        }).join();
    }
    EXPECT_EQ(TakeSessionError(vi),
              (SessionError{QUORDMM_ERROR_SESSION_NOT_LOCKED, "The calling thread does not hold the session's lock."}));
}

class SessionLockTest : public MemberDoubleTest {
protected:
    const Watchdog watchdog_;

    // A second session on a new double.
    ViSession OpenAnother() {
        ViSession vi = VI_NULL;
        EXPECT_EQ(QUORDmm_InitWithOptions(ResourceName(kResource), VI_FALSE, VI_FALSE, "", &vi), VI_SUCCESS);
        Forget();
        return vi;
    }
};

// A thread that asks for the session while a Read runs, and has waited the lock's bound when that Read ends,
// gets it before the reading thread's next Read: the first Read ends only once the Abort is queued for the
// session and has waited the bound, and its thread reads again at once.
TEST_F(SessionLockTest, ACallThatHasWaitedTheBoundRunsBeforeTheHoldersNextCall) {
    HeldLockClock clock;
    std::future<ViStatus> abort;
    script_.onCall = [&](const std::string& member) {
        if (member != kRead || abort.valid()) return;
        abort = std::async(std::launch::async, [this] { return QUORDmm_AbortEx(vi_); });
        EXPECT_TRUE(WaitUntil([&] { return LockWaiters(vi_) == 1; })) << "the Abort never queued";
        clock.PassTheBound();
    };
    ViReal64 reading = 0.0;
    EXPECT_EQ(QUORDmm_ReadEx(vi_, 0, &reading), VI_SUCCESS);
    EXPECT_EQ(QUORDmm_ReadEx(vi_, 0, &reading), VI_SUCCESS);
    EXPECT_EQ(abort.get(), VI_SUCCESS);
    EXPECT_EQ(Members(script_), (std::vector<std::string>{kRead, kAbort, kRead}));
}

// A call that asks for the session just before the end of a series another thread has locked, a series of the
// lock's bound, gets it when that series ends, before the holder's next series: the series counts from its
// QUORDmm_LockSession, however little the call has waited.
TEST_F(SessionLockTest, ACallThatAsksLateInALongLockedSeriesRunsBeforeTheHoldersNextSeries) {
    HeldLockClock clock;
    ASSERT_EQ(QUORDmm_LockSession(vi_, nullptr), VI_SUCCESS);
    ViReal64 reading = 0.0;
    EXPECT_EQ(QUORDmm_ReadEx(vi_, 0, &reading), VI_SUCCESS);
    clock.Pass(BoundedWaitLock::kHandOverAfter - 1);
    auto abort = std::async(std::launch::async, [this] { return QUORDmm_AbortEx(vi_); });
    ASSERT_TRUE(WaitUntil([&] { return LockWaiters(vi_) == 1; })) << "the Abort never queued";
    clock.PassTheBound();
    ASSERT_EQ(QUORDmm_UnlockSession(vi_, nullptr), VI_SUCCESS);
    ASSERT_EQ(QUORDmm_LockSession(vi_, nullptr), VI_SUCCESS);
    EXPECT_EQ(QUORDmm_ReadEx(vi_, 0, &reading), VI_SUCCESS);
    ASSERT_EQ(QUORDmm_UnlockSession(vi_, nullptr), VI_SUCCESS);
    EXPECT_EQ(abort.get(), VI_SUCCESS);
    EXPECT_EQ(Members(script_), (std::vector<std::string>{kRead, kAbort, kRead}));
}

// A close that another thread asks for while a Read runs waits for it: the Read delivers its reading, the close
// follows, and a call queued behind the close is refused as a handle that is no session, its output untouched.
TEST_F(SessionLockTest, ACloseWaitsForTheCallInProgressAndRefusesTheCallsQueuedBehindIt) {
    const ViSession vi = OpenAnother();
    std::promise<void> inside;
    std::promise<void> release;
    script_.onCall = [&, released = release.get_future().share()](const std::string& member) {
        if (member != kRead) return;
        inside.set_value();
        EXPECT_EQ(released.wait_for(kBound), std::future_status::ready);
    };
    ViReal64 reading = 0.0;
    auto read = std::async(std::launch::async, [&] { return QUORDmm_ReadEx(vi, 0, &reading); });
    ASSERT_EQ(inside.get_future().wait_for(kBound), std::future_status::ready);
    auto close = std::async(std::launch::async, [vi] { return QUORDmm_close(vi); });
    EXPECT_TRUE(WaitUntil([&] { return LockWaiters(vi) == 1; })) << "the close never queued";
    ViReal64 range = -1.0;
    auto late = std::async(std::launch::async,
                           [vi, &range] { return QUORDmm_GetAttributeViReal64(vi, "", IVIDMM_ATTR_RANGE, &range); });
    EXPECT_TRUE(WaitUntil([&] { return LockWaiters(vi) == 2; })) << "the late call never queued";
    release.set_value();

    EXPECT_EQ(read.get(), VI_SUCCESS);
    EXPECT_EQ(reading, kDoubleReading);
    EXPECT_EQ(close.get(), VI_SUCCESS);
    EXPECT_EQ(late.get(), IVI_ERROR_INVALID_SESSION_HANDLE);
    EXPECT_EQ(range, -1.0);
    EXPECT_EQ(Members(script_), (std::vector<std::string>{kRead, "IIviDriver::Close"}));
    EXPECT_EQ(QUORDmm_ReadEx(vi, 0, &reading), IVI_ERROR_INVALID_SESSION_HANDLE);
}

// A call on another session runs to its end while a Read holds its own session.
TEST_F(SessionLockTest, ACallOnAnotherSessionRunsWhileOneIsInProgress) {
    const ViSession other = OpenAnother();
    std::future<ViStatus> abort;
    script_.onCall = [&](const std::string& member) {
        if (member != kRead) return;
        abort = std::async(std::launch::async, [other] { return QUORDmm_AbortEx(other); });
        EXPECT_EQ(abort.wait_for(kBound), std::future_status::ready) << "the other session waited for this one";
    };
    ViReal64 reading = 0.0;
    EXPECT_EQ(QUORDmm_ReadEx(vi_, 0, &reading), VI_SUCCESS);
    EXPECT_EQ(abort.get(), VI_SUCCESS);
    EXPECT_EQ(Members(script_), (std::vector<std::string>{kAbort, kRead}));
    EXPECT_EQ(QUORDmm_close(other), VI_SUCCESS);
}

}  // namespace

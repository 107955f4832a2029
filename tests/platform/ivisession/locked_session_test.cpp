#include "platform/ivisession/locked_session.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <future>

#include "platform/ivisession/ivi_session.h"
#include "platform/ivisession/testing.h"
#include "support/wait_until.h"
#include "support/watchdog.h"

namespace {

using ivi_session::kInvalidSession;
using ivi_session::LockedSession;
using ivi_session_testing::LockWaiters;

ViAddr Data(int value) {
    return reinterpret_cast<ViAddr>(static_cast<uintptr_t>(value));
}

ViSession NewSession(ViAddr data) {
    ViSession vi = VI_NULL;
    EXPECT_EQ(IviSession_New(&vi), VI_SUCCESS);
    EXPECT_EQ(IviSession_SetDataPtr(vi, data), VI_SUCCESS);
    return vi;
}

// The hold is the session's lock: another thread queues for it until the scope ends, and the data pointer comes
// from the held session.
TEST(LockedSession, HoldsTheLockForItsScopeAndReadsTheHeldSession) {
    const Watchdog watchdog;
    const ViSession vi = NewSession(Data(0x51));
    std::future<ViStatus> other;
    std::atomic<bool> otherLocked{false};
    {
        const LockedSession held(vi);
        ASSERT_TRUE(held.locked());
        ViAddr data = nullptr;
        EXPECT_EQ(held.GetDataPtr(&data), VI_SUCCESS);
        EXPECT_EQ(data, Data(0x51));
        other = std::async(std::launch::async, [&] {
            const ViStatus locked = IviSession_Lock(vi, nullptr);
            otherLocked = true;
            return locked == VI_SUCCESS ? IviSession_Unlock(vi, nullptr) : locked;
        });
        EXPECT_TRUE(WaitUntil([&] { return LockWaiters(vi) == 1 || otherLocked; }));
        EXPECT_FALSE(otherLocked) << "another thread got the lock while it was held";
    }
    // Bounded: a lock left held would keep the other thread waiting until the disposal refuses it.
    EXPECT_EQ(other.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    EXPECT_EQ(IviSession_Dispose(vi), VI_SUCCESS);
    EXPECT_EQ(other.get(), VI_SUCCESS);
}

// What is no session, or stops being one, is not held and has no data pointer; a test's failure reaches the read.
TEST(LockedSession, NoSessionADisposedOneAndAnInjectedFailure) {
    const ViSession disposed = NewSession(Data(1));
    ASSERT_EQ(IviSession_Dispose(disposed), VI_SUCCESS);
    for (const ViSession vi : {ViSession{VI_NULL}, disposed}) {
        const LockedSession held(vi);
        EXPECT_FALSE(held.locked()) << vi;
        ViAddr data = Data(7);
        EXPECT_EQ(held.GetDataPtr(&data), kInvalidSession) << vi;
        EXPECT_EQ(data, Data(7));
    }

    const ViSession vi = NewSession(Data(2));
    {
        const LockedSession held(vi);
        ViAddr data = nullptr;
        ivi_session_testing::FailNextCall(ivi_session_testing::Call::kGetDataPtr, -90);
        EXPECT_EQ(held.GetDataPtr(&data), -90);
        EXPECT_EQ(held.GetDataPtr(&data), VI_SUCCESS);
        // Its holder ends the session under the hold: the handle is no session any more, and the scope's end
        // has no lock to give back.
        ASSERT_EQ(IviSession_Dispose(vi), VI_SUCCESS);
        // A lookup of the handle meanwhile finds no session, and leaves the held one in place for the scope's end.
        EXPECT_EQ(IviSession_GetDataPtr(vi, &data), kInvalidSession);
        EXPECT_EQ(held.GetDataPtr(&data), kInvalidSession);
    }
    EXPECT_EQ(IviSession_Lock(vi, nullptr), kInvalidSession);
}

}  // namespace

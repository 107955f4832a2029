/*
 * Exercises the session calls through their handles alone: creation, data pointer, error record,
 * lock and disposal. Sessions come from NewSession, and error records are read back through
 * ReadError. Where two threads meet at one lock, HeldSession or a direct check of LockWaiters
 * proves that the second one is queued before the first lets go, so the outcome doesn't rest on
 * timing. In the tests with a Watchdog it is declared first, hence destroyed last, after futures
 * whose destructors may wait for their threads.
 */
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <functional>
#include <future>
#include <set>
#include <string>
#include <thread>

#include "platform/ivisession/ivi_session.h"
#include "platform/ivisession/testing.h"
#include "support/wait_until.h"
#include "support/watchdog.h"

namespace {

using ivi_session::kInvalidSession;
using ivi_session::kNotLocked;
using ivi_session::kNullPointer;

// A failed creation is recorded and the test goes on with whatever the handle then holds: gtest's
// ASSERT macros return without a value, so they can't be used in a function that returns one.
ViSession NewSession() {
    ViSession vi = VI_NULL;
    EXPECT_EQ(IviSession_New(&vi), VI_SUCCESS);
    return vi;
}

// The call's own return value and the code stored in the record are kept apart: a read that is cut
// short gives 7 in result and -2 in code.
struct ErrorRead {
    ViStatus result;
    ViStatus code;
    std::string text;
};

// The size is what the call is told, while the array stays at 256, so a caller may pass less but
// not more. Array and struct start zeroed, which leaves an empty text and a code of 0 to read when
// the call writes nothing.
ErrorRead ReadError(ViSession vi, ViInt32 size = 256) {
    std::array<ViChar, 256> buffer{};
    ErrorRead read{};
    read.result = IviSession_GetError(vi, size, &read.code, buffer.data());
    read.text = buffer.data();
    return read;
}

TEST(IviSession, HandlesAreNonzeroAndNeverGivenOutTwice) {
    const ViSession first = NewSession();
    ASSERT_EQ(IviSession_Dispose(first), VI_SUCCESS);
    // Created after the first one has ended, when a reused handle value would show up as equal.
    const ViSession second = NewSession();
    EXPECT_NE(first, VI_NULL);
    EXPECT_NE(second, VI_NULL);
    EXPECT_NE(second, first);
    EXPECT_EQ(IviSession_New(nullptr), kNullPointer);
    EXPECT_EQ(IviSession_Dispose(second), VI_SUCCESS);
}

// Every call that needs a live session refuses VI_NULL and a disposed handle alike.
TEST(IviSession, NoSessionAndADisposedOneAreRefused) {
    const ViSession disposed = NewSession();
    ASSERT_EQ(IviSession_Dispose(disposed), VI_SUCCESS);
    // The wrappers give all the calls one signature. The last three answer for VI_NULL themselves,
    // without a call, because there the error calls work on the calling thread's own record
    // instead of refusing.
    const std::array<std::function<ViStatus(ViSession)>, 8> calls{
        [](ViSession vi) { return IviSession_Dispose(vi); },
        [](ViSession vi) { return IviSession_SetDataPtr(vi, nullptr); },
        [](ViSession vi) {
            ViAddr data = nullptr;
            return IviSession_GetDataPtr(vi, &data);
        },
        [](ViSession vi) { return IviSession_Lock(vi, nullptr); },
        [](ViSession vi) { return IviSession_Unlock(vi, nullptr); },
        [](ViSession vi) { return vi == VI_NULL ? kInvalidSession : IviSession_SetError(vi, 1, "x"); },
        [](ViSession vi) { return vi == VI_NULL ? kInvalidSession : IviSession_ClearError(vi); },
        [](ViSession vi) { return vi == VI_NULL ? kInvalidSession : ReadError(vi).result; },
    };
    for (std::size_t i = 0; i < calls.size(); ++i) {
        EXPECT_EQ(calls[i](VI_NULL), kInvalidSession) << "call " << i;
        EXPECT_EQ(calls[i](disposed), kInvalidSession) << "call " << i;
    }
}

// A session disposed of on another thread is refused by a thread that used it a moment before.
TEST(IviSession, ASessionDisposedOnAnotherThreadIsRefusedHere) {
    const Watchdog watchdog;
    const ViSession vi = NewSession();
    ViAddr data = nullptr;
    // Makes this a session the thread has already used, so a lookup remembered from here would be
    // caught below.
    ASSERT_EQ(IviSession_GetDataPtr(vi, &data), VI_SUCCESS);
    // The get() waits for the disposal to finish; the calls after it are sure to come later.
    ASSERT_EQ(std::async(std::launch::async, [vi] { return IviSession_Dispose(vi); }).get(), VI_SUCCESS);
    EXPECT_EQ(IviSession_GetDataPtr(vi, &data), kInvalidSession);
    EXPECT_EQ(IviSession_Lock(vi, nullptr), kInvalidSession);
    EXPECT_EQ(IviSession_SetError(vi, -1, "late"), kInvalidSession);
}

// One thread going back and forth among many sessions reaches each one's own data.
TEST(IviSession, OneThreadAmongManySessionsReachesEachOnesOwn) {
    std::array<ViSession, 20> sessions{};
    for (std::size_t i = 0; i < sessions.size(); ++i) {
        sessions[i] = NewSession();
        // Counting from 1 keeps session 0's pointer distinct from the null that a new session
        // starts with.
        ASSERT_EQ(IviSession_SetDataPtr(sessions[i], reinterpret_cast<ViAddr>(i + 1)), VI_SUCCESS);
    }
    for (int round = 0; round < 2; ++round) {
        // Visits 0, 3, 6 up to 18, so consecutive reads are of different sessions.
        for (std::size_t i = 0; i < sessions.size(); i += 3) {
            ViAddr data = nullptr;
            ASSERT_EQ(IviSession_GetDataPtr(sessions[i], &data), VI_SUCCESS);
            EXPECT_EQ(data, reinterpret_cast<ViAddr>(i + 1)) << "session " << i;
        }
        // The test compares before it decrements: the body sees 19 first and 0 last, and the
        // unsigned index never wraps inside it.
        for (std::size_t i = sessions.size(); i-- > 0;) {
            ViAddr data = nullptr;
            ASSERT_EQ(IviSession_GetDataPtr(sessions[i], &data), VI_SUCCESS);
            EXPECT_EQ(data, reinterpret_cast<ViAddr>(i + 1)) << "session " << i;
        }
    }
    for (const ViSession vi : sessions) EXPECT_EQ(IviSession_Dispose(vi), VI_SUCCESS);
}

TEST(IviSession, KeepsItsDataPointer) {
    const ViSession vi = NewSession();
    // Starts out non-null, so the null read below must have been written by the call.
    ViAddr data = reinterpret_cast<ViAddr>(1);
    ASSERT_EQ(IviSession_GetDataPtr(vi, &data), VI_SUCCESS);
    EXPECT_EQ(data, nullptr);
    ASSERT_EQ(IviSession_SetDataPtr(vi, reinterpret_cast<ViAddr>(0x1234)), VI_SUCCESS);
    ASSERT_EQ(IviSession_GetDataPtr(vi, &data), VI_SUCCESS);
    EXPECT_EQ(data, reinterpret_cast<ViAddr>(0x1234));
    EXPECT_EQ(IviSession_GetDataPtr(vi, nullptr), kNullPointer);
    EXPECT_EQ(IviSession_Dispose(vi), VI_SUCCESS);
}

TEST(IviSession, ErrorRecordIsReplacedAndClearedOnceItsTextIsDelivered) {
    const ViSession vi = NewSession();
    ASSERT_EQ(IviSession_SetError(vi, -1, "first"), VI_SUCCESS);
    ASSERT_EQ(IviSession_SetError(vi, -2, "second"), VI_SUCCESS);
    // A size query and a short buffer leave the record where it is.
    EXPECT_EQ(IviSession_GetError(vi, 0, nullptr, nullptr), 7);
    // "second" needs 7 bytes with its terminator. A size of 4 leaves room for three characters and
    // the terminator, so the text is "sec" and the result is the 7 that would have been enough.
    const ErrorRead cut = ReadError(vi, 4);
    EXPECT_EQ(cut.result, 7);
    EXPECT_EQ(cut.code, -2);
    EXPECT_EQ(cut.text, "sec");
    const ErrorRead whole = ReadError(vi);
    EXPECT_EQ(whole.result, VI_SUCCESS);
    EXPECT_EQ(whole.code, -2);
    EXPECT_EQ(whole.text, "second");
    // The full read before this one emptied the record, so nothing is left to deliver.
    const ErrorRead after = ReadError(vi);
    EXPECT_EQ(after.code, VI_SUCCESS);
    EXPECT_EQ(after.text, "");

    // A null text is accepted and the code is still recorded.
    ASSERT_EQ(IviSession_SetError(vi, 5, nullptr), VI_SUCCESS);
    EXPECT_EQ(ReadError(vi).code, 5);
    ASSERT_EQ(IviSession_SetError(vi, -3, "gone"), VI_SUCCESS);
    ASSERT_EQ(IviSession_ClearError(vi), VI_SUCCESS);
    EXPECT_EQ(ReadError(vi).code, VI_SUCCESS);
    EXPECT_EQ(IviSession_Dispose(vi), VI_SUCCESS);
}

TEST(IviSession, EachThreadHasItsOwnRecordUnderNoSession) {
    // Set before the other thread runs and read after it has ended. A shared record would by then
    // have been overwritten with -8 and cleared by the other thread's read.
    ASSERT_EQ(IviSession_SetError(VI_NULL, -7, "mine"), VI_SUCCESS);
    ErrorRead other{};
    // The join makes it safe to read `other` afterwards without a lock.
    std::thread([&other] {
        ASSERT_EQ(IviSession_SetError(VI_NULL, -8, "theirs"), VI_SUCCESS);
        other = ReadError(VI_NULL);
    }).join();
    EXPECT_EQ(other.code, -8);
    EXPECT_EQ(other.text, "theirs");
    const ErrorRead mine = ReadError(VI_NULL);
    EXPECT_EQ(mine.code, -7);
    EXPECT_EQ(mine.text, "mine");
}

TEST(IviSession, LockIsRecursiveAndOnlyItsHolderUnlocksIt) {
    const Watchdog watchdog;
    const ViSession vi = NewSession();
    ASSERT_EQ(IviSession_Lock(vi, nullptr), VI_SUCCESS);
    ASSERT_EQ(IviSession_Lock(vi, nullptr), VI_SUCCESS);
    // Refused although the session is locked, since this thread isn't the holder. The count stays
    // at two: the next two unlocks succeed and the third finds nothing held.
    EXPECT_EQ(std::async(std::launch::async, [vi] { return IviSession_Unlock(vi, nullptr); }).get(), kNotLocked);
    EXPECT_EQ(IviSession_Unlock(vi, nullptr), VI_SUCCESS);
    EXPECT_EQ(IviSession_Unlock(vi, nullptr), VI_SUCCESS);
    EXPECT_EQ(IviSession_Unlock(vi, nullptr), kNotLocked);
    EXPECT_EQ(IviSession_Dispose(vi), VI_SUCCESS);
}

TEST(IviSession, CallerHasLockFlagMakesLockingIdempotent) {
    const Watchdog watchdog;
    const ViSession vi = NewSession();
    // The flag tells the calls whether this caller holds the lock, and they update it. It goes
    // from false to true at the first lock, stays true at the second, and returns to false at the
    // first unlock.
    ViBoolean hasLock = VI_FALSE;
    ASSERT_EQ(IviSession_Lock(vi, &hasLock), VI_SUCCESS);
    EXPECT_EQ(hasLock, VI_TRUE);
    ASSERT_EQ(IviSession_Lock(vi, &hasLock), VI_SUCCESS);  // held already: nothing taken
    ASSERT_EQ(IviSession_Unlock(vi, &hasLock), VI_SUCCESS);
    EXPECT_EQ(hasLock, VI_FALSE);
    ASSERT_EQ(IviSession_Unlock(vi, &hasLock), VI_SUCCESS);  // not held: nothing given back
    // One unlock gave the one lock back: another thread takes it at once.
    EXPECT_EQ(std::async(std::launch::async,
                         [vi] {
                             // Had the second flagged lock been counted, the test's thread would
                             // still hold the session and this call would not return.
                             const ViStatus locked = IviSession_Lock(vi, nullptr);
                             static_cast<void>(IviSession_Unlock(vi, nullptr));
                             return locked;
                         })
                  .get(),
              VI_SUCCESS);
    EXPECT_EQ(IviSession_Dispose(vi), VI_SUCCESS);
}

// A second thread asks for a session the first holds; it may have it only after the first gave it back.
// `afterRelease` is set just before the release, so a lock granted early sees it false.
struct HeldSession {
    // Created with the struct but not disposed of by it; the test has to end the session.
    ViSession vi = NewSession();
    // Written by the holder and read by the other thread, hence atomic.
    std::atomic<bool> afterRelease{false};
    std::promise<void> asking;

    // The holder's side: once the other thread waits in the lock's line, give the lock back with `release`.
    template <typename Release>
    void ReleaseWhenAsked(Release release) {
        // A promise hands out its future once, so this method can run once per object. The other
        // thread must set the promise before its blocking call, or this wait doesn't end.
        asking.get_future().wait();
        // The promise says only that the other thread is about to ask; the waiter count shows that
        // it has really queued.
        EXPECT_TRUE(WaitUntil([this] { return ivi_session_testing::LockWaiters(vi) == 1; }))
            << "the other thread never waited for the lock";
        // Must come before the release: in the other order the waiter could get the lock and still
        // read false.
        afterRelease = true;
        release();
    }
};

TEST(IviSession, AnotherThreadWaitsForTheLockUntilItIsGivenBack) {
    const Watchdog watchdog;
    HeldSession held;
    ASSERT_EQ(IviSession_Lock(held.vi, nullptr), VI_SUCCESS);
    auto other = std::async(std::launch::async, [&held] {
        held.asking.set_value();
        const ViStatus locked = IviSession_Lock(held.vi, nullptr);
        // Read right after the grant; true means that the lock came no earlier than the holder's
        // release.
        const bool waited = held.afterRelease;
        static_cast<void>(IviSession_Unlock(held.vi, nullptr));
        return std::make_pair(locked, waited);
    });
    held.ReleaseWhenAsked([&held] { EXPECT_EQ(IviSession_Unlock(held.vi, nullptr), VI_SUCCESS); });
    EXPECT_EQ(other.get(), std::make_pair(ViStatus{VI_SUCCESS}, true));
    EXPECT_EQ(IviSession_Dispose(held.vi), VI_SUCCESS);
}

TEST(IviSession, DisposalWaitsForAnotherHolderAndRefusesThoseStillWaiting) {
    const Watchdog watchdog;
    HeldSession held;
    ASSERT_EQ(IviSession_Lock(held.vi, nullptr), VI_SUCCESS);
    auto disposal = std::async(std::launch::async, [&held] {
        held.asking.set_value();
        // A disposal queues for the lock like any locker, which is why LockWaiters counts it.
        const ViStatus disposed = IviSession_Dispose(held.vi);
        // An atomic can't be copied into the pair, so its value is taken out first.
        return std::make_pair(disposed, bool(held.afterRelease));
    });
    held.ReleaseWhenAsked([&held] { EXPECT_EQ(IviSession_Unlock(held.vi, nullptr), VI_SUCCESS); });
    EXPECT_EQ(disposal.get(), std::make_pair(ViStatus{VI_SUCCESS}, true));

    // The disposing thread itself may hold the lock; a thread waiting for it is then refused.
    HeldSession own;
    ASSERT_EQ(IviSession_Lock(own.vi, nullptr), VI_SUCCESS);
    auto waiter = std::async(std::launch::async, [&own] {
        own.asking.set_value();
        return IviSession_Lock(own.vi, nullptr);
    });
    // Here the release is the disposal itself, made by the holder without an unlock. It ends the
    // session, so no disposal follows.
    own.ReleaseWhenAsked([&own] { EXPECT_EQ(IviSession_Dispose(own.vi), VI_SUCCESS); });
    EXPECT_EQ(waiter.get(), kInvalidSession);
}

// Two threads dispose of a session at once while a third holds its lock: the first to get it ends the session, and
// the other is refused.
TEST(IviSession, TwoDisposalsOfAHeldSessionEndItOnceAndRefuseTheSecond) {
    const Watchdog watchdog;
    const ViSession vi = NewSession();
    ASSERT_EQ(IviSession_Lock(vi, nullptr), VI_SUCCESS);
    std::array<std::future<ViStatus>, 2> disposals;
    for (std::future<ViStatus>& disposal : disposals) {
        disposal = std::async(std::launch::async, [vi] { return IviSession_Dispose(vi); });
    }
    // Both must be in line before the unlock; a latecomer would be refused for its dead handle,
    // not as a waiter.
    EXPECT_TRUE(WaitUntil([vi] { return ivi_session_testing::LockWaiters(vi) == 2; }))
        << "the disposals never both queued";
    ASSERT_EQ(IviSession_Unlock(vi, nullptr), VI_SUCCESS);
    // Either thread may win, so the statuses are compared without regard to order.
    std::multiset<ViStatus> statuses;
    for (std::future<ViStatus>& disposal : disposals) statuses.insert(disposal.get());
    EXPECT_EQ(statuses, (std::multiset<ViStatus>{VI_SUCCESS, kInvalidSession}));
}

TEST(IviSession, InjectedFailuresHitTheNextCallOnly) {
    const ViSession vi = NewSession();
    // The failure is armed for one kind of call and used up by it: the first SetDataPtr returns
    // -42 and the second succeeds.
    ivi_session_testing::FailNextCall(ivi_session_testing::Call::kSetDataPtr, -42);
    EXPECT_EQ(IviSession_SetDataPtr(vi, nullptr), -42);
    EXPECT_EQ(IviSession_SetDataPtr(vi, nullptr), VI_SUCCESS);
    ivi_session_testing::FailNextCall(ivi_session_testing::Call::kNew, -43);
    ViSession none = VI_NULL;
    EXPECT_EQ(IviSession_New(&none), -43);
    // The failed creation left the handle alone, so there is no second session to dispose of.
    EXPECT_EQ(none, VI_NULL);
    EXPECT_EQ(IviSession_Dispose(vi), VI_SUCCESS);
}

}  // namespace

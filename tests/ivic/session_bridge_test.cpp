/*
 * Opens, uses and closes sessions through the C functions and the bridge's own lookups, against a
 * driver double whose answers are set in script_ and whose counters tell what reached it. Failures
 * of COM, the Global Interface Table and the session library are armed one call ahead, so a test
 * arms them right before the call it is about. Tables of cases cover the ways an init, a close and
 * a lookup can fail; single tests cover arguments, lifetime, locking, apartments and identity.
 * Where a call should record nothing, the test first plants kEarlierError and then expects to read
 * it back unchanged.
 */
#include "ivic/session_bridge.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <future>
#include <optional>
#include <ostream>
#include <string>

#include "bridge_fixture.h"
#include "ivic/export_boundary.h"
#include "ivic/status_mapping.h"
#include "platform/com/testing.h"
#include "platform/ivisession/testing.h"
#include "resource_name.h"
#include "support/wait_until.h"
#include "support/watchdog.h"

namespace {

using driver_double::Script;
using ivi_session_testing::Call;
using ivi_session_testing::FailNextCall;
using ivi_session_testing::LockWaiters;

// Serves both as the text the double gives for its failed Initialize and as the text expected in
// the record, so the case shows that the driver's wording comes through unchanged.
constexpr const char* kUnknownValue = "QUORDmm: The 'yes' value in the option string is unknown.";

// An init that fails: the status, what is then recorded under VI_NULL (none: the earlier record stays), and how
// far the double got. Every case leaves VI_NULL in Vi and no driver object.
struct InitFailure {
    const char* name;
    // Runs on the new thread just before the init, and either changes the double's script or arms
    // one failure in COM or the session library.
    std::function<void(Script&)> arrange;
    ViStatus status;
    std::optional<SessionError> recorded;
    // 0 when the init must stop before it reaches Initialize, 1 when the failure is in Initialize
    // or in a step after it.
    int initializeCalls;
    int closeCalls = 0;
};

void PrintTo(const InitFailure& c, std::ostream* out) {
    *out << c.name;
}

class InitFailureTest : public BridgeTest, public testing::WithParamInterface<InitFailure> {};

TEST_P(InitFailureTest, LeavesNoSessionAndNoDriverObject) {
    const InitFailure& c = GetParam();
    // A thread of its own, so that this layer's first entry into COM is part of the case.
    OnNewThread(Apartment::kNone, [&] {
        // Planted on the new thread because the record under VI_NULL belongs to the calling
        // thread; one planted outside the lambda would not be the one read back below.
        RecordEarlierError(VI_NULL);
        c.arrange(script_);
        // A value other than VI_NULL, so that the check below proves that the failing init wrote
        // to the handle and did not merely leave it alone.
        ViSession vi = 12345;
        EXPECT_EQ(
            QUORDmm_InitWithOptions(ResourceName("TCPIP0::127.0.0.1::INSTR"), VI_TRUE, VI_FALSE, "Cache=yes", &vi),
            c.status);
        EXPECT_EQ(vi, VI_NULL);
        // A case with no record of its own expects the planted error here, which shows that the
        // init neither overwrote nor cleared it.
        EXPECT_EQ(TakeSessionError(VI_NULL), c.recorded.value_or(kEarlierError));
    });
    EXPECT_EQ(script_.initializeCalls, c.initializeCalls);
    EXPECT_EQ(script_.closeCalls, c.closeCalls);
}

// The cases follow the init from entering COM, through creating the object, asking for its
// interface and building the arguments, to Initialize, the new session, the table and the stored
// cookie. A failure before Initialize expects 0 calls of it, a later one expects 1. Several cases
// share kUnmappedStatus, so the record and the call counts help to tell them apart.
INSTANTIATE_TEST_SUITE_P(
    Cases, InitFailureTest,
    testing::ValuesIn(std::initializer_list<InitFailure>{
        {"ComCannotBeEntered", [](Script&) { com_testing::FailNextCoInitializeEx(); }, kUnmappedStatus, std::nullopt,
         0},
        {"ObjectNotCreated", [](Script& s) { s.create = E_OUTOFMEMORY; }, kUnmappedStatus, std::nullopt, 0},
        {"CreatedWithoutAnObject", [](Script& s) { s.createNothing = true; }, kUnmappedStatus, std::nullopt, 0},
        {"DriverInterfaceRefused", [](Script& s) { s.answersDriver = false; }, kUnmappedStatus, std::nullopt, 0},
        {"OutOfMemoryForTheArguments", [](Script&) { com_testing::FailNextBstrAllocation(); }, IVI_ERROR_OUT_OF_MEMORY,
         SessionError{IVI_ERROR_OUT_OF_MEMORY, "Could not allocate necessary memory."}, 0},
        {"InitializeFails",
         [](Script& s) {
             // A failure HRESULT that has an IVI status of its own: the init must return
             // IVI_ERROR_BAD_OPTION_VALUE and record the driver's text under that status.
             s.initialize = 0x8004704C;
             s.initializeText = kUnknownValue;
         },
         IVI_ERROR_BAD_OPTION_VALUE, SessionError{IVI_ERROR_BAD_OPTION_VALUE, kUnknownValue}, 1},
        {"InitializeFailsWithoutAStatus",
         [](Script& s) {
             // This HRESULT has no matching IVI status, so the init returns kUnmappedStatus, yet
             // the driver's text must still be recorded under it.
             s.initialize = E_UNEXPECTED;
             s.initializeText = "lost";
         },
         kUnmappedStatus, SessionError{kUnmappedStatus, "lost"}, 1},
        {"InitializeSucceedsWithoutAStatus",
         [](Script& s) {
             // S_FALSE passes a SUCCEEDED test but maps to no status, so the init reports a
             // failure although the driver has accepted Initialize. That is why this case alone
             // expects one call of Close.
             s.initialize = S_FALSE;
             s.initializeText = "odd";
         },
         kUnmappedStatus, SessionError{kUnmappedStatus, "odd"}, 1, 1},
        {"NoNewSession", [](Script&) { FailNextCall(Call::kNew, -77); }, -77, std::nullopt, 1},
        {"NoMemoryForASession", [](Script&) { FailNextCall(Call::kNew, IVI_ERROR_OUT_OF_MEMORY); },
         IVI_ERROR_OUT_OF_MEMORY, SessionError{IVI_ERROR_OUT_OF_MEMORY, "Could not allocate necessary memory."}, 1},
        {"TableRefusesTheDriver", [](Script&) { com_testing::FailNextRegisterInterfaceInGlobal(); },
         IVI_ERROR_CANNOT_RECOVER,
         SessionError{IVI_ERROR_CANNOT_RECOVER, "Could not register IVI-COM driver pointer in global interface table."},
         1},
        {"CookieNotKept", [](Script&) { FailNextCall(Call::kSetDataPtr, -78); }, -78, std::nullopt, 1},
    }),
    [](const testing::TestParamInfo<InitFailure>& info) { return std::string(info.param.name); });

// Both init functions must refuse a null session pointer before they create a driver object, since
// there would be nowhere to return the handle. The refusal shows in the status only: the planted
// record under VI_NULL stays.
TEST_F(BridgeTest, InitWithoutASessionPointerMakesNothing) {
    RecordEarlierError(VI_NULL);
    EXPECT_EQ(QUORDmm_init(ResourceName("TCPIP0::127.0.0.1::INSTR"), VI_FALSE, VI_FALSE, nullptr),
              IVI_ERROR_NULL_POINTER);
    EXPECT_EQ(QUORDmm_InitWithOptions(ResourceName("TCPIP0::127.0.0.1::INSTR"), VI_FALSE, VI_FALSE, "", nullptr),
              IVI_ERROR_NULL_POINTER);
    EXPECT_EQ(script_.created, 0);
    EXPECT_EQ(TakeSessionError(VI_NULL), kEarlierError);
}

TEST_F(BridgeTest, InitHandsTheDriverItsArgumentsAndCloseEndsTheSession) {
    // Taken before the init so that the count can be compared afterwards: the strings made for the
    // resource name and the options must be freed by the time the init returns.
    const long bstrs = com_testing::LiveBstrCount();
    ViSession vi = VI_NULL;
    // The ID query flag is 2, neither VI_TRUE nor VI_FALSE. The driver must still get
    // VARIANT_TRUE, which is -1, so the flag has to be tested for nonzero and not copied or
    // compared with VI_TRUE.
    ASSERT_EQ(QUORDmm_InitWithOptions(ResourceName("TCPIP0::10.1.2.3::INSTR"), 2, VI_FALSE, "Simulate=True", &vi),
              VI_SUCCESS);
    EXPECT_NE(vi, VI_NULL);
    EXPECT_EQ(script_.resourceName, u"TCPIP0::10.1.2.3::INSTR");
    EXPECT_EQ(script_.optionString, u"Simulate=True");
    EXPECT_EQ(script_.idQuery, VARIANT_TRUE);
    EXPECT_EQ(script_.reset, VARIANT_FALSE);
    // Between calls the Global Interface Table alone holds the driver.
    EXPECT_EQ(script_.alive, 1);
    EXPECT_EQ(com_testing::LiveBstrCount(), bstrs);

    EXPECT_EQ(QUORDmm_close(vi), VI_SUCCESS);
    EXPECT_EQ(script_.closeCalls, 1);
    // The close has to take the driver out of the table as well as call its Close, because the
    // table's reference is what keeps the object alive.
    EXPECT_EQ(script_.alive, 0);
    // A closed handle is refused by the session library, and nothing more happens.
    EXPECT_EQ(QUORDmm_close(vi), IVI_ERROR_INVALID_SESSION_HANDLE);
    EXPECT_EQ(script_.closeCalls, 1);
}

// Keeps null and empty texts apart. QUORDmm_init has no option parameter and hands the driver an
// empty string, while a null resource name or a null option string given by the caller arrives as
// null, which the double shows as nullopt.
TEST_F(BridgeTest, InitPassesTheEmptyOptionStringAndNullTextsStayNull) {
    ViSession vi = VI_NULL;
    ASSERT_EQ(QUORDmm_init(nullptr, VI_FALSE, 1, &vi), VI_SUCCESS);
    EXPECT_EQ(script_.resourceName, std::nullopt);
    EXPECT_EQ(script_.optionString, u"");
    EXPECT_EQ(script_.reset, VARIANT_TRUE);
    EXPECT_EQ(QUORDmm_close(vi), VI_SUCCESS);
    ASSERT_EQ(QUORDmm_InitWithOptions(ResourceName("x"), VI_FALSE, VI_FALSE, nullptr, &vi), VI_SUCCESS);
    EXPECT_EQ(script_.optionString, std::nullopt);
    EXPECT_EQ(QUORDmm_close(vi), VI_SUCCESS);
}

TEST_F(BridgeTest, AnInitializeWarningComesWithAnOpenSessionAndIsRecordedOnIt) {
    // The top bit of this HRESULT is clear, so it counts as a success. The init must therefore
    // keep the session and return the warning as its status, and a caller that takes every status
    // other than VI_SUCCESS for a failure would leak the session.
    script_.initialize = 0x00047065;
    script_.initializeText = "QUORDmm: ID Query is not supported by this instrument.";
    ViSession vi = VI_NULL;
    ASSERT_EQ(QUORDmm_init(ResourceName("TCPIP0::127.0.0.1::INSTR"), VI_TRUE, VI_FALSE, &vi), IVI_WARN_NSUP_ID_QUERY);
    ASSERT_NE(vi, VI_NULL);
    // The warning is looked up on the new handle, not under VI_NULL, because here there is a
    // session to hold it.
    EXPECT_EQ(TakeSessionError(vi), (SessionError{IVI_WARN_NSUP_ID_QUERY, script_.initializeText}));
    EXPECT_EQ(QUORDmm_close(vi), VI_SUCCESS);
}

// A close that does not succeed: its status, whether the session and the driver object are still there
// afterwards, and where its text is recorded. A session that is gone leaves its text under VI_NULL, where the
// caller can still read it.
struct CloseFailure {
    const char* name;
    std::function<void(Script&)> arrange;
    ViStatus status;
    // Also decides where the record is read: on the session if it stays, under VI_NULL if it is
    // gone.
    bool sessionStays;
    // True while the table still holds its reference to the driver object, which the double then
    // counts as alive.
    bool driverStays;
    std::optional<SessionError> recorded;  // none: nothing recorded
    int closeCalls;
};

void PrintTo(const CloseFailure& c, std::ostream* out) {
    *out << c.name;
}

class CloseFailureTest : public BridgeTest, public testing::WithParamInterface<CloseFailure> {};

TEST_P(CloseFailureTest, ReportsWhereTheCallerFindsIt) {
    const CloseFailure& c = GetParam();
    const ViSession vi = Open();
    ViAddr cookie = nullptr;
    // The cookie is read before the close, because a case that loses the session but keeps the
    // driver needs it for the clean-up at the end, when the session can no longer supply it.
    ASSERT_EQ(IviSession_GetDataPtr(vi, &cookie), VI_SUCCESS);
    // Closed from a thread of its own: any thread may use a session, and entering COM is part of the case.
    OnNewThread(Apartment::kNone, [&] {
        // Both places get the earlier error, since the case decides which one is read. The VI_NULL
        // record has to be planted on this thread, as the close runs here and that record is kept
        // for each thread.
        RecordEarlierError(vi);
        RecordEarlierError(VI_NULL);
        c.arrange(script_);
        EXPECT_EQ(QUORDmm_close(vi), c.status);
        const SessionError expected = c.recorded.value_or(kEarlierError);
        EXPECT_EQ(TakeSessionError(c.sessionStays ? vi : VI_NULL), expected);
    });
    EXPECT_EQ(script_.closeCalls, c.closeCalls);
    ViAddr data = nullptr;
    // Asking for the data pointer serves as a probe for whether the library still knows the
    // handle. In the CookieUnreadable case the armed failure has already been used up by the
    // close, so this call answers truthfully.
    EXPECT_EQ(IviSession_GetDataPtr(vi, &data) == VI_SUCCESS, c.sessionStays);
    EXPECT_EQ(script_.alive, c.driverStays ? 1 : 0);

    // Whatever stayed is taken away again.
    if (c.sessionStays && c.driverStays) {
        // The armed failure applied to one call only, so a second close of the same session goes
        // through. This also shows that a close which failed early can be repeated.
        EXPECT_EQ(QUORDmm_close(vi), VI_SUCCESS);
    } else if (c.sessionStays) {
        // The driver has already left the table, so another QUORDmm_close would find nothing to
        // look up; only the library's session remains to be disposed of.
        EXPECT_EQ(IviSession_Dispose(vi), VI_SUCCESS);
    } else if (c.driverStays) {
        // The session keeps the table's DWORD cookie in a pointer-sized value, so it is narrowed
        // back through uintptr_t before the table can take it.
        EXPECT_EQ(QUORDmmModule().GlobalInterfaceTable()->RevokeInterfaceFromGlobal(
                      static_cast<DWORD>(reinterpret_cast<uintptr_t>(cookie))),
                  S_OK);
    }
}

const SessionError kNotRetrieved{IVI_ERROR_CANNOT_RECOVER,
                                 "Could not retrieve pointer to IVI-COM driver from global interface table."};

// How far the close gets decides what survives. If COM, the cookie or the table lookup fails,
// session and driver both stay and the driver's Close is not called. Once the driver has been
// found, the session goes even if its interface is refused, its Close fails or the table will not
// let it go. If only the disposal fails, the session stays without its driver.
INSTANTIATE_TEST_SUITE_P(
    Cases, CloseFailureTest,
    testing::ValuesIn(std::initializer_list<CloseFailure>{
        {"CloseFails",
         [](Script& s) {
             // A failing Close of the driver does not keep the session open: the object is
             // released, and the error moves to VI_NULL because its handle is no longer valid.
             s.close = 0x80047001;
             s.closeText = "QUORDmm: Instrument error detected.";
         },
         IVI_ERROR_INSTRUMENT_STATUS, false, false,
         SessionError{IVI_ERROR_INSTRUMENT_STATUS, "QUORDmm: Instrument error detected."}, 1},
        {"DriverInterfaceRefused", [](Script& s) { s.answersDriver = false; }, kUnmappedStatus, false, false,
         std::nullopt, 0},
        {"ComCannotBeEntered", [](Script&) { com_testing::FailNextCoInitializeEx(); }, IVI_ERROR_CANNOT_RECOVER, true,
         true, SessionError{IVI_ERROR_CANNOT_RECOVER, "Could not initialize COM."}, 0},
        {"CookieUnreadable", [](Script&) { FailNextCall(Call::kGetDataPtr, -80); }, -80, true, true, std::nullopt, 0},
        {"TableRefusesTheLookup", [](Script&) { com_testing::FailNextGetInterfaceFromGlobal(); },
         IVI_ERROR_CANNOT_RECOVER, true, true, kNotRetrieved, 0},
        {"TableRefusesTheRevocation", [](Script&) { com_testing::FailNextRevokeInterfaceFromGlobal(); },
         IVI_ERROR_CANNOT_RECOVER, false, true,
         SessionError{IVI_ERROR_CANNOT_RECOVER, "Could not remove IVI-COM driver pointer from global interface table."},
         1},
        {"SessionNotDisposed", [](Script&) { FailNextCall(Call::kDispose, -81); }, -81, true, false, std::nullopt, 1},
    }),
    [](const testing::TestParamInfo<CloseFailure>& info) { return std::string(info.param.name); });

// A lookup of one of the driver object's interfaces that fails, within a call's hold on the session: its status
// and what it records on the session. A failure of the table and the object's refusal are told apart.
struct LookupFailure {
    const char* name;
    // Gets the cookie as well as the script, because one case takes the driver out of the table
    // itself instead of arming a failure.
    std::function<void(Script&, DWORD cookie)> arrange;
    ViStatus status;
    std::optional<SessionError> recorded;  // none: nothing recorded
};

void PrintTo(const LookupFailure& c, std::ostream* out) {
    *out << c.name;
}

class LookupFailureTest : public BridgeTest, public testing::WithParamInterface<LookupFailure> {};

TEST_P(LookupFailureTest, ReportsTheTableApartFromTheObject) {
    const LookupFailure& c = GetParam();
    const ViSession vi = Open();
    ViAddr cookie = nullptr;
    ASSERT_EQ(IviSession_GetDataPtr(vi, &cookie), VI_SUCCESS);
    // A thread of its own, so that this layer's first entry into COM is part of the case.
    OnNewThread(Apartment::kNone, [&] {
        RecordEarlierError(vi);
        c.arrange(script_, static_cast<DWORD>(reinterpret_cast<uintptr_t>(cookie)));
        ComRef<IIviDriverIdentity> identity;
        // The lookup runs inside CallOnSession, as it does within a C call, so the case covers the
        // lookup together with the hold on the session around it.
        EXPECT_EQ(CallOnSession(vi, [&] { return QueryDriverInterface(vi, identity); }), c.status);
        // A failed lookup must leave the reference empty, so that a caller cannot go on to use an
        // interface it did not get.
        EXPECT_FALSE(identity);
        EXPECT_EQ(TakeSessionError(vi), c.recorded.value_or(kEarlierError));
    });
    // A driver no longer in the table cannot be closed: the session alone is taken away.
    if (QUORDmm_close(vi) != VI_SUCCESS) {
        EXPECT_EQ(IviSession_Dispose(vi), VI_SUCCESS);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LookupFailureTest,
    testing::ValuesIn(std::initializer_list<LookupFailure>{
        {"ComCannotBeEntered", [](Script&, DWORD) { com_testing::FailNextCoInitializeEx(); }, IVI_ERROR_CANNOT_RECOVER,
         SessionError{IVI_ERROR_CANNOT_RECOVER, "Could not initialize COM."}},
        {"CookieUnreadable", [](Script&, DWORD) { FailNextCall(Call::kGetDataPtr, -80); }, -80, std::nullopt},
        {"TableRefusesTheLookup", [](Script&, DWORD) { com_testing::FailNextGetInterfaceFromGlobal(); },
         IVI_ERROR_CANNOT_RECOVER, kNotRetrieved},
        {"DriverNoLongerInTheTable",
         [](Script&, DWORD cookie) {
             // Nothing is armed here: the entry is really gone, so the lookup fails on a stale
             // cookie. It must report the same status and text as a lookup the table refuses.
             ASSERT_EQ(QUORDmmModule().GlobalInterfaceTable()->RevokeInterfaceFromGlobal(cookie), S_OK);
         },
         IVI_ERROR_CANNOT_RECOVER, kNotRetrieved},
        {"InterfaceRefused", [](Script& s, DWORD) { s.answersIdentity = false; }, kUnmappedStatus, std::nullopt},
    }),
    [](const testing::TestParamInfo<LookupFailure>& info) { return std::string(info.param.name); });

// Covers the null handle and a nonzero value that is no session. Both are refused by status alone,
// leaving the reference empty and the thread's VI_NULL record as it was.
TEST_F(BridgeTest, AHandleThatIsNoSessionIsRefusedWithoutACall) {
    ComRef<IUnknown> driver;
    RecordEarlierError(VI_NULL);
    EXPECT_EQ(QueryDriverInterface(VI_NULL, driver), IVI_ERROR_INVALID_SESSION_HANDLE);
    EXPECT_EQ(QueryDriverInterface(0x7FFFFFF0, driver), IVI_ERROR_INVALID_SESSION_HANDLE);
    EXPECT_FALSE(driver);
    EXPECT_EQ(QUORDmm_close(VI_NULL), IVI_ERROR_INVALID_SESSION_HANDLE);
    EXPECT_EQ(TakeSessionError(VI_NULL), kEarlierError);
}

TEST_F(BridgeTest, ACallHoldsItsOwnReferenceWhileTheSessionCloses) {
    const Watchdog watchdog;
    const ViSession vi = Open();
    ComRef<IUnknown> driver;
    // The lookup gives the caller a reference of its own beside the one held by the table. The
    // close drops the table's, so the double still counts one object until this reference goes
    // too.
    ASSERT_EQ(QueryDriverInterface(vi, driver), VI_SUCCESS);
    EXPECT_EQ(QUORDmm_close(vi), VI_SUCCESS);
    EXPECT_EQ(script_.alive, 1);
    // Assigning an empty reference releases the old one, the last on the object, so the count
    // falls from 1 to 0 here and not at the close.
    driver = ComRef<IUnknown>();
    EXPECT_EQ(script_.alive, 0);
    EXPECT_EQ(QueryDriverInterface(vi, driver), IVI_ERROR_INVALID_SESSION_HANDLE);
}

// While one thread holds a session's lock, another thread's call on the session waits for it. `unlocked` is
// set just before the holder unlocks, so a call let through early sees it false.
TEST_F(BridgeTest, ALockedSessionHoldsAnotherThreadsCallUntilUnlocked) {
    // Declared before the future below, so it is destroyed after it. The destructor of a future
    // from std::async waits for its thread, and the watchdog therefore still covers that wait.
    const Watchdog watchdog;
    const ViSession vi = Open();
    ViBoolean hasLock = VI_FALSE;
    ASSERT_EQ(QUORDmm_LockSession(vi, &hasLock), VI_SUCCESS);
    std::atomic<bool> unlocked{false};
    std::atomic<bool> closedAfterUnlock{false};
    // Runs inside the double's Close, on the closing thread, and notes whether the unlock had
    // begun by then; both flags are atomic because two threads use them.
    script_.onClose = [&] { closedAfterUnlock = unlocked.load(); };
    std::promise<void> asking;
    auto closing = std::async(std::launch::async, [&] {
        asking.set_value();
        return QUORDmm_close(vi);
    });
    asking.get_future().wait();
    // The promise only shows that the other thread has started, not that it has reached the lock.
    // Unlocking before it is counted as a waiter would let the test pass without any contention.
    EXPECT_TRUE(WaitUntil([vi] { return LockWaiters(vi) == 1; })) << "the close never waited for the lock";
    unlocked = true;
    ASSERT_EQ(QUORDmm_UnlockSession(vi, &hasLock), VI_SUCCESS);
    EXPECT_EQ(closing.get(), VI_SUCCESS);
    EXPECT_TRUE(closedAfterUnlock);
}

// A thread's own finished call leaves nothing behind that would let its next call pass another thread's lock: the
// holder sees that call queued for the lock before it unlocks.
TEST_F(BridgeTest, ACallAfterTheThreadsOwnCallStillWaitsForAnotherThreadsLock) {
    const Watchdog watchdog;
    const ViSession vi = Open();
    const auto lookUp = [vi] {
        return CallOnSession(vi, [vi] {
            ComRef<IUnknown> driver;
            return QueryDriverInterface(vi, driver);
        });
    };
    // This first call takes and gives back the session on this thread, so that anything it wrongly
    // left behind would be in place when the same thread calls again below.
    ASSERT_EQ(lookUp(), VI_SUCCESS);
    std::promise<void> holding;
    std::atomic<bool> lookedUp{false};
    auto holder = std::async(std::launch::async, [&] {
        ViBoolean hasLock = VI_FALSE;
        // Locked on the holder's own thread, because the lock belongs to a thread: taken on the
        // test's thread, it would not hold back that thread's second lookup.
        const bool locked = QUORDmm_LockSession(vi, &hasLock) == VI_SUCCESS;
        holding.set_value();
        // The second condition ends the wait at once if the lookup gets past the lock, so a fault
        // is reported without waiting for the time limit.
        const bool queued = WaitUntil([&] { return LockWaiters(vi) == 1 || lookedUp; });
        // Read before the unlock, since afterwards the lookup may rightly finish and set the flag
        // while the holder is still working out its result.
        const bool passed = lookedUp;
        const bool unlocked = QUORDmm_UnlockSession(vi, &hasLock) == VI_SUCCESS;
        return locked && queued && !passed && unlocked;
    });
    // Without this wait the second lookup could run before the holder has the lock, and would then
    // succeed without having been held back.
    holding.get_future().wait();
    EXPECT_EQ(lookUp(), VI_SUCCESS);
    lookedUp = true;
    EXPECT_TRUE(holder.get());
    EXPECT_EQ(QUORDmm_close(vi), VI_SUCCESS);
}

struct ApartmentCase {
    const char* name;
    Apartment apartment;
    // What Probe must find on the thread once a whole session has been opened, used and closed on
    // it.
    ApartmentProbe after;
};

void PrintTo(const ApartmentCase& c, std::ostream* out) {
    *out << c.name;
}

class ApartmentTest : public BridgeTest, public testing::WithParamInterface<ApartmentCase> {};

// A thread without COM is put into the multithreaded apartment and stays; a single-threaded one keeps its
// apartment; one already multithreaded keeps its own count (the probe's entries are then its second).
TEST_P(ApartmentTest, CallsWorkAndTheThreadKeepsOrGainsItsApartment) {
    const ApartmentCase& c = GetParam();
    OnNewThread(c.apartment, [&] {
        const ViSession vi = Open();
        ComRef<IUnknown> driver;
        EXPECT_EQ(QueryDriverInterface(vi, driver), VI_SUCCESS);
        EXPECT_TRUE(driver);
        // Released before the close, so that the driver's last reference goes with the session and
        // the probe below sees the thread with no interface left on it.
        driver = ComRef<IUnknown>();
        EXPECT_EQ(QUORDmm_close(vi), VI_SUCCESS);
        EXPECT_EQ(Probe(), c.after);
    });
}

// The first and last cases expect the same probe result by different routes: a thread without COM
// is brought into the multithreaded apartment by the calls, while the other was there from the
// start.
INSTANTIATE_TEST_SUITE_P(Apartments, ApartmentTest,
                         testing::Values(ApartmentCase{"None", Apartment::kNone, kInMultithreaded},
                                         ApartmentCase{"SingleThreaded", Apartment::kSingleThreaded, kInSingleThreaded},
                                         ApartmentCase{"Multithreaded", Apartment::kMultithreaded, kInMultithreaded}),
                         [](const testing::TestParamInfo<ApartmentCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(BridgeTest, IdentityComesFromTheSessionsDriverOrFromATemporaryOne) {
    const ViSession vi = Open();
    ComRef<IIviDriverIdentity> identity;
    ASSERT_EQ(GetIdentityInterface(vi, identity), VI_SUCCESS);
    ASSERT_TRUE(identity);
    // Still 1 after Open, so the identity comes from the session's own driver object and no second
    // one was made for it.
    EXPECT_EQ(script_.created, 1);
    identity = ComRef<IIviDriverIdentity>();
    EXPECT_EQ(QUORDmm_close(vi), VI_SUCCESS);

    // Without a session: a new object, never initialized, gone with its last reference.
    ASSERT_EQ(GetIdentityInterface(VI_NULL, identity), VI_SUCCESS);
    EXPECT_EQ(script_.created, 2);
    // Still 1, from the Open above: the temporary object serves its identity without Initialize,
    // so no instrument has to be reachable for it.
    EXPECT_EQ(script_.initializeCalls, 1);
    EXPECT_EQ(script_.alive, 1);
    identity = ComRef<IIviDriverIdentity>();
    EXPECT_EQ(script_.alive, 0);
}

TEST_F(BridgeTest, IdentityFailures) {
    ComRef<IIviDriverIdentity> identity;
    // Only VI_NULL asks for a temporary object. Another handle that is no session is refused and
    // does not fall back to one.
    EXPECT_EQ(GetIdentityInterface(0x7FFFFFF0, identity), IVI_ERROR_INVALID_SESSION_HANDLE);
    script_.create = E_OUTOFMEMORY;
    EXPECT_EQ(GetIdentityInterface(VI_NULL, identity), kUnmappedStatus);
    // Creation has to work again, or the next call would stop there with the same kUnmappedStatus
    // and never reach the refused interface.
    script_.create = S_OK;
    script_.answersIdentity = false;
    EXPECT_EQ(GetIdentityInterface(VI_NULL, identity), kUnmappedStatus);
    EXPECT_FALSE(identity);
}

TEST_F(BridgeTest, ErrorAndLockFunctionsAreTheSessionLibrarysOwn) {
    const ViSession vi = Open();
    ASSERT_EQ(IviSession_SetError(vi, IVI_ERROR_INVALID_VALUE, "a value"), VI_SUCCESS);
    ViStatus code = VI_SUCCESS;
    char text[100] = {};
    // The text has 7 characters, so 8 with its terminator is the size needed, and that is what
    // comes back when the buffer is too small. The 3 bytes offered take two characters and the
    // terminator, "a ". The record must survive this short read, as the next call reads it whole.
    EXPECT_EQ(QUORDmm_GetError(vi, &code, 3, text), 8);
    EXPECT_STREQ(text, "a ");
    EXPECT_EQ(QUORDmm_GetError(vi, &code, sizeof text, text), VI_SUCCESS);
    EXPECT_EQ(code, IVI_ERROR_INVALID_VALUE);
    EXPECT_STREQ(text, "a value");
    // Set again because the complete read above cleared the record; without this, ClearError would
    // have nothing to remove and the check after it would prove nothing.
    ASSERT_EQ(IviSession_SetError(vi, IVI_ERROR_INVALID_VALUE, "again"), VI_SUCCESS);
    EXPECT_EQ(QUORDmm_ClearError(vi), VI_SUCCESS);
    EXPECT_EQ(QUORDmm_GetError(vi, nullptr, sizeof text, text), VI_SUCCESS);
    EXPECT_STREQ(text, "");

    ViBoolean hasLock = VI_FALSE;
    EXPECT_EQ(QUORDmm_LockSession(vi, &hasLock), VI_SUCCESS);
    EXPECT_EQ(hasLock, VI_TRUE);
    EXPECT_EQ(QUORDmm_UnlockSession(vi, &hasLock), VI_SUCCESS);
    EXPECT_EQ(hasLock, VI_FALSE);
    EXPECT_EQ(QUORDmm_close(vi), VI_SUCCESS);
    // A null flag pointer is allowed for a lock, so the refusal here is due to the closed handle.
    EXPECT_EQ(QUORDmm_LockSession(vi, nullptr), IVI_ERROR_INVALID_SESSION_HANDLE);
    EXPECT_EQ(QUORDmm_ClearError(vi), IVI_ERROR_INVALID_SESSION_HANDLE);
}

}  // namespace

/*
 * Drives an instrument object through Initialize and Close, in simulation and against an emulated
 * chassis, and checks what is left behind after a refusal or a failure. The fixture's object runs
 * a scripted open hook and counts calls of its close hook, so a test can tell how far Initialize
 * got: options and connection come first, the open hook after them. Errors arrive as exceptions,
 * which ThrownMessage catches and compares by code, while success is a returned 0. The later tests
 * follow the session's logs, whose closing depends on who opened them, and a session that belongs
 * to the caller.
 */
#include "libquor/inherent/imp_inherent.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <new>
#include <ostream>

#include "inherent_fixture.h"
#include "libquor/errors/inherent_codes.h"
#include "libquor/errors/library_codes.h"
#include "libquor/errors/status_tables.h"
#include "libquor/test_files.h"

namespace {

using ::testing::ElementsAre;

// Returned by the scripted open hook, so finding it in the thrown error shows that Initialize
// passed the hook's result on unchanged.
constexpr int32_t kHookFailure = -5;
// The literal does not fit a signed 32-bit integer, so the cast gives the negative value with the
// same bits, -2147319802.
constexpr int32_t kLibraryError = static_cast<int32_t>(0x80028006);

// get_Initialized answers without a connection, so this helper works before Initialize and after
// Close. The failed expectation inside is not fatal: a caller then sees false and the test goes
// on.
bool Initialized(TestInstrument& instrument) {
    bool initialized = false;
    EXPECT_EQ(instrument.get_Initialized(&initialized), 0);
    return initialized;
}

TEST_F(InherentTest, InitializeInSimulationAndClose) {
    EXPECT_FALSE(Initialized(instrument_));
    ASSERT_EQ(instrument_.Initialize(kSimulatedResource, true, true, kSimulated), 0);
    EXPECT_TRUE(Initialized(instrument_));
    // One element means that the open hook ran once, and its value is the reset flag handed to
    // Initialize.
    EXPECT_THAT(instrument_.openResets, ElementsAre(true));
    EXPECT_TRUE(session().IsSimulating());
    EXPECT_TRUE(session().WasSimulatingAtInitialize());
    EXPECT_TRUE(session().GetSettings().idQuery);
    EXPECT_TRUE(session().GetSettings().reset);

    EXPECT_EQ(instrument_.Close(), 0);
    EXPECT_EQ(instrument_.closeCalls, 1);
    EXPECT_FALSE(Initialized(instrument_));
    // Holds for the whole session, opening and closing included: simulation must not send anything
    // to a module.
    EXPECT_TRUE(chassis_.requests().empty());
}

TEST_F(InherentTest, InitializeAgainstTheChassisConnectsTheSlotAndTheChassis) {
    InitializeLive();
    EXPECT_TRUE(Initialized(instrument_));
    EXPECT_FALSE(session().IsSimulating());
    ConnectionManager& connections = session().GetConnectionManager();
    // The values are positions in the connection list, not slot numbers. Slots=(3) puts the module
    // of slot 3 at position 0, and the chassis follows at position 1.
    EXPECT_THAT(connections.FindSlots(kModuleTypeDmm), ElementsAre(0));
    EXPECT_THAT(connections.FindSlots(kModuleTypeInstrument), ElementsAre(1));

    EXPECT_EQ(instrument_.Close(), 0);
    // Closing closes both slots on the chassis.
    EXPECT_EQ(RequestsFor(kOpSlotClose.opcode).size(), 2u);
}

TEST_F(InherentTest, CloseWhenNotInitializedIsRefused) {
    EXPECT_EQ(ThrownMessage(codes::kNotConnected, [&] { instrument_.Close(); }),
              "A connection to the instrument has not been established.");
    // The refusal comes before the close hook, so an instrument library's CloseInstrument is not
    // run for a session that was never opened.
    EXPECT_EQ(instrument_.closeCalls, 0);
}

TEST_F(InherentTest, NullInitializedPointerIsRefused) {
    EXPECT_EQ(ThrownMessage(codes::kNullPointerArgument, [&] { instrument_.get_Initialized(nullptr); }),
              "Null pointer passed for method ImpInherent::get_Initialized, parameter val.");
}

// A second Initialize must not tear down the connection that works.
TEST_F(InherentTest, SecondInitializeIsRefusedAndKeepsTheConnection) {
    InitializeLive();
    // The second call asks for simulation while the first session is live. If its options were
    // taken over before the refusal, IsSimulating below would turn true.
    ThrownMessage(codes::kAlreadyInitialized, [&] { instrument_.Initialize(Resource(), false, false, kSimulated); });
    EXPECT_TRUE(Initialized(instrument_));
    EXPECT_EQ(instrument_.closeCalls, 0);
    EXPECT_FALSE(session().IsSimulating());
    // Position 0 is the module's slot, so a context there shows that the slot is still connected.
    EXPECT_NE(session().GetConnectionManager().GetContext(0), nullptr);
    EXPECT_EQ(instrument_.Close(), 0);
}

// The refusal comes before the queue is cleared: what the working session queued is still there to query.
TEST_F(InherentTest, SecondInitializeKeepsTheQueuedErrors) {
    InitializeSimulated();
    // Goes straight into the queue, without an operation that would throw, so the entry is known
    // to be there before the second Initialize.
    static_cast<void>(session().GetErrorQueue().AddError(kLibraryError, "queued"));
    ThrownMessage(codes::kAlreadyInitialized,
                  [&] { instrument_.Initialize(kSimulatedResource, false, false, kSimulated); });
    int32_t code = 0;
    std::string message;
    ASSERT_EQ(session().GetErrorQueue().ErrorQuery(&code, &message), 0);
    EXPECT_EQ(code, kLibraryError);
}

// A live session switched into simulation leaves it when it closes.
TEST_F(InherentTest, CloseTurnsOffASimulationSwitchedOnAfterInitialize) {
    InitializeLive();
    // Allowed because the session was initialized live; one initialized in simulation cannot
    // change back.
    ASSERT_EQ(instrument_.operation.put_Simulate(true), 0);
    EXPECT_TRUE(session().IsSimulating());
    EXPECT_EQ(instrument_.Close(), 0);
    EXPECT_FALSE(session().IsSimulating());
}

// One way for Initialize to fail: the options and open hook that cause it, and the code that the
// thrown error must carry.
struct FailureCase {
    const char* name;
    const char* options;
    std::function<int32_t()> open;
    int32_t expected;
    bool opened;  // whether the open hook ran
};

std::ostream& operator<<(std::ostream& out, const FailureCase& c) {
    return out << c.name;
}

// The first case fails on its options, before the hook. The others reach the hook and fail by
// return value, by a library exception or by a standard one. The return value and the library
// exception keep their code, while std::bad_alloc has none and is turned into kOutOfMemory.
const FailureCase kFailures[] = {
    {"unknown_option", "Simulate=True,Bogus=1", [] { return 0; }, codes::kInvalidValue, false},
    {"open_hook_fails", kSimulated, [] { return kHookFailure; }, kHookFailure, true},
    {"open_hook_throws_a_library_error", kSimulated, []() -> int32_t { throw QUORException(kLibraryError, "range"); },
     kLibraryError, true},
    {"open_hook_runs_out_of_memory", kSimulated, []() -> int32_t { throw std::bad_alloc(); }, codes::kOutOfMemory,
     true},
};

class InitializeFailure : public InherentTest, public ::testing::WithParamInterface<FailureCase> {};

// Shared rule for these failures: Initialize undoes its own work by running the close hook once,
// then throws.
TEST_P(InitializeFailure, ClosesTheInstrumentAgainAndLeavesItNotConnected) {
    instrument_.open = GetParam().open;
    ThrownMessage(GetParam().expected,
                  [&] { instrument_.Initialize(kSimulatedResource, false, false, GetParam().options); });
    EXPECT_EQ(instrument_.openResets.size(), GetParam().opened ? 1u : 0u);
    // The count is one even for unknown_option, where the open hook never ran. CloseInstrument
    // must therefore cope with an instrument that was not opened or was opened in part.
    EXPECT_EQ(instrument_.closeCalls, 1);
    EXPECT_FALSE(Initialized(instrument_));
    // The object can be initialized again.
    instrument_.open = [] { return 0; };
    InitializeSimulated();
}

INSTANTIATE_TEST_SUITE_P(Steps, InitializeFailure, ::testing::ValuesIn(kFailures),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(InherentTest, ARefusedConnectionFailsInitializeAndClosesAgain) {
    std::string deadResource;
    {
        // The emulator is destroyed at the end of this block, before Initialize uses the address.
        // The address was real but nothing answers there any longer, which makes the connection
        // fail.
        emulator::ModuleEmulator gone;
        deadResource = "TCPIP0::" + gone.host() + "::INSTR";
    }
    ThrownMessage(codes::kUnableToConnect, [&] {
        instrument_.Initialize(deadResource, false, false,
                               "Simulate=False,QueryInstrStatus=False, DriverSetup = Slots=(3)");
    });
    // The connection is made before the open hook, so a refused connection leaves the hook
    // uncalled, yet the close hook still runs.
    EXPECT_TRUE(instrument_.openResets.empty());
    EXPECT_EQ(instrument_.closeCalls, 1);
    EXPECT_FALSE(Initialized(instrument_));
}

TEST_F(InherentTest, OperationsTraceTheirNameAndArguments) {
    TempFolder folder;
    const std::string log = folder.File("trace.log");
    // Opened before Initialize, because otherwise the trace line of Initialize itself would be
    // missing.
    ASSERT_EQ(session().GetLogFile().Open(log, "w"), 0);
    InitializeSimulated();
    bool cache = false;
    ASSERT_EQ(instrument_.operation.put_Cache(false), 0);
    ASSERT_EQ(instrument_.operation.get_Cache(&cache), 0);
    // Closed before the file is read, so that lines still buffered have reached the disk.
    ASSERT_EQ(session().GetLogFile().Close(), 0);
    const std::string text = ReadFile(log);
    EXPECT_THAT(text, ::testing::HasSubstr("  ImpInherent::Initialize    resourceName = TCPIP0::10.1.2.3::INSTR, "
                                           "idQuery = false, reset = false, "
                                           "optionString = Simulate=True,QueryInstrStatus=False\n"));
    EXPECT_THAT(text, ::testing::HasSubstr("  ImpInherentCapabilityDriverOperation::put_Cache    val = false\n"));
    // An input argument is traced with its value, as in "val = false" above. For an output pointer
    // the trace has just the name, since there is no result yet.
    EXPECT_THAT(text, ::testing::HasSubstr("  ImpInherentCapabilityDriverOperation::get_Cache    val\n"));
}

// ---- Logs the DriverSetup opens -----------------------------------------------------------------------------

struct SetupLogCase {
    const char* name;
    const char* key;
    // Picks the log under test from the session, so that the same tests run for both logs.
    detail::TextLog& (*log)(DriverSession&);
    bool reportsErrors;  // the log receives the "Error:" line of a failed Initialize
};

void PrintTo(const SetupLogCase& c, std::ostream* out) {
    *out << c.name;
}

const SetupLogCase kSetupLogs[] = {
    {"LogFile", "logfile", [](DriverSession& s) -> detail::TextLog& { return s.GetLogFile(); }, true},
    {"SelfTestLog", "selftestlog", [](DriverSession& s) -> detail::TextLog& { return s.GetSelfTestLog(); }, false},
};

class DriverSetupLogTest : public InherentTest, public ::testing::WithParamInterface<SetupLogCase> {
protected:
    // For the key logfile this gives "Simulate=True,QueryInstrStatus=False, DriverSetup =
    // logfile=" followed by the path. The DriverSetup value holds an equals sign of its own, which
    // the option parser has to leave in place.
    std::string Options() const { return std::string(kSimulated) + ", DriverSetup = " + GetParam().key + "=" + file_; }
    detail::TextLog& Log() { return GetParam().log(session()); }

    // Must stay declared before file_: members are initialized in declaration order, and file_
    // takes its path from this folder.
    TempFolder folder_;
    const std::string file_ = folder_.File("setup.log");
};

// Close, then Initialize again with the same DriverSetup: the log opens again instead of failing as already
// open.
TEST_P(DriverSetupLogTest, ClosesWithTheSessionSoThatTheNextInitializeOpensItAgain) {
    InitializeSimulated(Options());
    EXPECT_TRUE(Log().IsOpen());
    ASSERT_EQ(instrument_.Close(), 0);
    EXPECT_FALSE(Log().IsOpen());
    InitializeSimulated(Options());
    EXPECT_TRUE(Log().IsOpen());
    EXPECT_EQ(instrument_.Close(), 0);
}

// A retry after a failed Initialize meets the first failure's cause again, not a log left open by it.
TEST_P(DriverSetupLogTest, AFailedInitializeClosesTheLogsItOpenedAfterReportingToThem) {
    instrument_.open = [] { return kHookFailure; };
    // The second round is the real check. A log left open by the first would make the second fail
    // with a different code, which ThrownMessage would report.
    for (int attempt = 0; attempt < 2; ++attempt) {
        ThrownMessage(kHookFailure, [&] { instrument_.Initialize(kSimulatedResource, false, false, Options()); });
        EXPECT_FALSE(Log().IsOpen());
    }
    // Both attempts are over and the log is closed. An error line in the file shows that the
    // failure was written before the log was closed.
    if (GetParam().reportsErrors) {
        EXPECT_THAT(ReadFile(file_), ::testing::HasSubstr("Error:  "));
    }
    instrument_.open = [] { return 0; };
    InitializeSimulated(Options());
    EXPECT_TRUE(Log().IsOpen());
}

INSTANTIATE_TEST_SUITE_P(Logs, DriverSetupLogTest, ::testing::ValuesIn(kSetupLogs),
                         [](const auto& info) { return std::string(info.param.name); });

// A log opened by the caller (the platform's OpenLogFile) keeps its own life, also in place of one the
// DriverSetup opened.
TEST_F(InherentTest, ALogTheCallerOpenedOutlivesClose) {
    TempFolder folder;
    LogFile& log = session().GetLogFile();
    InitializeSimulated(std::string(kSimulated) + ", DriverSetup = logfile=" + folder.File("setup.log"));
    // Closes the log that the DriverSetup opened and puts the caller's own in its place. Close
    // must then notice that the open log is no longer the one it is responsible for.
    ASSERT_EQ(log.Close(), 0);
    ASSERT_EQ(log.Open(folder.File("own.log"), "w"), 0);
    ASSERT_EQ(instrument_.Close(), 0);
    EXPECT_TRUE(log.IsOpen());
}

// The test's unique_ptr keeps ownership. If ImpInherent deleted the session it was given, the last
// line would use freed memory and the pointer would delete it a second time.
TEST(ImpInherentSession, AGivenSessionIsUsedAndNotOwned) {
    auto session = std::make_unique<DriverSession>();
    {
        class Given : public ImpInherent {
        public:
            explicit Given(DriverSession* s) : ImpInherent(s) {}

        protected:
            int32_t OpenInstrument(bool) override { return 0; }
            int32_t CloseInstrument() override { return 0; }
        } given(session.get());
        EXPECT_EQ(&given.GetSession(), session.get());
    }
    // Still usable after the object is gone.
    EXPECT_EQ(session->GetErrorQueue().Report(0), 0);
}

}  // namespace

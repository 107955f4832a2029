/*
 * Checks the utility capability: error query, resets, self test, disable and the unsupported
 * locking. A refused operation throws and also leaves its error in the session's queue, which the
 * tests use to fill the queue. ErrorQuery takes from that queue first and asks the module once it
 * is empty, so the order of calls decides where an answer comes from. Emulator replies on the
 * module's channel stand for the errors a module holds, and the recorded requests show whether it
 * was asked.
 */
#include <gtest/gtest.h>

#include <string>

#include "inherent_fixture.h"
#include "libquor/errors/inherent_codes.h"
#include "libquor/errors/library_codes.h"
#include "libquor/inherent/imp_inherent_utility.h"

namespace {

using emulator::Reply;
using emulator::Value;

constexpr int32_t kModuleError = static_cast<int32_t>(0x80028006);

// The reply to an error query has two integers; the second is the error that ErrorQuery is
// expected to hand out.
Reply ModuleHolds(int32_t error) {
    return {.status = 0, .values = {Value::int32(0), Value::int32(error)}};
}
// The reply to the error count that is asked when QueryInstrStatus is on.
Reply ErrorCount(int32_t count) {
    return {.status = 0, .values = {Value::int32(count)}};
}

TEST_F(InherentTest, LockingIsRefusedWhetherConnectedOrNot) {
    // The first round runs unconnected and must still report the missing feature, not
    // kNotConnected. The second round repeats it with a session.
    for (const bool connected : {false, true}) {
        if (connected) InitializeSimulated();
        EXPECT_EQ(ThrownMessage(codes::kFeatureNotSupported, [&] { instrument_.utility.LockObject(); }),
                  "Does not support this class-compliant feature: method ImpInherentCapabilityUtility::LockObject.");
        EXPECT_EQ(ThrownMessage(codes::kFeatureNotSupported, [&] { instrument_.utility.UnlockObject(); }),
                  "Does not support this class-compliant feature: method ImpInherentCapabilityUtility::UnlockObject.");
    }
}

TEST_F(InherentTest, ErrorQueryWhenNotConnectedLeavesTheOutputsAlone) {
    int32_t code = 7;
    std::string message = "untouched";
    ThrownMessage(codes::kNotConnected, [&] { instrument_.utility.ErrorQuery(&code, &message); });
    EXPECT_EQ(code, 7);
    EXPECT_EQ(message, "untouched");
}

TEST_F(InherentTest, ErrorQueryRefusesMissingOutputs) {
    InitializeSimulated();
    std::string message;
    int32_t code = 0;
    // The message names the parameter as ErrorCode or ErrorMessage, so it tells which of the two
    // pointers was null.
    EXPECT_EQ(ThrownMessage(codes::kNullPointerArgument, [&] { instrument_.utility.ErrorQuery(nullptr, &message); }),
              "Null pointer passed for method ImpInherentCapabilityUtility::ErrorQuery, parameter ErrorCode.");
    EXPECT_EQ(ThrownMessage(codes::kNullPointerArgument, [&] { instrument_.utility.ErrorQuery(&code, nullptr); }),
              "Null pointer passed for method ImpInherentCapabilityUtility::ErrorQuery, parameter ErrorMessage.");
}

TEST_F(InherentTest, ErrorQueryInSimulationWithAnEmptyQueueIsSuccess) {
    InitializeSimulated();
    int32_t code = -1;
    std::string message;
    EXPECT_EQ(instrument_.utility.ErrorQuery(&code, &message), 0);
    EXPECT_EQ(code, 0);
    // An empty queue is no failure: code 0 comes with a text of its own.
    EXPECT_EQ(message, "Success.");
}

TEST_F(InherentTest, ErrorQueryTakesTheQueuedErrorFirstThenAsksTheModule) {
    InitializeLive();
    chassis_.answer(kDmmChannel, kOpErrorQuery.opcode, ModuleHolds(kModuleError));
    // Called for its side effect: the refusal puts an error into the queue, ahead of the one the
    // module holds.
    ThrownMessage(codes::kFeatureNotSupported, [&] { instrument_.utility.LockObject(); });

    int32_t code = 0;
    std::string message;
    EXPECT_EQ(instrument_.utility.ErrorQuery(&code, &message), 0);
    EXPECT_EQ(code, codes::kFeatureNotSupported);
    EXPECT_EQ(message,
              "Does not support this class-compliant feature: method ImpInherentCapabilityUtility::LockObject.");
    // The module was not asked while the queue had an entry, so its own error is still waiting for
    // the next query.
    EXPECT_TRUE(RequestsFor(kOpErrorQuery.opcode).empty());

    EXPECT_EQ(instrument_.utility.ErrorQuery(&code, &message), 0);
    EXPECT_EQ(code, kModuleError);
    EXPECT_EQ(message, "Specified range is invalid.");
    EXPECT_EQ(RequestsFor(kOpErrorQuery.opcode).size(), 1u);
}

// With QueryInstrStatus on, the error query's own report must not turn the errors the module holds into a
// thrown 0x80047001: the record just taken out of the queue would be lost.
TEST_F(InherentTest, ErrorQueryReturnsItsErrorWhileTheModuleHoldsErrors) {
    // The module has no errors while Initialize runs with the status query on. The count is
    // changed to one afterwards, so that the errors appear in a session that already works.
    chassis_.answer(kDmmChannel, kOpGetErrorCount.opcode, ErrorCount(0));
    InitializeLive("Simulate=False,QueryInstrStatus=True");
    chassis_.answer(kDmmChannel, kOpGetErrorCount.opcode, ErrorCount(1));
    ThrownMessage(codes::kFeatureNotSupported, [&] { instrument_.utility.LockObject(); });

    int32_t code = 0;
    std::string message;
    EXPECT_EQ(instrument_.utility.ErrorQuery(&code, &message), 0);
    EXPECT_EQ(code, codes::kFeatureNotSupported);
    // ErrorQuery must leave the setting on, whatever it does to keep its own report from checking
    // the module.
    EXPECT_TRUE(session().GetSettings().queryInstrStatus);
    // Other operations still find the module's errors.
    ThrownMessage(codes::kInstrumentError, [&] { instrument_.utility.Disable(); });
}

TEST_F(InherentTest, ResetsRestoreTheInherentDefaultsAndKeepTheSimulation) {
    // Both resets promise the same result, so they run through the same checks on one instrument.
    for (const auto reset : {&ImpInherentCapabilityUtility::Reset, &ImpInherentCapabilityUtility::ResetWithDefaults}) {
        // The options and the three assignments below set the five settings to the opposite of
        // their defaults, so a setting that the reset misses is noticed.
        InitializeSimulated("Simulate=True,QueryInstrStatus=True,Cache=False");
        DriverSettings& settings = session().GetSettings();
        settings.rangeCheck = false;
        settings.interchangeCheck = true;
        settings.recordCoercions = true;
        EXPECT_EQ((instrument_.utility.*reset)(), 0);
        EXPECT_TRUE(settings.cache);
        EXPECT_TRUE(settings.rangeCheck);
        EXPECT_FALSE(settings.interchangeCheck);
        // The default is off, so the reset also undoes what the option string asked for.
        EXPECT_FALSE(settings.queryInstrStatus);
        EXPECT_FALSE(settings.recordCoercions);
        // Still initialized in simulation: simulation cannot be switched off before Close.
        ThrownMessage(codes::kSimulationStateFixed, [&] { instrument_.operation.put_Simulate(false); });
        EXPECT_TRUE(session().IsSimulating());
        // Needed for the second round, whose Initialize would otherwise be refused as already
        // initialized.
        ASSERT_EQ(instrument_.Close(), 0);
    }
}

TEST_F(InherentTest, SelfTestPassesWithoutAskingTheModule) {
    InitializeLive();
    int32_t result = -1;
    std::string message = "untouched";
    EXPECT_EQ(instrument_.utility.SelfTest(&result, &message), 0);
    EXPECT_EQ(result, 0);
    // A passed self test writes the result alone; a caller must not expect a text.
    EXPECT_EQ(message, "untouched");
    EXPECT_EQ(instrument_.utility.Reset(), 0);
    EXPECT_EQ(instrument_.utility.Disable(), 0);
    // Covers self test, reset and disable together: in a live session with the status query off,
    // none of them sends a request.
    EXPECT_TRUE(chassis_.requests().empty());
    EXPECT_EQ(ThrownMessage(codes::kNullPointerArgument, [&] { instrument_.utility.SelfTest(nullptr, &message); }),
              "Null pointer passed for method ImpInherentCapabilityUtility::SelfTest, parameter TestResult.");
}

}  // namespace

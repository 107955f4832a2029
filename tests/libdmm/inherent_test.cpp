/*
 * Tests the operations reached through Utility, DriverOperation and Identity: reset, self test,
 * restored defaults and identity texts. The live cases script an answer and check three outcomes:
 * a warning status is returned, a failing one is thrown, and a call refused for its arguments
 * sends nothing. The timeout cases swap the state's wire for two plain functions, which can share
 * data with the test only through file-level variables; these are set before the call and zeroed
 * after each case.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "dmm_fixture.h"
#include "libquor/errors/inherent_codes.h"

namespace {

using emulator::Reply;
using emulator::Value;

TEST_F(DmmTest, SimulatedResetAndSelfTestSucceed) {
    InitializeSimulated();
    // Comparing with the count taken here keeps the test independent of whatever Initialize
    // counted.
    const int32_t resets = state().resetCounter;
    ASSERT_EQ(dmm_.Utility->Reset(), 0);
    EXPECT_EQ(state().resetCounter, resets + 1);

    // Zero is the passing result, so the variable starts at another value to show that it was
    // written.
    int32_t result = -1;
    std::string message;
    ASSERT_EQ(dmm_.Utility->SelfTest(&result, &message), 0);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(message, "Self Test Passed");
}

TEST_F(DmmTest, ResetWithDefaultsPutsTheInherentSettingsBack) {
    InitializeSimulated();
    // Both settings are on by default; switching them off first makes their return visible.
    ASSERT_EQ(dmm_.DriverOperation->put_RangeCheck(false), 0);
    ASSERT_EQ(dmm_.DriverOperation->put_Cache(false), 0);
    ASSERT_EQ(dmm_.Utility->ResetWithDefaults(), 0);
    EXPECT_TRUE(session().GetSettings().rangeCheck);
    EXPECT_TRUE(session().GetSettings().cache);
}

TEST_F(DmmTest, UtilityNeedsTheConnection) {
    EXPECT_EQ(ThrownCode([&] { dmm_.Utility->Disable(); }), codes::kNotConnected);
    EXPECT_EQ(ThrownCode([&] { dmm_.Utility->Reset(); }), codes::kNotConnected);
    EXPECT_EQ(ThrownCode([&] { dmm_.Utility->ResetWithDefaults(); }), codes::kNotConnected);
    // The refused Reset and ResetWithDefaults calls were not counted.
    EXPECT_EQ(state().resetCounter, 0);
    // As everywhere, the connection is checked before the outputs, and nothing is written without it.
    EXPECT_EQ(ThrownCode([&] { dmm_.Utility->SelfTest(nullptr, nullptr); }), codes::kNotConnected);
    int32_t result = -1;
    std::string message = "untouched";
    EXPECT_EQ(ThrownCode([&] { dmm_.Utility->SelfTest(&result, &message); }), codes::kNotConnected);
    EXPECT_EQ(result, -1);
    EXPECT_EQ(message, "untouched");
}

TEST_F(DmmTest, ResetOfTheModuleCountsOnlyWhenItDidNotFail) {
    InitializeLive();
    // Each answer_once serves one request. kModuleWarns is positive, so Reset returns it and
    // counts the reset; kModuleRefuses is negative as an int32_t, so it is thrown and the counter
    // stays at 1.
    chassis_.answer_once(kDmmChannel, kOpReset.opcode, {.status = kModuleWarns});
    EXPECT_EQ(dmm_.Utility->Reset(), kModuleWarns);
    EXPECT_EQ(state().resetCounter, 1);
    chassis_.answer_once(kDmmChannel, kOpReset.opcode, {.status = kModuleRefuses});
    EXPECT_EQ(ThrownCode([&] { dmm_.Utility->Reset(); }), kModuleRefuses);
    EXPECT_EQ(state().resetCounter, 1);
    // Both resets reached the module, so the unchanged counter reflects the refusal and not a
    // request that was never sent.
    EXPECT_EQ(RequestsFor(kOpReset.opcode).size(), 2U);
}

TEST_F(DmmTest, AFailedSelfTestIsAResultNotAnError) {
    InitializeLive();
    // The exchange itself succeeds with status 0; the 5 is a value inside the reply. SelfTest
    // therefore returns 0 and hands the 5 and the text to the caller.
    chassis_.answer(kDmmChannel, kOpSelfTest.opcode,
                    {.status = 0, .values = {Value::int32(5), Value::text("Relay K3 stuck")}});
    int32_t result = 0;
    std::string message;
    ASSERT_EQ(dmm_.Utility->SelfTest(&result, &message), 0);
    EXPECT_EQ(result, 5);
    EXPECT_EQ(message, "Relay K3 stuck");
}

TEST_F(DmmTest, SelfTestRefusesMissingOutputsWithoutSending) {
    InitializeLive();
    int32_t result = 0;
    std::string message;
    // Caught by hand because ThrownCode gives only the code, and the message must name the method
    // and the parameter.
    try {
        dmm_.Utility->SelfTest(nullptr, &message);
        ADD_FAILURE() << "nothing thrown";
    } catch (const QUORException& error) {
        EXPECT_EQ(error.code, codes::kNullPointerArgument);
        EXPECT_EQ(error.message,
                  "Null pointer passed for method ImpDmmInherentCapabilityUtility::SelfTest, parameter TestResult.");
    }
    EXPECT_EQ(ThrownCode([&] { dmm_.Utility->SelfTest(&result, nullptr); }), codes::kNullPointerArgument);
    EXPECT_TRUE(RequestsFor(kOpSelfTest.opcode).empty());
}

// The timeout every context has while the self test's reply is awaited, and what that reply gives.
StackTimeout gTimeoutDuringReceive{0, 0};
// Status the replaced receive returns; set by the test before the self test runs.
int32_t gSelfTestReceive = 0;

// Reports success so that the exchange goes on to the receive, where the timeout is looked at.
int32_t SendNothing(StackContext*, int32_t, uint32_t, const char*, ArgumentList) {
    return 0;
}

// Reads the timeout from the context while the self test waits for its reply, the one moment the
// raised value can be seen. It fills no arguments.
int32_t ReceiveWithTimeoutSeen(StackContext* context, int32_t*, uint32_t, const char*, ArgumentList) {
    get_stack_timeout(context, &gTimeoutDuringReceive);
    return gSelfTestReceive;
}

constexpr CommandWire kTimeoutWire{SendNothing, ReceiveWithTimeoutSeen};

class SelfTestTimeoutTest : public DmmTest, public ::testing::WithParamInterface<int32_t> {
protected:
    // The variables outlive the test object, so a value left behind would reach the next case.
    void TearDown() override {
        gTimeoutDuringReceive = {0, 0};
        gSelfTestReceive = 0;
    }
};

TEST_P(SelfTestTimeoutTest, RunsUnderTheLongTimeoutAndRestoresIt) {
    InitializeSimulated();
    // A quarter of a second, with zero seconds and nonzero nanoseconds, so that both parts must be
    // restored and neither resembles the 180 seconds used during the test.
    ASSERT_EQ(session().GetConnectionManager().SetTimeout(0, 250000000), 0);
    // The state keeps only a pointer; kTimeoutWire has static storage and so outlives the DMM.
    state().wire = &kTimeoutWire;
    gSelfTestReceive = GetParam();
    int32_t result = -1;
    std::string message;
    EXPECT_EQ(ThrownCode([&] { dmm_.Utility->SelfTest(&result, &message); }), GetParam());
    EXPECT_EQ(gTimeoutDuringReceive.seconds, 180);
    StackTimeout after{0, 0};
    // Checked for both parameters: the caller's timeout also comes back when the receive fails and
    // SelfTest throws.
    ASSERT_EQ(session().GetConnectionManager().GetTimeout(&after.seconds, &after.nanoseconds), 0);
    EXPECT_EQ(after.seconds, 0);
    EXPECT_EQ(after.nanoseconds, 250000000);
}

// A completed exchange, and one whose reply timed out: the timeout stands as the result.
INSTANTIATE_TEST_SUITE_P(Exchanges, SelfTestTimeoutTest, ::testing::Values(0, kStackTimeout));

TEST_F(DmmTest, IdentityIsTheDmmsOwn) {
    std::string text;
    // The texts and version numbers up to InitializeSimulated are available without a connection.
    ASSERT_EQ(dmm_.Identity->get_Description(&text), 0);
    EXPECT_EQ(text, "Software driver for Trelvik DMM instruments");
    ASSERT_EQ(dmm_.Identity->get_Identifier(&text), 0);
    EXPECT_EQ(text, "QUORDmm");
    ASSERT_EQ(dmm_.Identity->get_SupportedInstrumentModels(&text), 0);
    EXPECT_EQ(text, "kz7700-dmm");
    int32_t version = -1;
    ASSERT_EQ(dmm_.Identity->get_SpecificationMajorVersion(&version), 0);
    EXPECT_EQ(version, 3);
    // version still holds the 3 of the major number, so the 0 must come from this call.
    ASSERT_EQ(dmm_.Identity->get_SpecificationMinorVersion(&version), 0);
    EXPECT_EQ(version, 0);

    InitializeSimulated();
    ASSERT_EQ(dmm_.Identity->get_GroupCapabilities(&text), 0);
    EXPECT_EQ(text, ImpDmmInherentCapabilityIdentity::kGroupCapabilities);
    ASSERT_EQ(dmm_.Identity->get_InstrumentModel(&text), 0);
    EXPECT_EQ(text, "Not available while simulating");
}

TEST_F(DmmTest, ModelIsTheSecondTextOfTheDmmSlotsIdentity) {
    InitializeLive();
    // The two texts differ, which shows that the model is taken from the second one.
    chassis_.answer(kDmmChannel, kOpGetSlotIdentity.opcode,
                    {.status = 0, .values = {Value::text("KZ7700 slot 3"), Value::text("kz7700-dmm")}});
    std::string model;
    ASSERT_EQ(dmm_.Identity->get_InstrumentModel(&model), 0);
    EXPECT_EQ(model, "kz7700-dmm");
    // The identity is asked of the DMM's own slot, channel 3, not of the chassis.
    EXPECT_EQ(RequestsFor(kOpGetSlotIdentity.opcode).at(0).channel, kDmmChannel);
}

}  // namespace

/*
 * Checks that the Configure calls of the DMM, its trigger and its multipoint object are sequences
 * of single setters sent in a fixed order. Most tests script the replies to the set requests, make
 * one call and compare the opcodes the emulated chassis recorded. A warning lets the sequence go
 * on, while an error ends it and leaves the later settings' caches as they were. The last test
 * reads the same order out of the trace log.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "dmm_fixture.h"
#include "libquor/test_files.h"

namespace {

using emulator::Value;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

uint32_t Set(DmmSetting id) {
    return SettingRow(id).set;
}

class ConfigureTest : public DmmTest {
protected:
    void SetUp() override { InitializeLive(); }

    // Every set request of the rows is accepted.
    void AcceptEverySet() {
        // Rows of settings that can only be read hold kNoSetter where the opcode would be, so
        // there is no request to answer for them.
        for (const SettingCommands& row : kDmmSettings) {
            if (row.set != SettingCommands::kNoSetter) chassis_.answer(kDmmChannel, row.set, {});
        }
    }
};

TEST_F(ConfigureTest, RootSetsFunctionRangeThenResolution) {
    AcceptEverySet();
    ASSERT_EQ(dmm_.Configure(101, 10.0, 1e-3), 0);
    // ElementsAre compares the whole list, so an extra request fails the test just as a wrong
    // order does.
    EXPECT_THAT(Opcodes(),
                ElementsAre(Set(DmmSetting::kFunction), Set(DmmSetting::kRange), Set(DmmSetting::kResolution)));
}

TEST_F(ConfigureTest, AWarningGoesOnAndTheNextResultReplacesIt) {
    AcceptEverySet();
    chassis_.answer(kDmmChannel, Set(DmmSetting::kFunction), {.status = kModuleWarns});
    // The function's setter warned, but the range and resolution setters after it succeeded, and
    // the result of the last one is what the caller sees.
    EXPECT_EQ(dmm_.Configure(101, 10.0, 1e-3), 0);
    int32_t function = 0;
    // Without a payload in the reply the getter answers from the cache, so 101 shows that a set
    // which merely warned still stored its value.
    chassis_.answer(kDmmChannel, SettingRow(DmmSetting::kFunction).get, {.bare = true});
    ASSERT_EQ(dmm_.get_Function(&function), 0);
    EXPECT_EQ(function, 101);
}

TEST_F(ConfigureTest, TriggerSendsSourceThenDelay) {
    AcceptEverySet();
    ASSERT_EQ(dmm_.Trigger->Configure(2, 0.5), 0);
    EXPECT_THAT(Opcodes(), ElementsAre(Set(DmmSetting::kTriggerSource), Set(DmmSetting::kTriggerDelay)));
    EXPECT_EQ(RequestsFor(Set(DmmSetting::kTriggerSource))[0].fields, std::vector{Value::int32(2)});
    EXPECT_EQ(RequestsFor(Set(DmmSetting::kTriggerDelay))[0].fields, std::vector{Value::real(0.5)});
}

TEST_F(ConfigureTest, MultiPointSendsCountSampleCountSampleTriggerThenInterval) {
    AcceptEverySet();
    ASSERT_EQ(dmm_.GetTrigger().MultiPoint()->Configure(5, 10, 10, 0.001), 0);
    EXPECT_THAT(Opcodes(), ElementsAre(Set(DmmSetting::kMultiPointCount), Set(DmmSetting::kSampleCount),
                                       Set(DmmSetting::kSampleTrigger), Set(DmmSetting::kSampleInterval)));
}

// The first step of each Configure refused: the steps after it are not sent and their caches stay.
TEST_F(ConfigureTest, ARefusedFirstStepStopsTheSequence) {
    AcceptEverySet();
    for (const DmmSetting first : {DmmSetting::kFunction, DmmSetting::kTriggerSource, DmmSetting::kMultiPointCount}) {
        // This has to follow AcceptEverySet, because the later answer for an opcode replaces the
        // earlier one.
        chassis_.answer(kDmmChannel, Set(first), {.status = kModuleRefuses});
    }
    EXPECT_EQ(ThrownCode([&] { dmm_.Configure(101, 10.0, 1e-3); }), kModuleRefuses);
    EXPECT_EQ(ThrownCode([&] { dmm_.Trigger->Configure(2, 0.5); }), kModuleRefuses);
    EXPECT_EQ(ThrownCode([&] { dmm_.GetTrigger().MultiPoint()->Configure(5, 10, 10, 0.001); }), kModuleRefuses);
    // Three calls leave three requests, one refused first step each.
    EXPECT_THAT(Opcodes(), ElementsAre(Set(DmmSetting::kFunction), Set(DmmSetting::kTriggerSource),
                                       Set(DmmSetting::kMultiPointCount)));

    // Replies without payload answer the caches.
    chassis_.answer(kDmmChannel, SettingRow(DmmSetting::kRange).get, {.bare = true});
    chassis_.answer(kDmmChannel, SettingRow(DmmSetting::kTriggerDelay).get, {.bare = true});
    double range = 0.0;
    // The start value must differ from the expected 0.0, or an untouched argument would pass.
    double delay = -1.0;
    ASSERT_EQ(dmm_.get_Range(&range), 0);
    ASSERT_EQ(dmm_.Trigger->get_Delay(&delay), 0);
    // The cache still holds the default and not the 10.0 of the refused call; likewise the delay
    // is 0.0 and not 0.5.
    EXPECT_EQ(range, ImpDmmState::kDefaultRange);
    EXPECT_EQ(delay, 0.0);
}

TEST_F(ConfigureTest, RefusedBeforeInitializeWithNothingSent) {
    ImpDmm closed;
    EXPECT_EQ(ThrownCode([&] { closed.Configure(101, 10.0, 1e-3); }), codes::kNotConnected);
    EXPECT_EQ(ThrownCode([&] { closed.Trigger->Configure(2, 0.5); }), codes::kNotConnected);
    // The closed object throws before it gets as far as the wire.
    EXPECT_TRUE(chassis_.requests().empty());
}

TEST_F(ConfigureTest, TracesTheCallWithItsArgumentsBeforeTheSetters) {
    AcceptEverySet();
    TempFolder folder;
    const std::string log = folder.File("trace.log");
    ASSERT_EQ(dmm_.Platform->OpenLogFile(log, "w"), 0);
    ASSERT_EQ(dmm_.GetTrigger().MultiPoint()->Configure(5, 10, 10, 0.25), 0);
    // Closing the log first makes sure its buffered lines are in the file before it is read.
    ASSERT_EQ(dmm_.Platform->CloseLogFile(), 0);
    const std::string text = ReadFile(log);
    const size_t configure = text.find("ImpDmmMultiPoint::Configure");
    ASSERT_NE(configure, std::string::npos) << text;
    // The search starts at the Configure entry, so the arguments are not matched in text before
    // it.
    EXPECT_THAT(text.substr(configure), HasSubstr("TriggerCount = 5, SampleCount = 10, SampleTrigger = 10"));
    EXPECT_LT(configure, text.find("ImpDmmMultiPoint::put_Count"));
    EXPECT_THAT(text, HasSubstr("ImpDmmMultiPoint::put_SampleInterval"));
}

}  // namespace

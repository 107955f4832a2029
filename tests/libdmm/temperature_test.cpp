/*
 * Checks how the DMM's temperature settings travel to an emulated module and what the driver keeps
 * of the replies. The live tests start from an initialized session, script the chassis' answer to
 * an opcode, call the setter or getter, then look at the requests the chassis recorded. Replies
 * without payload serve as a probe of the cache: the getter then hands out the value the driver
 * holds. The last test runs on a simulated session instead, with no scripted answers.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "dmm_fixture.h"

namespace {

using emulator::Value;
using ::testing::ElementsAre;

// Taking opcodes from the settings table keeps opcode numbers out of the expectations.
uint32_t Set(DmmSetting id) {
    return SettingRow(id).set;
}

class TemperatureTest : public DmmTest {
protected:
    void SetUp() override { InitializeLive(); }

    // The static_cast checks nothing at run time: it holds as long as Temperature points to an
    // ImpDmmTemperature.
    ImpDmmTemperature& temperature() { return static_cast<ImpDmmTemperature&>(*dmm_.Temperature); }
};

// Configure takes alpha and resistance, yet sends four settings, with beta and delta written
// between the two. The order of the requests is part of the expectation.
TEST_F(TemperatureTest, RtdConfigurePutsBetaAndDeltaBackToZero) {
    for (const DmmSetting id :
         {DmmSetting::kRtdAlpha, DmmSetting::kRtdBeta, DmmSetting::kRtdDelta, DmmSetting::kRtdResistance}) {
        chassis_.answer(kDmmChannel, Set(id), {});
    }
    // A beta of 0.5 beforehand makes the zero at the end meaningful: without it, a Configure that
    // left beta alone could pass.
    ASSERT_EQ(temperature().RTD->put_Beta(0.5), 0);
    // Drops the request put_Beta just made, so that Opcodes() lists Configure's four alone.
    chassis_.clear_requests();
    ASSERT_EQ(temperature().RTD->Configure(0.00385, 100.0), 0);
    EXPECT_THAT(Opcodes(), ElementsAre(Set(DmmSetting::kRtdAlpha), Set(DmmSetting::kRtdBeta),
                                       Set(DmmSetting::kRtdDelta), Set(DmmSetting::kRtdResistance)));
    EXPECT_EQ(RequestsFor(Set(DmmSetting::kRtdBeta)).at(0).fields, std::vector{Value::real(0.0)});
    // The bare reply carries no value, so the 0.0 read below comes from the cache, which Configure
    // must have updated along with the module. The -1.0 shows that the getter wrote at all.
    chassis_.answer(kDmmChannel, SettingRow(DmmSetting::kRtdBeta).get, {.bare = true});
    double beta = -1.0;
    ASSERT_EQ(temperature().RTD->get_Beta(&beta), 0);
    EXPECT_EQ(beta, 0.0);
}

// The thermocouple type goes out before the reference junction type. When the module refuses the
// type, the error is thrown at once and the second setting is not sent, so the junction type is
// not changed on its own.
TEST_F(TemperatureTest, ThermocoupleConfigureStopsWhenTheTypeIsRefused) {
    chassis_.answer(kDmmChannel, Set(DmmSetting::kThermocoupleType), {});
    chassis_.answer(kDmmChannel, Set(DmmSetting::kRefJunctionType), {});
    ASSERT_EQ(temperature().Thermocouple->Configure(7, 2), 0);
    EXPECT_THAT(Opcodes(), ElementsAre(Set(DmmSetting::kThermocoupleType), Set(DmmSetting::kRefJunctionType)));
    chassis_.clear_requests();
    // Replaces the accepting answer given above for the same opcode; the answer for the junction
    // type still stands, so its absence from the requests is the driver's doing.
    chassis_.answer(kDmmChannel, Set(DmmSetting::kThermocoupleType), {.status = kModuleRefuses});
    EXPECT_EQ(ThrownCode([&] { temperature().Thermocouple->Configure(5, 1); }), kModuleRefuses);
    EXPECT_THAT(Opcodes(), ElementsAre(Set(DmmSetting::kThermocoupleType)));
}

// An int32 temperature getter and whether it hands over what a refusing reply carried.
struct RefusedGetter {
    const char* name;
    DmmSetting id;
    std::function<int32_t(ImpDmmTemperature&, int32_t*)> get;
    // True if the caller's variable receives the refused reply's value although the call throws;
    // false if the variable keeps what it held.
    bool written;
};

void PrintTo(const RefusedGetter& c, std::ostream* out) {
    *out << c.name;
}

const RefusedGetter kRefusedGetters[] = {
    {"RtdType", DmmSetting::kRtdType, [](ImpDmmTemperature& t, int32_t* v) { return t.RTD->get_Type(v); }, true},
    {"ThermocoupleType", DmmSetting::kThermocoupleType,
     [](ImpDmmTemperature& t, int32_t* v) { return t.Thermocouple->get_Type(v); }, false},
    {"RefJunctionType", DmmSetting::kRefJunctionType,
     [](ImpDmmTemperature& t, int32_t* v) { return t.Thermocouple->get_RefJunctionType(v); }, false},
    {"TransducerType", DmmSetting::kTransducerType,
     [](ImpDmmTemperature& t, int32_t* v) { return t.get_TransducerType(v); }, false},
};

class RefusedTemperatureGetterTest : public TemperatureTest, public ::testing::WithParamInterface<RefusedGetter> {};

// The module refuses once, with 77 in the reply. RtdType leaves 77 in the caller's variable, the
// other rows leave -5; in both cases the error is thrown and 77 must stay out of the cache.
TEST_P(RefusedTemperatureGetterTest, KeepsTheCacheAndWritesOnlyWhereTheRowSaysSo) {
    const RefusedGetter& getter = GetParam();
    const uint32_t opcode = SettingRow(getter.id).get;
    chassis_.answer_once(kDmmChannel, opcode, {.status = kModuleRefuses, .values = {Value::int32(77)}});
    int32_t value = -5;
    EXPECT_EQ(ThrownCode([&] { getter.get(temperature(), &value); }), kModuleRefuses);
    EXPECT_EQ(value, getter.written ? 77 : -5);
    chassis_.answer(kDmmChannel, opcode, {.bare = true});
    ASSERT_EQ(getter.get(temperature(), &value), 0);
    // For RtdType the variable still holds 77 when the second call starts, so passing also needs
    // that call to overwrite it with the cached value.
    EXPECT_NE(value, 77);
}

INSTANTIATE_TEST_SUITE_P(IntegerGetters, RefusedTemperatureGetterTest, ::testing::ValuesIn(kRefusedGetters),
                         [](const auto& info) { return std::string(info.param.name); });

// True goes out as 0xFF but comes back here as 0x01, so the getter must not compare with the byte
// the setter sends. A null result pointer ends in a thrown error code.
TEST_F(TemperatureTest, ReferenceJunctionFlagCrossesAsOneByte) {
    const SettingCommands& row = SettingRow(DmmSetting::kIsReferenceJunction);
    chassis_.answer(kDmmChannel, row.set, {});
    chassis_.answer(kDmmChannel, row.get, {.values = {Value::byte(0x01)}});
    ASSERT_EQ(temperature().put_IsReferenceJunction(true), 0);
    EXPECT_EQ(RequestsFor(row.set).at(0).fields, std::vector{Value::byte(0xFF)});
    bool flag = false;
    ASSERT_EQ(temperature().get_IsReferenceJunction(&flag), 0);
    EXPECT_TRUE(flag);
    EXPECT_EQ(ThrownCode([&] { temperature().get_IsReferenceJunction(nullptr); }), codes::kNullPointerArgument);
}

TEST_F(DmmTest, SimulatedReferenceJunctionGivesTheCallersValueBack) {
    InitializeSimulated();
    ImpDmmTemperature& temperature = static_cast<ImpDmmTemperature&>(*dmm_.Temperature);
    // Both values are tried because a getter that wrote a constant would match one of them by
    // chance.
    for (const bool value : {true, false}) {
        bool flag = value;
        ASSERT_EQ(temperature.get_IsReferenceJunction(&flag), 0);
        EXPECT_EQ(flag, value);
    }
}

}  // namespace

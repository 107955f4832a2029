/*
 * Checks the integer getters of the trigger and its multipoint part when the module refuses, and a
 * setter given a value outside its enumeration. One parameterized test runs over a table of
 * getters: a refusal first, then a reply without payload that brings out the cached value. The
 * table records where the getters differ, namely in whether the refused value reaches the caller.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>

#include "dmm_fixture.h"

namespace {

using emulator::Value;

// An int32 trigger or multipoint getter and whether it hands over what a refusing reply carried.
struct RefusedGetter {
    const char* name;
    DmmSetting id;
    // Takes the whole instrument because the rows reach their getters by two routes, the trigger
    // itself and its multipoint object.
    std::function<int32_t(ImpDmm&, int32_t*)> get;
    bool written;
};

void PrintTo(const RefusedGetter& c, std::ostream* out) {
    *out << c.name;
}

// The two counts hand over the refused value; the other five getters leave the caller's variable
// alone. The names become part of the test names, so they must be unique and free of spaces.
const RefusedGetter kRefusedGetters[] = {
    {"Count", DmmSetting::kMultiPointCount,
     [](ImpDmm& d, int32_t* v) { return d.GetTrigger().MultiPoint()->get_Count(v); }, true},
    {"SampleCount", DmmSetting::kSampleCount,
     [](ImpDmm& d, int32_t* v) { return d.GetTrigger().MultiPoint()->get_SampleCount(v); }, true},
    {"MeasurementComplete", DmmSetting::kMeasurementComplete,
     [](ImpDmm& d, int32_t* v) { return d.GetTrigger().MultiPoint()->get_MeasurementComplete(v); }, false},
    {"SampleTrigger", DmmSetting::kSampleTrigger,
     [](ImpDmm& d, int32_t* v) { return d.GetTrigger().MultiPoint()->get_SampleTrigger(v); }, false},
    {"SampleTriggerSlope", DmmSetting::kSampleTriggerSlope,
     [](ImpDmm& d, int32_t* v) { return d.GetTrigger().MultiPoint()->get_SampleTriggerSlope(v); }, false},
    {"Slope", DmmSetting::kTriggerSlope, [](ImpDmm& d, int32_t* v) { return d.Trigger->get_Slope(v); }, false},
    {"Source", DmmSetting::kTriggerSource, [](ImpDmm& d, int32_t* v) { return d.Trigger->get_Source(v); }, false},
};

class RefusedGetterTest : public DmmTest, public ::testing::WithParamInterface<RefusedGetter> {};

TEST_P(RefusedGetterTest, KeepsTheCacheAndWritesOnlyWhereTheRowSaysSo) {
    const RefusedGetter& getter = GetParam();
    // Comes before the one-time refusal is scripted: initialization reads settings back and could
    // otherwise use it up.
    InitializeLive();
    const uint32_t opcode = SettingRow(getter.id).get;
    chassis_.answer_once(kDmmChannel, opcode, {.status = kModuleRefuses, .values = {Value::int32(77)}});
    // -5 differs from both the refused 77 and the cached 0, so the value tells which of the three
    // the caller got. Count goes from -5 to 77 to 0, Slope from -5 to -5 to 0.
    int32_t value = -5;
    EXPECT_EQ(ThrownCode([&] { getter.get(dmm_, &value); }), kModuleRefuses);
    EXPECT_EQ(value, getter.written ? 77 : -5);
    // A reply without payload answers the cache, still the read-back's 0.
    chassis_.answer(kDmmChannel, opcode, {.bare = true});
    ASSERT_EQ(getter.get(dmm_, &value), 0);
    EXPECT_EQ(value, 0);
}

INSTANTIATE_TEST_SUITE_P(IntegerGetters, RefusedGetterTest, ::testing::ValuesIn(kRefusedGetters),
                         [](const auto& info) { return std::string(info.param.name); });

// The driver does no range check on the source: put_Source(9) succeeds and the module receives 9
// as an int32, which leaves the verdict to the module.
TEST_F(DmmTest, ValuesOutsideTheEnumerationsAreSentUnchanged) {
    InitializeLive();
    chassis_.answer(kDmmChannel, SettingRow(DmmSetting::kTriggerSource).set, {});
    ASSERT_EQ(dmm_.Trigger->put_Source(9), 0);
    EXPECT_EQ(RequestsFor(SettingRow(DmmSetting::kTriggerSource).set).at(0).fields, std::vector{Value::int32(9)});
}

}  // namespace

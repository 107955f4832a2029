// The settings that refine a measurement (AC band, advanced, frequency voltage range) and those the module
// applies to its readings (math and limits), on the wire.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "dmm_fixture.h"
#include "libquor/libdmm/dmm_codes.h"
#include "property_access.h"

namespace {

using emulator::Value;
using ::testing::ElementsAre;

// NaN equals nothing, itself included, so the tests ask std::isnan and never compare a value with
// this one.
constexpr double kReadOnly = std::numeric_limits<double>::quiet_NaN();

Value Float(float value) {
    // A limit travels as the bits of a float in a four-byte integer field: 0.1F goes out as the
    // int32 0x3DCCCCCD. Converting the value instead of its bits would send 0.
    return Value::int32(std::bit_cast<int32_t>(value));
}

// Wherever a row has both a put value and a reply, they differ, except in LowExactly. A getter
// that gave back the value put before it, and not the reply, would therefore fail.
struct WireCase {
    const char* name;
    DmmSetting id;
    double put;                // kReadOnly for a property without a setter
    std::vector<Value> sent;   // fields of the set request
    std::vector<Value> asked;  // fields of the get request
    Value reply;               // the get reply's value
    double got;                // what the getter answers
    std::function<int32_t(ImpDmm&, double*)> get;
    std::function<int32_t(ImpDmm&, double)> set;
};

// Without this, GoogleTest prints a failing parameter as raw bytes.
void PrintTo(const WireCase& c, std::ostream* out) {
    *out << c.name;
}

// The table is built before any DMM exists, so a row can't hold a reference to a property; it
// keeps `entry`, which finds the property in whichever DMM the test passes. An entry needs its "->
// auto&" to give the property itself and not a copy. Both adapters are built for read-only rows
// too, so PutAsDouble has to compile for them; only the NaN in `put` keeps it from being called.
template <typename Entry>
WireCase Row(const char* name, DmmSetting id, double put, std::vector<Value> sent, std::vector<Value> asked,
             Value reply, double got, Entry entry) {
    return {name,
            id,
            put,
            sent,
            asked,
            reply,
            got,
            [entry](ImpDmm& dmm, double* out) { return GetAsDouble(entry(dmm), out); },
            [entry](ImpDmm& dmm, double value) { return PutAsDouble(entry(dmm), value); }};
}

Value Real(double value) {
    return Value::real(value);
}
Value Int(int32_t value) {
    return Value::int32(value);
}

// The three math references carry a selector as their first field, in the get request as well as
// in the set request: DBReference 3.0 is sent as 1002 then 3.0, and asked for with 1002 alone. A
// limit is widened from float on its way back, so the reply 0.3F must be compared with 0.3F as a
// double, which is not 0.3; -5.5 has an exact float and needs no such care.
const WireCase kWire[] = {
    Row(
        "FrequencyMax", DmmSetting::kFrequencyMax, 1000.0, {Real(1000.0)}, {}, Real(250000.0), 250000.0,
        [](ImpDmm& d) -> auto& { return AC(d).FrequencyMax; }),
    Row(
        "FrequencyMin", DmmSetting::kFrequencyMin, 5.0, {Real(5.0)}, {}, Real(10.0), 10.0,
        [](ImpDmm& d) -> auto& { return AC(d).FrequencyMin; }),
    Row(
        "ActualRange", DmmSetting::kActualRange, kReadOnly, {}, {}, Real(3.0), 3.0,
        [](ImpDmm& d) -> auto& { return Advanced(d).ActualRange; }),
    Row(
        "ApertureTime", DmmSetting::kApertureTime, 0.5, {Real(0.5)}, {}, Real(0.02), 0.02,
        [](ImpDmm& d) -> auto& { return Advanced(d).ApertureTime; }),
    Row(
        "ApertureTimeUnits", DmmSetting::kApertureTimeUnits, kReadOnly, {}, {}, Int(1), 1,
        [](ImpDmm& d) -> auto& { return Advanced(d).ApertureTimeUnits; }),
    Row(
        "AutoZero", DmmSetting::kAutoZero, 0, {Int(0)}, {}, Int(2), 2,
        [](ImpDmm& d) -> auto& { return Advanced(d).AutoZero; }),
    Row(
        "PowerlineFrequency", DmmSetting::kPowerlineFrequency, 50.0, {Real(50.0)}, {}, Real(400.0), 400.0,
        [](ImpDmm& d) -> auto& { return Advanced(d).PowerlineFrequency; }),
    Row(
        "VoltageRangeAutoOff", DmmSetting::kVoltageRange, -2.0, {Real(-2.0)}, {}, Real(-1.0), -1.0,
        [](ImpDmm& d) -> auto& { return Frequency(d).VoltageRange; }),
    Row(
        "Factor", DmmSetting::kMathFactor, 2.5, {Real(2.5)}, {}, Real(-3.0), -3.0,
        [](ImpDmm& d) -> auto& { return Math(d).Factor; }),
    Row(
        "Offset", DmmSetting::kMathOffset, -1.0, {Real(-1.0)}, {}, Real(0.125), 0.125,
        [](ImpDmm& d) -> auto& { return Math(d).Offset; }),
    Row(
        "DBReference", DmmSetting::kDBReference, 3.0, {Int(1002), Real(3.0)}, {Int(1002)}, Real(6.0), 6.0,
        [](ImpDmm& d) -> auto& { return Math(d).DBReference; }),
    Row(
        "DBmReference", DmmSetting::kDBmReference, 600.0, {Int(1003), Real(600.0)}, {Int(1003)}, Real(50.0), 50.0,
        [](ImpDmm& d) -> auto& { return Math(d).DBmReference; }),
    Row(
        "RatioReference", DmmSetting::kRatioReference, 0.5, {Int(1001), Real(0.5)}, {Int(1001)}, Real(2.0), 2.0,
        [](ImpDmm& d) -> auto& { return Math(d).RatioReference; }),
    Row(
        "HighInSinglePrecision", DmmSetting::kLimitHigh, 0.1, {Float(0.1F)}, {}, Float(0.3F), static_cast<double>(0.3F),
        [](ImpDmm& d) -> auto& { return Limit(d).High; }),
    Row(
        "LowExactly", DmmSetting::kLimitLow, -5.5, {Float(-5.5F)}, {}, Float(-5.5F), -5.5,
        [](ImpDmm& d) -> auto& { return Limit(d).Low; }),
    Row(
        "Dest", DmmSetting::kLimitDest, 1002, {Int(1002)}, {}, Int(2), 2,
        [](ImpDmm& d) -> auto& { return Limit(d).Dest; }),
};

class WireTest : public DmmTest, public ::testing::WithParamInterface<WireCase> {};

TEST_P(WireTest, PutSendsTheValueAsItTravelsAndGetDecodesTheReply) {
    const WireCase& c = GetParam();
    const SettingCommands& row = SettingRow(c.id);
    InitializeLive();
    // Read-only rows go straight to the get.
    if (!std::isnan(c.put)) {
        chassis_.answer(kDmmChannel, row.set, {});
        ASSERT_EQ(c.set(dmm_, c.put), 0);
        const std::vector<emulator::Request> sets = RequestsFor(row.set);
        // An assertion, not an expectation, because sets[0] is read next and must exist.
        ASSERT_EQ(sets.size(), 1U);
        EXPECT_TRUE(sets[0].decoded);
        EXPECT_EQ(sets[0].fields, c.sent);
    }
    chassis_.answer(kDmmChannel, row.get, {.values = {c.reply}});
    double got = 0.0;
    ASSERT_EQ(c.get(dmm_, &got), 0);
    EXPECT_EQ(got, c.got);
    const std::vector<emulator::Request> gets = RequestsFor(row.get);
    ASSERT_EQ(gets.size(), 1U);
    EXPECT_EQ(gets[0].fields, c.asked);
    // The reply stays in the cache: a reply without payload answers it.
    chassis_.answer(kDmmChannel, row.get, {.bare = true});
    got = 0.0;
    ASSERT_EQ(c.get(dmm_, &got), 0);
    // With a bare reply ActualRange answers from the cache of the Range setting, not from a value
    // of its own. Nothing here has read or put Range, so the default comes back and the 3.0
    // delivered above is gone.
    EXPECT_EQ(got, c.id == DmmSetting::kActualRange ? ImpDmmState::kDefaultRange : c.got);
}

TEST_P(WireTest, ARefusedGetKeepsTheCache) {
    const WireCase& c = GetParam();
    const SettingCommands& row = SettingRow(c.id);
    InitializeLive();
    // A bare reply makes the getter answer from its cache, which gives the value that the refusal
    // below must leave in place.
    chassis_.answer_once(kDmmChannel, row.get, {.bare = true});
    double cached = 0.0;
    ASSERT_EQ(c.get(dmm_, &cached), 0);
    chassis_.answer(kDmmChannel, row.get, {.status = kModuleRefuses, .values = {c.reply}});
    // With the flags cleared an error comes back as the return value. Otherwise the get below
    // would throw and the output could not be compared.
    session().GetErrorQueue().SetThrowFlags(0, 0);
    double got = -7.0;
    EXPECT_EQ(c.get(dmm_, &got), kModuleRefuses);
    // Integer getters leave the caller's value (zero) alone; the others hold what the reply delivered.
    const bool integer =
        row.reply == std::string_view("%4 %4") && c.id != DmmSetting::kLimitHigh && c.id != DmmSetting::kLimitLow;
    // `got` starts at -7.0 and an integer row still expects 0.0, because the adapter reads into a
    // zeroed integer of its own and converts that even after a failure. The limits share the "%4
    // %4" reply format but answer as doubles, hence their exclusion above.
    EXPECT_EQ(got, integer ? 0.0 : c.got);
    chassis_.answer(kDmmChannel, row.get, {.bare = true});
    ASSERT_EQ(c.get(dmm_, &got), 0);
    EXPECT_EQ(got, cached);
}

// The row's name becomes part of the test's name, so it must be unique in the table and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Settings, WireTest, ::testing::ValuesIn(kWire),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DmmTest, ConfigureBandwidthSendsTheMaximumFirstAndStopsWhenItIsRefused) {
    InitializeLive();
    const uint32_t setMax = SettingRow(DmmSetting::kFrequencyMax).set;
    const uint32_t setMin = SettingRow(DmmSetting::kFrequencyMin).set;
    chassis_.answer(kDmmChannel, setMax, {});
    chassis_.answer(kDmmChannel, setMin, {});
    // The arguments are minimum then maximum, the reverse of the order in which they are sent.
    ASSERT_EQ(dmm_.AC->ConfigureBandwidth(20.0, 1000.0), 0);
    EXPECT_THAT(Opcodes(), ElementsAre(setMax, setMin));
    EXPECT_EQ(RequestsFor(setMax)[0].fields, std::vector<Value>{Real(1000.0)});
    EXPECT_EQ(RequestsFor(setMin)[0].fields, std::vector<Value>{Real(20.0)});

    // Opcodes() below must list the requests of the second call alone.
    chassis_.clear_requests();
    chassis_.answer(kDmmChannel, setMax, {.status = kModuleRefuses});
    EXPECT_EQ(ThrownCode([&] { dmm_.AC->ConfigureBandwidth(5.0, 2000.0); }), kModuleRefuses);
    EXPECT_THAT(Opcodes(), ElementsAre(setMax));
}

TEST_F(DmmTest, FetchCalculationIsNotOfferedAndSendsNothing) {
    double seconds = 5.0;
    double fraction = 5.0;
    // There is no session yet, but the code is the one for a function that is not implemented, not
    // the one for a missing connection. With both pointers given, the outputs are zeroed before
    // the throw.
    EXPECT_EQ(ThrownCode([&] { dmm_.Math->FetchCalculation(1000, &seconds, &fraction); }),
              codes::kFunctionNotImplemented);
    EXPECT_EQ(seconds, 0.0);
    EXPECT_EQ(fraction, 0.0);
    InitializeLive();
    seconds = 5.0;
    // One output is null here, and the other then keeps its 5.0 instead of being zeroed.
    EXPECT_EQ(ThrownCode([&] { dmm_.Math->FetchCalculation(1002, &seconds, nullptr); }),
              codes::kFunctionNotImplemented);
    EXPECT_EQ(seconds, 5.0);
    EXPECT_TRUE(chassis_.requests().empty());
}

}  // namespace

/*
 * Checks how a DMM's settings move between the caller, a cache in the driver and the module.
 * Table-driven tests first put and get the settings in a simulated session, where no module
 * answers. Further tests run against an emulated chassis and compare the bytes and fields of
 * single requests. The last group replaces the send and receive functions with scripted ones that
 * take their results from the global gScript, to pin which failure is reported when several occur
 * and what then reaches the cache and the caller's output. A reply without payload makes a getter
 * answer from the cache, and many tests use that to look into it.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "dmm_fixture.h"
#include "libquor/errors/inherent_codes.h"
#include "libquor/log/log_file.h"
#include "libquor/stack/stack_status.h"
#include "property_access.h"

namespace {

using emulator::Reply;
using emulator::Value;
using ::testing::ElementsAre;

// It also serves as the starting value of an output: NaN compares unequal to everything, so a
// getter that wrote nothing can't pass.
constexpr double kReadOnly = std::numeric_limits<double>::quiet_NaN();

// One setting reached through its property entry, its value carried as a double.
struct SettingCase {
    const char* name;
    double fresh;  // what a fresh simulated DMM answers
    double put;    // kReadOnly for a property without a setter
    std::function<int32_t(ImpDmm&, double*)> get;
    std::function<int32_t(ImpDmm&, double)> set;
};

// `entry` is captured by value in both adapters, since they run long after this call has returned.
template <typename Entry>
SettingCase Row(const char* name, double fresh, double put, Entry entry) {
    return {name, fresh, put, [entry](ImpDmm& dmm, double* out) { return GetAsDouble(entry(dmm), out); },
            [entry](ImpDmm& dmm, double value) { return PutAsDouble(entry(dmm), value); }};
}

// The member is declared with a type that lacks the property objects, so the cast goes down to the
// implementing class. static_cast checks nothing at run time: the member must point to an
// ImpDmmTemperature.
ImpDmmTemperature& Temperature(ImpDmm& dmm) {
    return static_cast<ImpDmmTemperature&>(*dmm.Temperature);
}
ImpDmmMeasurement& Measurement(ImpDmm& dmm) {
    return static_cast<ImpDmmMeasurement&>(*dmm.Measurement);
}

// Each put value differs from the fresh one, so a setter that did nothing would be noticed. The
// values put to High and Low, -5.5 and 1.25, are exact as floats; one such as 0.1 would come back
// changed and fail the comparison for equality. Names must be unique, which is why the two
// Resistance settings carry a prefix.
const SettingCase kSettings[] = {
    Row(
        "Function", 1, 101, [](ImpDmm& d) -> auto& { return d.Function; }),
    Row(
        "Range", 300.0, 10.0, [](ImpDmm& d) -> auto& { return d.Range; }),
    Row(
        "Resolution", 1e-7, 1e-3, [](ImpDmm& d) -> auto& { return d.Resolution; }),
    Row(
        "FunctionOption", 1003, 1004, [](ImpDmm& d) -> auto& { return d.FunctionOption; }),
    Row(
        "RangeChangeDelay", -1.0, 0.5, [](ImpDmm& d) -> auto& { return d.RangeChangeDelay; }),
    Row(
        "FrequencyMax", 300000.0, 1000.0, [](ImpDmm& d) -> auto& { return AC(d).FrequencyMax; }),
    Row(
        "FrequencyMin", 20.0, 5.0, [](ImpDmm& d) -> auto& { return AC(d).FrequencyMin; }),
    Row(
        "ActualRange", 300.0, kReadOnly, [](ImpDmm& d) -> auto& { return Advanced(d).ActualRange; }),
    Row(
        "ApertureTime", 0.16666666666666666, 0.5, [](ImpDmm& d) -> auto& { return Advanced(d).ApertureTime; }),
    Row(
        "ApertureTimeUnits", 0, kReadOnly, [](ImpDmm& d) -> auto& { return Advanced(d).ApertureTimeUnits; }),
    Row(
        "AutoZero", 1, 2, [](ImpDmm& d) -> auto& { return Advanced(d).AutoZero; }),
    Row(
        "PowerlineFrequency", 60.0, 50.0, [](ImpDmm& d) -> auto& { return Advanced(d).PowerlineFrequency; }),
    Row(
        "VoltageRange", 300.0, -1.0, [](ImpDmm& d) -> auto& { return Frequency(d).VoltageRange; }),
    Row(
        "Factor", 1.0, 2.5, [](ImpDmm& d) -> auto& { return Math(d).Factor; }),
    Row(
        "Offset", 0.0, -1.0, [](ImpDmm& d) -> auto& { return Math(d).Offset; }),
    Row(
        "DBReference", 0.0, 3.0, [](ImpDmm& d) -> auto& { return Math(d).DBReference; }),
    Row(
        "DBmReference", 1.0, 600.0, [](ImpDmm& d) -> auto& { return Math(d).DBmReference; }),
    Row(
        "RatioReference", 1.0, 0.5, [](ImpDmm& d) -> auto& { return Math(d).RatioReference; }),
    Row(
        "High", 400.0, -5.5, [](ImpDmm& d) -> auto& { return Limit(d).High; }),
    Row(
        "Low", 0.0, 1.25, [](ImpDmm& d) -> auto& { return Limit(d).Low; }),
    Row(
        "Dest", -1, 1002, [](ImpDmm& d) -> auto& { return Limit(d).Dest; }),
    Row(
        "Delay", 0.0, 0.5, [](ImpDmm& d) -> auto& { return d.GetTrigger().Delay; }),
    Row(
        "Slope", 0, 1, [](ImpDmm& d) -> auto& { return d.GetTrigger().Slope; }),
    Row(
        "Source", 1000, 2, [](ImpDmm& d) -> auto& { return d.GetTrigger().Source; }),
    Row(
        "Buffered", 0, 1, [](ImpDmm& d) -> auto& { return d.GetTrigger().Buffered; }),
    Row(
        "Count", 1, 5, [](ImpDmm& d) -> auto& { return MultiPoint(d).Count; }),
    Row(
        "MeasurementComplete", -1, 2, [](ImpDmm& d) -> auto& { return MultiPoint(d).MeasurementComplete; }),
    Row(
        "SampleCount", 1, 10, [](ImpDmm& d) -> auto& { return MultiPoint(d).SampleCount; }),
    Row(
        "SampleDelay", 0.0, 2.75, [](ImpDmm& d) -> auto& { return MultiPoint(d).SampleDelay; }),
    Row(
        "SampleInterval", 0.0, 0.001, [](ImpDmm& d) -> auto& { return MultiPoint(d).SampleInterval; }),
    Row(
        "SampleTrigger", 1, 10, [](ImpDmm& d) -> auto& { return MultiPoint(d).SampleTrigger; }),
    Row(
        "SampleTriggerSlope", 0, 1, [](ImpDmm& d) -> auto& { return MultiPoint(d).SampleTriggerSlope; }),
    Row(
        "TransducerType", 4, 1, [](ImpDmm& d) -> auto& { return Temperature(d).TransducerType; }),
    Row(
        "RtdAlpha", 0.0, 0.00385, [](ImpDmm& d) -> auto& { return Temperature(d).RTD->Alpha; }),
    Row(
        "RtdBeta", 0.0, 0.5, [](ImpDmm& d) -> auto& { return Temperature(d).RTD->Beta; }),
    Row(
        "RtdDelta", 0.0, 1.5, [](ImpDmm& d) -> auto& { return Temperature(d).RTD->Delta; }),
    Row(
        "RtdType", 1000, 1003, [](ImpDmm& d) -> auto& { return Temperature(d).RTD->Type; }),
    Row(
        "RtdResistance", 0.0, 100.0, [](ImpDmm& d) -> auto& { return Temperature(d).RTD->Resistance; }),
    Row(
        "ThermistorResistance", 10000.0, 5000.0,
        [](ImpDmm& d) -> auto& { return Temperature(d).Thermistor->Resistance; }),
    Row(
        "ThermistorA", 0.00112690358855999, 0.001, [](ImpDmm& d) -> auto& { return Temperature(d).Thermistor->A; }),
    Row(
        "ThermistorB", 0.000234482116909683, 0.0002, [](ImpDmm& d) -> auto& { return Temperature(d).Thermistor->B; }),
    Row(
        "ThermistorC", 8.63321829419769e-08, 9e-08, [](ImpDmm& d) -> auto& { return Temperature(d).Thermistor->C; }),
    Row(
        "FixedRefJunction", 30.0, 25.0,
        [](ImpDmm& d) -> auto& { return Temperature(d).Thermocouple->FixedRefJunction; }),
    Row(
        "RefJunctionType", 1, 2, [](ImpDmm& d) -> auto& { return Temperature(d).Thermocouple->RefJunctionType; }),
    Row(
        "ThermocoupleType", 1, 7, [](ImpDmm& d) -> auto& { return Temperature(d).Thermocouple->Type; }),
    Row(
        "Input", 1000, 1001, [](ImpDmm& d) -> auto& { return Measurement(d).Input; }),
    Row(
        "State", 1000, kReadOnly, [](ImpDmm& d) -> auto& { return d.GetPlatform().State; }),
};

void PrintTo(const SettingCase& c, std::ostream* out) {
    *out << c.name;
}

class SettingTest : public DmmTest, public ::testing::WithParamInterface<SettingCase> {};

TEST_P(SettingTest, SimulatedDmmAnswersItsDefaultThenWhatWasPut) {
    const SettingCase& setting = GetParam();
    InitializeSimulated();
    double value = kReadOnly;
    ASSERT_EQ(setting.get(dmm_, &value), 0);
    EXPECT_EQ(value, setting.fresh);
    // The settings without a setter end here, with their default checked.
    if (std::isnan(setting.put)) return;
    ASSERT_EQ(setting.set(dmm_, setting.put), 0);
    // The first get left the default in `value`; resetting it shows that the second get writes
    // too.
    value = kReadOnly;
    ASSERT_EQ(setting.get(dmm_, &value), 0);
    EXPECT_EQ(value, setting.put);
}

TEST_P(SettingTest, RefusedBeforeInitializeWithoutTouchingTheOutput) {
    const SettingCase& setting = GetParam();
    double value = -7.0;
    // The connection is checked before the output is written. The throw also leaves the adapter
    // before it converts anything, so -7.0 survives for integer settings as well.
    EXPECT_EQ(ThrownCode([&] { setting.get(dmm_, &value); }), codes::kNotConnected);
    EXPECT_EQ(value, -7.0);
    if (!std::isnan(setting.put)) {
        EXPECT_EQ(ThrownCode([&] { setting.set(dmm_, setting.put); }), codes::kNotConnected);
    }
}

INSTANTIATE_TEST_SUITE_P(EverySetting, SettingTest, ::testing::ValuesIn(kSettings),
                         [](const auto& info) { return std::string(info.param.name); });

// Pairs of settings that could be mistaken for one another: the first pair shares a value, the
// others must not.
TEST_F(DmmTest, SimulatedSettingsKeepToThemselves) {
    InitializeSimulated();
    ASSERT_EQ(dmm_.put_Range(10.0), 0);
    double actual = 0.0;
    double voltage = 0.0;
    ASSERT_EQ(dmm_.Advanced->get_ActualRange(&actual), 0);
    ASSERT_EQ(dmm_.Frequency->get_VoltageRange(&voltage), 0);
    // ActualRange follows Range, while the frequency voltage range, which also starts at 300.0,
    // stays where it was.
    EXPECT_EQ(actual, 10.0);
    EXPECT_EQ(voltage, 300.0);

    ASSERT_EQ(dmm_.Trigger->put_Slope(1), 0);
    // Neither slope's value, so the 0 expected below must have been written by the getter.
    int32_t sampleSlope = -1;
    ASSERT_EQ(dmm_.GetTrigger().MultiPoint()->get_SampleTriggerSlope(&sampleSlope), 0);
    EXPECT_EQ(sampleSlope, 0);

    ASSERT_EQ(dmm_.Math->put_DBReference(3.0), 0);
    double dbm = 0.0;
    ASSERT_EQ(dmm_.Math->get_DBmReference(&dbm), 0);
    // DBReference and DBmReference are told apart by a selector on the wire, and the simulated
    // values must be just as separate: this one keeps its default of 1.0.
    EXPECT_EQ(dbm, 1.0);
}

TEST_F(DmmTest, LimitsAnswerInSinglePrecision) {
    InitializeSimulated();
    // 0.1 has no exact float. It is rounded to the nearest one when stored, and widening that back
    // to double gives 0.10000000149011612.
    ASSERT_EQ(dmm_.Limit->put_High(0.1), 0);
    double high = 0.0;
    ASSERT_EQ(dmm_.Limit->get_High(&high), 0);
    EXPECT_EQ(high, static_cast<double>(0.1F));
    ASSERT_EQ(dmm_.Limit->get_High(&high), 0);
    EXPECT_EQ(high, 0.10000000149011612);
}

TEST_F(DmmTest, NullOutputIsRefusedOnlyWhenConnectedAndNamesTheOperation) {
    // The connection is checked before the pointer, so a null output is not reported until there
    // is a session.
    EXPECT_EQ(ThrownCode([&] { dmm_.get_Range(nullptr); }), codes::kNotConnected);
    InitializeSimulated();
    // Caught by hand because the message is compared as well as the code.
    try {
        dmm_.get_Range(nullptr);
        ADD_FAILURE() << "nothing thrown";
    } catch (const QUORException& error) {
        EXPECT_EQ(error.code, codes::kNullPointerArgument);
        EXPECT_EQ(error.message, "Null pointer passed for method ImpDmm::get_Range, parameter val.");
    }
}

// ---- The wire ---------------------------------------------------------------------------------------------

std::vector<uint8_t> BigEndian(uint64_t bits, int bytes) {
    std::vector<uint8_t> out;
    // Takes the lowest `bytes` bytes of `bits`, highest first: 101 in 4 bytes gives 00 00 00 65.
    // `bytes` may be at most 8, since shifting a 64-bit value by 64 or more is undefined.
    for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<uint8_t>(bits >> (8 * i)));
    return out;
}

std::vector<uint8_t> DoubleBytes(double value) {
    uint64_t bits = 0;
    // Copying the bytes is the defined way to get at a double's bits; reading it through an
    // integer pointer is not. 10.0 becomes 40 24 followed by six zero bytes.
    std::memcpy(&bits, &value, sizeof bits);
    return BigEndian(bits, 8);
}

TEST_F(DmmTest, SettersSendTheirValueBigEndianOnTheDmmChannel) {
    InitializeLive();
    // Each setter needs a scripted reply, even an empty one: the emulator refuses a request it has
    // no answer for.
    chassis_.answer(kDmmChannel, 0x00020003, {});
    chassis_.answer(kDmmChannel, 0x00020007, {});
    chassis_.answer(kDmmChannel, 0x00020024, {});
    ASSERT_EQ(dmm_.put_Function(101), 0);
    ASSERT_EQ(dmm_.put_Range(10.0), 0);
    ASSERT_EQ(dmm_.Trigger->put_Buffered(true), 0);

    const std::vector<emulator::Request> requests = chassis_.requests();
    ASSERT_EQ(requests.size(), 3U);
    EXPECT_EQ(requests[0].opcode, 0x00020003U);
    EXPECT_EQ(requests[0].arguments, BigEndian(101, 4));
    EXPECT_EQ(requests[1].opcode, 0x00020007U);
    EXPECT_EQ(requests[1].arguments, DoubleBytes(10.0));
    EXPECT_EQ(requests[2].opcode, 0x00020024U);
    // True is sent as one byte with all bits set, not as 1.
    EXPECT_THAT(requests[2].arguments, ElementsAre(0xFF));
    for (const emulator::Request& request : requests) {
        EXPECT_EQ(request.channel, kDmmChannel);
        EXPECT_EQ(request.flags, 1);
        EXPECT_TRUE(request.check_ok);
        EXPECT_TRUE(request.decoded);
    }
    int32_t function = 0;
    ASSERT_EQ(ThrownCode([&] { dmm_.get_Function(&function); }), 0);
}

TEST_F(DmmTest, GetterSendsAnEmptyRequestAndCachesTheReply) {
    InitializeLive();
    chassis_.answer(kDmmChannel, 0x00020006, {.values = {Value::real(2.5)}});
    double range = 0.0;
    ASSERT_EQ(dmm_.get_Range(&range), 0);
    EXPECT_EQ(range, 2.5);
    const std::vector<emulator::Request> requests = RequestsFor(0x00020006);
    ASSERT_EQ(requests.size(), 1U);
    EXPECT_TRUE(requests[0].arguments.empty());
    // The reply stays in the cache that the advanced settings read.
    double actual = 0.0;
    // The bare reply carries no value, so the 2.5 below can only come from what get_Range cached.
    chassis_.answer(kDmmChannel, SettingRow(DmmSetting::kActualRange).get, {.bare = true});
    ASSERT_EQ(dmm_.Advanced->get_ActualRange(&actual), 0);
    EXPECT_EQ(actual, 2.5);
}

TEST_F(DmmTest, AnUnscriptedRequestIsRefusedAsTheModuleWould) {
    InitializeLive();
    // No answer is scripted for this setter, so the refusal comes from the emulator itself.
    EXPECT_EQ(ThrownCode([&] { dmm_.put_Resolution(1e-3); }), emulator::kStatusNotSupported);
    double resolution = 0.0;
    chassis_.answer(kDmmChannel, SettingRow(DmmSetting::kResolution).get, {.bare = true});
    ASSERT_EQ(dmm_.get_Resolution(&resolution), 0);
    // The refused 1e-3 did not reach the cache, which still holds the default.
    EXPECT_EQ(resolution, ImpDmm::kDefaultResolution);
}

TEST_F(DmmTest, MathReferencesTravelWithTheirSelector) {
    InitializeLive();
    chassis_.answer(kDmmChannel, 0x00020086, {});
    ASSERT_EQ(dmm_.Math->put_DBReference(3.0), 0);
    const std::vector<emulator::Request> requests = RequestsFor(0x00020086);
    ASSERT_EQ(requests.size(), 1U);
    // The selector comes before the value; in the other order the fields would also have the wrong
    // types.
    EXPECT_THAT(requests[0].fields, ElementsAre(Value::int32(1002), Value::real(3.0)));
}

TEST_F(DmmTest, ABooleanReadsTrueFromAnyNonzeroByte) {
    InitializeLive();
    // The setter sends 0xFF for true, so a getter that compared with 0xFF would read this 0x01 as
    // false.
    chassis_.answer(kDmmChannel, SettingRow(DmmSetting::kTriggerBuffered).get, {.values = {Value::byte(0x01)}});
    bool buffered = false;
    ASSERT_EQ(dmm_.Trigger->get_Buffered(&buffered), 0);
    EXPECT_TRUE(buffered);
}

// ---- Precedence of send, receive, field count and status -----------------------------------------------

// What the replaced wire answers: the send's field count or code, the receive's field count or code, and
// the status and value a receive delivers as far as its count reaches.
struct WireScript {
    // 0 passes for getters and setters alike. A wrong count, such as 3 for a getter, ends as
    // kStackArgumentMismatch, and a stack code is passed on as it is.
    int32_t sent = 0;
    // A getter expects 2 fields, the status and the value; a setter expects the status alone, so
    // its tests set 1. 0 stands for a reply without payload.
    int32_t received = 2;
    int32_t status = 0;
    double value = 7.0;
    std::vector<uint32_t> opcodes;
};

// The wire functions get no pointer to the test, so they find their script here. It outlives each
// test, and the fixture resets it before and after.
WireScript gScript;

int32_t ScriptedSend(StackContext*, int32_t, uint32_t opcode, const char*, ArgumentList) {
    gScript.opcodes.push_back(opcode);
    return gScript.sent;
}

int32_t ScriptedReceive(StackContext*, int32_t*, uint32_t, const char* format, ArgumentList arguments) {
    if (gScript.received >= 1) *static_cast<int32_t*>(arguments.items[0]) = gScript.status;
    // The script may announce two fields where the caller gave room for the status alone; checking
    // the count keeps items[1] from being touched then.
    if (gScript.received >= 2 && arguments.count >= 2) {
        // The format tells the type behind the pointer: a trailing "%8" means a double, and
        // anything else is written as an int32. Getters whose value has another size need a branch
        // of their own before they can use this wire.
        if (std::string(format).ends_with("%8")) {
            *static_cast<double*>(arguments.items[1]) = gScript.value;
        } else {
            *static_cast<int32_t*>(arguments.items[1]) = static_cast<int32_t>(gScript.value);
        }
    }
    return gScript.received;
}

// The DMM's state keeps a pointer to this, so it must outlive every DMM that uses it.
constexpr CommandWire kScriptedWire{ScriptedSend, ScriptedReceive};

// A connected DMM whose commands go through the scripted wire; reports give their code back.
class ScriptedWireTest : public ::testing::Test {
protected:
    void SetUp() override {
        gScript = WireScript{};
        dmm_.GetDmmState().wire = &kScriptedWire;
        // Stands in for Initialize, which these tests don't call; without it each getter and
        // setter would throw kNotConnected before reaching the wire.
        dmm_.GetDmmState().SetConnected(true);
        // The tables compare return values, so errors must not be thrown.
        dmm_.GetSession().GetErrorQueue().SetThrowFlags(0, 0);
    }
    void TearDown() override { gScript = WireScript{}; }

    ImpDmm dmm_;
};

struct PrecedenceCase {
    const char* name;
    int32_t sent;
    int32_t received;
    int32_t status;
    int32_t result;
    bool cached;     // the received value reached the cache
    // Differs from `cached` only for the reply without payload: nothing new is cached, but the
    // getter succeeds and hands out the cached value.
    bool intOutput;  // an int32 getter wrote its output
};

constexpr int32_t kSent = kStackNotSent;
constexpr int32_t kTimedOut = kStackTimeout;
constexpr int32_t kMismatch = kStackArgumentMismatch;

// The rows fix an order: a failed receive wins, then an error status from the module, then a
// failed send. With kSent as the send's result, a timeout gives kTimedOut, a refusal gives
// kModuleRefuses, and a reply with status 0 gives kSent. The receive therefore has to run even
// after a failed send. A warning is returned as the result but counts as success for the cache.
const PrecedenceCase kPrecedence[] = {
    {"Success", 0, 2, 0, 0, true, true},
    {"WarningStillCaches", 0, 2, kModuleWarns, kModuleWarns, true, true},
    {"ModuleErrorKeepsTheCache", 0, 2, kModuleRefuses, kModuleRefuses, false, false},
    {"FailedSendStillReadsTheReply", kSent, 2, 0, kSent, false, false},
    {"FailedReceiveWinsOverFailedSend", kSent, kTimedOut, 0, kTimedOut, false, false},
    {"ModuleStatusWinsOverFailedSend", kSent, 2, kModuleRefuses, kModuleRefuses, false, false},
    {"SendOfWrongFieldCount", 3, 2, 0, kMismatch, false, false},
    {"ReplyWithTheStatusAlone", 0, 1, 0, kMismatch, false, false},
    {"ReplyWithoutPayloadGivesTheCache", 0, 0, 0, 0, false, true},
};

void PrintTo(const PrecedenceCase& c, std::ostream* out) {
    *out << c.name;
}

class PrecedenceTest : public ScriptedWireTest, public ::testing::WithParamInterface<PrecedenceCase> {
protected:
    // Leaves `value` at its 7.0. It is called from the test body, after SetUp has reset the
    // script.
    void Script() {
        gScript.sent = GetParam().sent;
        gScript.received = GetParam().received;
        gScript.status = GetParam().status;
    }
};

TEST_P(PrecedenceTest, DoubleGetterHoldsWhateverTheReplyDelivered) {
    const PrecedenceCase& c = GetParam();
    Script();
    double range = -1.0;
    EXPECT_EQ(dmm_.get_Range(&range), c.result);
    // No row expects the initial -1.0: the output holds the cached range unless the reply delivers
    // a value. In ModuleErrorKeepsTheCache the caller thus sees 7.0 while the cache keeps the
    // default, so a caller must check the result before using the output.
    const double delivered = c.received >= 2 ? gScript.value : ImpDmmState::kDefaultRange;
    EXPECT_EQ(range, delivered);
    EXPECT_EQ(dmm_.GetDmmState().range, c.cached ? gScript.value : ImpDmmState::kDefaultRange);
}

TEST_P(PrecedenceTest, IntegerGetterWritesOnlyOnSuccess) {
    const PrecedenceCase& c = GetParam();
    Script();
    int32_t function = -1;
    EXPECT_EQ(dmm_.get_Function(&function), c.result);
    const int32_t cachedValue = c.cached ? static_cast<int32_t>(gScript.value) : ImpDmm::kDefaultFunction;
    // Unlike the double getter, an error leaves the output at -1, even when the reply carried a
    // value. A warning counts as success here and delivers 7.
    EXPECT_EQ(function, c.intOutput ? cachedValue : -1);
    // From here on the getter serves as a view into the cache: with a fresh script and no payload
    // it succeeds and gives back what the first call left there.
    gScript = WireScript{};
    gScript.received = 0;
    int32_t cache = -1;
    ASSERT_EQ(dmm_.get_Function(&cache), 0);
    EXPECT_EQ(cache, cachedValue);
}

INSTANTIATE_TEST_SUITE_P(Cases, PrecedenceTest, ::testing::ValuesIn(kPrecedence),
                         [](const auto& info) { return std::string(info.param.name); });

// Has no column for the cache, because the test derives that from the result.
struct SetterCase {
    const char* name;
    int32_t sent;
    int32_t received;
    int32_t status;
    int32_t result;
};

// A getter's normal count of 2 is a mismatch here, since a setter's reply holds nothing but the
// status. A reply without payload passes as success.
const SetterCase kSetterPrecedence[] = {
    {"Success", 0, 1, 0, 0},
    {"WarningStillCaches", 0, 1, kModuleWarns, kModuleWarns},
    {"ModuleError", 0, 1, kModuleRefuses, kModuleRefuses},
    {"FailedSendStillReadsTheReply", kSent, 1, 0, kSent},
    {"FailedReceiveWinsOverFailedSend", kSent, kTimedOut, 0, kTimedOut},
    {"SendOfWrongFieldCount", 2, 1, 0, kMismatch},
    {"ReplyOfWrongFieldCount", 0, 2, 0, kMismatch},
    {"ReplyWithoutPayload", 0, 0, 0, 0},
};

void PrintTo(const SetterCase& c, std::ostream* out) {
    *out << c.name;
}

class SetterPrecedenceTest : public ScriptedWireTest, public ::testing::WithParamInterface<SetterCase> {};

TEST_P(SetterPrecedenceTest, CachesUnlessTheResultIsAnError) {
    const SetterCase& c = GetParam();
    gScript.sent = c.sent;
    gScript.received = c.received;
    gScript.status = c.status;
    EXPECT_EQ(dmm_.put_Range(10.0), c.result);
    // A warning is not an error status, so 10.0 is kept. A mismatched count is one, and the cache
    // stays at its default even though the module's status was 0.
    EXPECT_EQ(dmm_.GetDmmState().range, is_error_status(c.result) ? ImpDmmState::kDefaultRange : 10.0);
}

INSTANTIATE_TEST_SUITE_P(Cases, SetterPrecedenceTest, ::testing::ValuesIn(kSetterPrecedence),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

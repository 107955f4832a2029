/*
 * Exercises the scan controller against an emulated module and in simulation. Trigger lines,
 * repeat, delay and the scan list are set through the controller; the tests then look at the
 * requests that reached the chassis and at what the getters answer from the cache. The live tests
 * share a fixture whose module accepts the basic scan commands, and a test replaces single answers
 * to provoke warnings, time-outs or status values. The request record grows over a test, so it is
 * cleared wherever only later traffic counts. A parameterized suite takes each cached setting
 * through default, put and reset.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "dmm_fixture.h"
#include "libquor/buffers/scan_buffer.h"
#include "libquor/errors/library_codes.h"
#include "libquor/libdmm/dmm_codes.h"

namespace {

using emulator::Reply;
using emulator::Request;
using emulator::Value;
using ::testing::ElementsAre;

// A connected DMM whose module accepts every scan command.
class ScanTest : public DmmTest {
protected:
    void SetUp() override {
        InitializeLive();
        // These answers stay in force for repeated requests; a later answer for the same opcode
        // takes the place of the one set here.
        for (const CommandRow& row : {kOpScanSetTriggerLine, kOpScanStart, kOpScanClear, kOpWriteScanList}) {
            chassis_.answer(kDmmChannel, row.opcode, {});
        }
    }

    ImpDmmScan& scan() { return dmm_.GetScan(); }

    // (type, line) of every trigger-line request, in order.
    std::vector<std::pair<int32_t, int32_t>> TriggerLinesSent() const {
        std::vector<std::pair<int32_t, int32_t>> sent;
        for (const Request& request : RequestsFor(kOpScanSetTriggerLine.opcode)) {
            sent.emplace_back(request.fields.at(0).as_int32(), request.fields.at(1).as_int32());
        }
        return sent;
    }

    // Gives the first start request only, so a test that starts twice must clear the record in
    // between. The fields are repeat count, whole seconds, nanoseconds and flags; at(0) throws if
    // no start was sent.
    std::vector<Value> StartFields() const { return RequestsFor(kOpScanStart.opcode).at(0).fields; }
};

TEST_F(ScanTest, AnOutputAlsoMovesTheInputThatFollowsIt) {
    ASSERT_EQ(scan().put_CompleteTrigger(1005), 0);
    // Type 2 is the complete trigger and type 1 the init trigger. The init trigger follows by
    // default, so the module is told about both, output first.
    EXPECT_THAT(TriggerLinesSent(), ElementsAre(std::pair{2, 1005}, std::pair{1, 1005}));
    int32_t init = 0;
    ASSERT_EQ(scan().get_InitTrigger(&init), 0);
    EXPECT_EQ(init, ImpDmmScan::kFollowLine);
    ASSERT_EQ(scan().Start(-1), 0);
    EXPECT_EQ(StartFields().at(3).as_int32() & 0x02, 0);
}

TEST_F(ScanTest, AnInputThatFollowsTakesItsOutputsLine) {
    ASSERT_EQ(scan().put_CompleteTrigger(1007), 0);
    chassis_.clear_requests();
    ASSERT_EQ(scan().put_InitTrigger(ImpDmmScan::kFollowLine), 0);
    EXPECT_THAT(TriggerLinesSent(), ElementsAre(std::pair{1, 1007}));
    ASSERT_EQ(scan().put_PrimaryInput(1003), 0);
    ASSERT_EQ(scan().Start(-1), 0);
    // Only the primary input no longer follows.
    EXPECT_EQ(StartFields().at(3).as_int32(), 0x08);
}

TEST_F(ScanTest, ALineHeldElsewhereIsRefusedWithNothingSent) {
    ASSERT_EQ(scan().put_SecondaryOutput(1005), 0);
    chassis_.clear_requests();
    // The conflict is found in the driver's own record of the six positions, before any exchange.
    EXPECT_EQ(ThrownCode([&] { scan().put_PrimaryInput(1005); }), codes::kTriggerInUse);
    EXPECT_TRUE(chassis_.requests().empty());
    // Lines 0 and 1 are never in use.
    ASSERT_EQ(scan().put_PrimaryInput(ImpDmmScan::kNoLine), 0);
    ASSERT_EQ(scan().put_SecondaryInput(ImpDmmScan::kFollowLine), 0);
}

TEST_F(ScanTest, ARefusedLineKeepsThePositionsCachedLine) {
    chassis_.answer(kDmmChannel, kOpScanSetTriggerLine.opcode, {.status = kModuleWarns});
    // A warning is returned rather than thrown, but it still counts as not accepted: the cache
    // stays at no line instead of taking 1009.
    EXPECT_EQ(scan().put_PrimaryOutput(1009), kModuleWarns);
    int32_t line = -1;
    ASSERT_EQ(scan().get_PrimaryOutput(&line), 0);
    EXPECT_EQ(line, ImpDmmScan::kNoLine);
    int32_t unused = 0;
    // Positions 7 and 0 are refused by a returned code, without an exception.
    EXPECT_EQ(scan().GetTriggerPosition(7, &unused), codes::kNullPointer);
    EXPECT_EQ(scan().SetTriggerPosition(0, 1005), codes::kNullPointer);
}

TEST_F(ScanTest, StartSendsRepeatAndDelayAsSecondsAndNanoseconds) {
    ASSERT_EQ(scan().put_Repeat(5), 0);
    ASSERT_EQ(scan().put_Continuous(true), 0);
    ASSERT_EQ(scan().put_Delay(2.5), 0);
    ASSERT_EQ(scan().Start(-1), 0);
    // Continuous sends -1 in place of the repeat count 5. The delay is in milliseconds: 2.5 ms is
    // 0 s and 2500000 ns.
    EXPECT_THAT(StartFields(), ElementsAre(Value::int32(-1), Value::int32(0), Value::int32(2500000), Value::int32(0)));
    chassis_.clear_requests();
    ASSERT_EQ(scan().put_Continuous(false), 0);
    ASSERT_EQ(scan().put_Delay(3000.0), 0);
    ASSERT_EQ(scan().Start(-1), 0);
    // The count 5 survived the continuous phase and is sent again; 3000 ms becomes 3 s and 0 ns.
    EXPECT_THAT(StartFields(), ElementsAre(Value::int32(5), Value::int32(3), Value::int32(0), Value::int32(0)));
}

// A value set after an instrument reset is kept: the setter takes the reset over first.
// A delay beyond what whole seconds in an int32 and nanoseconds below a second can carry would reach the module
// as some other delay.
class UnsendableDelayTest : public ScanTest, public ::testing::WithParamInterface<double> {};

TEST_P(UnsendableDelayTest, IsRefusedBeforeTheStartGoesOut) {
    // The setter accepts the value as it is; the range is checked only when a start has to convert
    // it.
    ASSERT_EQ(scan().put_Delay(GetParam()), 0);
    EXPECT_EQ(ThrownCode([&] { scan().Start(-1); }), codes::kNullPointer);
    EXPECT_TRUE(RequestsFor(kOpScanStart.opcode).empty());
}

// The finite values lie one second outside int32: 2147483648000 ms is 2147483648 s, one above the
// maximum, and -2147483649000 ms is one below the minimum. NaN has its own row because it compares
// false with any bound.
INSTANTIATE_TEST_SUITE_P(Delays, UnsendableDelayTest,
                         ::testing::Values(std::numeric_limits<double>::quiet_NaN(),
                                           std::numeric_limits<double>::infinity(), 2147483648000.0, -2147483649000.0));

TEST_F(ScanTest, TheLongestSendableDelayGoesOutWhole) {
    // 2147483647999 ms splits into 2147483647 s, the int32 maximum, and 999 ms, which is 999000000
    // ns. The double holds the number exactly, so no rounding pushes it over.
    ASSERT_EQ(scan().put_Delay(2147483647999.0), 0);
    ASSERT_EQ(scan().Start(-1), 0);
    EXPECT_THAT(StartFields(),
                ElementsAre(Value::int32(0), Value::int32(2147483647), Value::int32(999000000), Value::int32(0)));
}

TEST_F(ScanTest, SettingsReturnToTheirDefaultsAtAResetButKeepWhatIsSetAfterIt) {
    ASSERT_EQ(scan().put_Repeat(3), 0);
    ASSERT_EQ(scan().put_CompleteTrigger(1005), 0);
    // Raising the counter stands for an instrument reset; the controller notices the change at its
    // next use.
    ++state().resetCounter;
    // The setter has to drop the old settings before it stores 5. If it stored first, the next
    // getter would see the reset and wipe the new value.
    ASSERT_EQ(scan().put_Repeat(5), 0);
    int32_t repeat = 0;
    int32_t complete = -1;
    ASSERT_EQ(scan().get_Repeat(&repeat), 0);
    ASSERT_EQ(scan().get_CompleteTrigger(&complete), 0);
    EXPECT_EQ(repeat, 5);
    EXPECT_EQ(complete, ImpDmmScan::kNoLine);
}

TEST_F(ScanTest, TheListUploadsMeasurementAndConfigurationEntries) {
    // The directory reply holds a count, the names and the matching ids, so "Bench" resolves to id
    // 7.
    chassis_.answer(kDmmChannel, kOpDmmGetConfigurationDirectory.opcode,
                    {.values = {Value::int32(1), Value::text("Bench"), Value::int32s(std::vector{7})}});
    ASSERT_EQ(scan().put_List("MEAS;Bench/"), 0);
    // Names are resolved before the module's list is cleared and the new one written.
    EXPECT_THAT(Opcodes(),
                ElementsAre(kOpDmmGetConfigurationDirectory.opcode, kOpScanClear.opcode, kOpWriteScanList.opcode));
    // The measurement entry takes one word, the configuration entry two: its header and the id 7.
    const std::vector<uint64_t> words = RequestsFor(kOpWriteScanList.opcode).at(0).fields.at(0).elements();
    // Sequence 15, count 1, single entry, flag B (semicolon); then sequence 14, count 1, last, flags A and C
    // (slash), and the configuration's id.
    EXPECT_THAT(words, ElementsAre(0xF0000143U, 0xE000013CU, 7U));
    std::string list;
    ASSERT_EQ(scan().get_List(&list), 0);
    EXPECT_EQ(list, "MEAS;Bench/");
}

TEST_F(ScanTest, AnUnknownNameEndsTheUploadAndKeepsTheOldList) {
    chassis_.answer(kDmmChannel, kOpDmmGetConfigurationDirectory.opcode,
                    {.values = {Value::int32(1), Value::text("Bench"), Value::int32s(std::vector{7})}});
    EXPECT_EQ(ThrownCode([&] { scan().put_List("MEAS;Bench;Absent"); }), codes::kConfigurationMissing);
    // One unknown name stops the whole list, including the valid entries before it.
    EXPECT_TRUE(RequestsFor(kOpWriteScanList.opcode).empty());
    // The seed shows that the getter really writes the empty list that was in force before.
    std::string list = "stale";
    ASSERT_EQ(scan().get_List(&list), 0);
    EXPECT_EQ(list, "");
}

TEST_F(ScanTest, WaitAsksInSlicesUntilTheBudgetIsSpent) {
    chassis_.answer(kDmmChannel, kOpScanWait.opcode,
                    {.status = codes::kModuleTimeout, .values = {Value::int32(0), Value::int32(0)}});
    // The budget of 45000 ms is asked for in slices of at most 20 s: 20 + 20 + 5 = 45. The
    // emulator answers at once, so it is the time asked for that uses up the budget, not the
    // clock.
    EXPECT_EQ(ThrownCode([&] { scan().Wait(45000); }), codes::kMaxTimeExceeded);
    std::vector<int32_t> seconds;
    for (const Request& request : RequestsFor(kOpScanWait.opcode)) seconds.push_back(request.fields.at(0).as_int32());
    EXPECT_THAT(seconds, ElementsAre(20, 20, 5));
}

// A module that times out yet says the whole wait is left cannot keep the wait going.
TEST_F(ScanTest, WaitEndsWhateverTimeTheModuleSaysIsLeft) {
    chassis_.handle(kDmmChannel, kOpScanWait.opcode, [](const Request& request) {
        return Reply{.status = codes::kModuleTimeout, .values = {request.fields.at(0), Value::int32(999999999)}};
    });
    EXPECT_EQ(ThrownCode([&] { scan().Wait(45000); }), codes::kMaxTimeExceeded);
    EXPECT_EQ(RequestsFor(kOpScanWait.opcode).size(), 3U);
    // A success in place of the time-out ends the wait at once, also with the limit -1.
    chassis_.answer(kDmmChannel, kOpScanWait.opcode, emulator::full_reply(kOpScanWait.reply, 0));
    ASSERT_EQ(scan().Wait(-1), 0);
}

TEST_F(ScanTest, IsScanningAsksOnlyWhileAScanMayRun) {
    chassis_.answer(kDmmChannel, kOpScanIsScanning.opcode, {.values = {Value::byte(0)}});
    bool scanning = true;
    ASSERT_EQ(scan().get_IsScanning(&scanning), 0);
    EXPECT_FALSE(scanning);
    // The first answer, not scanning, is remembered, so this call sends nothing and the count
    // stays at one.
    ASSERT_EQ(scan().get_IsScanning(&scanning), 0);
    EXPECT_EQ(RequestsFor(kOpScanIsScanning.opcode).size(), 1U);
    // A start makes a running scan possible again, so the next query must go to the module.
    ASSERT_EQ(scan().Start(-1), 0);
    // Any nonzero byte counts as true, not just 1.
    chassis_.answer(kDmmChannel, kOpScanIsScanning.opcode, {.values = {Value::byte(0x80)}});
    ASSERT_EQ(scan().get_IsScanning(&scanning), 0);
    EXPECT_TRUE(scanning);
}

TEST_F(ScanTest, StatusGivesValueFourAsTheResult) {
    // The reply itself succeeds; the warning sits in its fifth value, index 4 counted from the
    // running byte at 0.
    chassis_.answer(kDmmChannel, kOpScanGetStatus.opcode,
                    {.values = {Value::byte(1), Value::int32(11), Value::int32(12), Value::int32(13),
                                Value::int32(kModuleWarns), Value::int32(0), Value::int32(0), Value::int32(0)}});
    bool running = false;
    int32_t values[3] = {};
    EXPECT_EQ(scan().GetStatus(&running, &values[0], &values[1], &values[2]), kModuleWarns);
    EXPECT_TRUE(running);
    EXPECT_THAT(values, ElementsAre(11, 12, 13));
    // The same reply leaves CheckStatus at 0: it does not pass the warning on.
    EXPECT_EQ(scan().CheckStatus(), 0);
}

// One cached setting of the controller through its property entry, its value carried as a double.
struct ScanSetting {
    const char* name;
    // The value before any put and again after a reset.
    double fresh;
    // Must differ from the fresh value, or the test could not see that the put took effect.
    double put;
    std::function<int32_t(ImpDmmScan&, double*)> get;
    std::function<int32_t(ImpDmmScan&, double)> set;
};

void PrintTo(const ScanSetting& c, std::ostream* out) {
    *out << c.name;
}

// Value is deduced from the member pointer and hides the emulator's type of that name. Both
// lambdas copy the pointer and apply it to the controller they are given, so a row is tied to no
// object.
template <typename Value>
ScanSetting Row(const char* name, double fresh, double put, PropertyEntry<ImpDmmScan, Value> ImpDmmScan::*entry) {
    return {name, fresh, put,
            [entry](ImpDmmScan& scan, double* out) {
                Value value{};
                const int32_t result = (scan.*entry).get(&scan, &value);
                *out = static_cast<double>(value);
                return result;
            },
            [entry](ImpDmmScan& scan, double value) { return (scan.*entry).put(&scan, static_cast<Value>(value)); }};
}

// Inputs start at 1, which follows their output, and outputs at 0, which is no line.
const ScanSetting kScanSettings[] = {
    Row("Repeat", 0, 7, &ImpDmmScan::Repeat),
    Row("Continuous", 0, 1, &ImpDmmScan::Continuous),
    Row("Delay", 0.0, 2.5, &ImpDmmScan::Delay),
    Row("InitTrigger", 1, 1001, &ImpDmmScan::InitTrigger),
    Row("CompleteTrigger", 0, 1002, &ImpDmmScan::CompleteTrigger),
    Row("PrimaryInput", 1, 1003, &ImpDmmScan::PrimaryInput),
    Row("PrimaryOutput", 0, 1004, &ImpDmmScan::PrimaryOutput),
    Row("SecondaryInput", 1, 1005, &ImpDmmScan::SecondaryInput),
    Row("SecondaryOutput", 0, 1006, &ImpDmmScan::SecondaryOutput),
};

class ScanSettingTest : public DmmTest, public ::testing::WithParamInterface<ScanSetting> {};

TEST_P(ScanSettingTest, SimulatedControllerAnswersItsDefaultThenWhatWasPutUntilAReset) {
    const ScanSetting& setting = GetParam();
    double value = -1.0;
    // The entry itself needs a connection, even for a value that is only cached.
    EXPECT_EQ(ThrownCode([&] { setting.get(dmm_.GetScan(), &value); }), codes::kNotConnected);
    InitializeSimulated();
    ASSERT_EQ(setting.get(dmm_.GetScan(), &value), 0);
    EXPECT_EQ(value, setting.fresh);
    ASSERT_EQ(setting.set(dmm_.GetScan(), setting.put), 0);
    ASSERT_EQ(setting.get(dmm_.GetScan(), &value), 0);
    EXPECT_EQ(value, setting.put);
    ASSERT_EQ(dmm_.Utility->Reset(), 0);
    ASSERT_EQ(setting.get(dmm_.GetScan(), &value), 0);
    EXPECT_EQ(value, setting.fresh);
}

INSTANTIATE_TEST_SUITE_P(EverySetting, ScanSettingTest, ::testing::ValuesIn(kScanSettings),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DmmTest, IsScanningBeforeInitializeWritesThroughNoNullPointer) {
    EXPECT_EQ(ThrownCode([&] { dmm_.GetScan().get_IsScanning(nullptr); }), codes::kNotConnected);
    bool scanning = true;
    EXPECT_EQ(ThrownCode([&] { dmm_.GetScan().get_IsScanning(&scanning); }), codes::kNotConnected);
    // The flag is cleared although the call throws, so a caller never keeps a stale true; the null
    // pointer above is skipped instead.
    EXPECT_FALSE(scanning);
}

TEST_F(DmmTest, SimulatedScanControllerKeepsItsSettings) {
    InitializeSimulated();
    ImpDmmScan& scan = dmm_.GetScan();
    // The empty entry between the semicolons is accepted and comes back verbatim.
    ASSERT_EQ(scan.put_List("MEAS;;MEAS"), 0);
    ASSERT_EQ(scan.Start(-1), 0);
    ASSERT_EQ(scan.Wait(100), 0);
    bool scanning = true;
    // A simulated scan is over by the time it is asked about, so start and wait succeed without
    // leaving it running.
    ASSERT_EQ(scan.get_IsScanning(&scanning), 0);
    EXPECT_FALSE(scanning);
    std::string list;
    ASSERT_EQ(scan.List.get(&scan, &list), 0);
    EXPECT_EQ(list, "MEAS;;MEAS");
}

}  // namespace

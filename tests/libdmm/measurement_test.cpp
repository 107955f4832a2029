// The measurement road: simple commands, the single and multipoint Read and Fetch forms, simulated
// readings, the FIFO count and the input connector.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "libquor/errors/inherent_codes.h"
#include "libquor/errors/library_codes.h"
#include "libquor/test_files.h"
#include "measurement_fixture.h"
#include "property_access.h"

namespace {

using emulator::Value;
using ::testing::Each;
using ::testing::ElementsAre;
using ::testing::Ge;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Le;

// Thrown when readings are missing at the end of the maximum time, and also when the module is not
// back in Idle after a Read. The literal does not fit a positive int32_t, so the cast makes it a
// negative, failing code.
constexpr int32_t kMaxTimeExceeded = static_cast<int32_t>(0x80020001);
constexpr int32_t kUnknownEnumerationValue = static_cast<int32_t>(0x80024005);
constexpr int32_t kNoLimit = -1;

// Opcode that reads a setting, taken from the driver's own table so that scripted answers match
// the requests it sends.
uint32_t Get(DmmSetting id) {
    return SettingRow(id).get;
}

// ---- Commands without values ------------------------------------------------------------------------------

struct CommandCase {
    // Also the suffix of the test's name, so it must be unique and hold only letters, digits or
    // underscores.
    const char* name;
    const CommandRow* row;
    std::function<int32_t(LibDmmMeasurement&)> call;
};

// GoogleTest finds this overload through the namespace and prints the case by name instead of
// dumping its bytes.
void PrintTo(const CommandCase& c, std::ostream* out) {
    *out << c.name;
}

const CommandCase kCommandCases[] = {
    {"Initiate", &kOpDmmInitiate, [](LibDmmMeasurement& m) { return m.Initiate(); }},
    {"Abort", &kOpDmmAbort, [](LibDmmMeasurement& m) { return m.Abort(); }},
    {"SendSoftwareTrigger", &kOpDmmSendSoftwareTrigger, [](LibDmmMeasurement& m) { return m.SendSoftwareTrigger(); }},
    {"ClearFIFO", &kOpDmmClearFifo, [](LibDmmMeasurement& m) { return m.ClearFIFO(); }},
};

class CommandTest : public DmmTest, public ::testing::WithParamInterface<CommandCase> {};

TEST_P(CommandTest, SendsItsEmptyRequestAndGivesTheModulesStatus) {
    const CommandCase& c = GetParam();
    // Runs before InitializeLive on purpose: without a connection the command must throw.
    EXPECT_EQ(ThrownCode([&] { c.call(*dmm_.Measurement); }), codes::kNotConnected);
    InitializeLive();
    chassis_.answer_once(kDmmChannel, c.row->opcode, {.status = kModuleWarns});
    EXPECT_EQ(c.call(*dmm_.Measurement), kModuleWarns);
    // The single answer is used up, so the emulator reports the opcode as not supported, and that
    // failing status is thrown.
    EXPECT_EQ(ThrownCode([&] { c.call(*dmm_.Measurement); }), emulator::kStatusNotSupported);
    const std::vector<emulator::Request> requests = RequestsFor(c.row->opcode);
    // One request for the warning and one for the unsupported reply; the call without a connection
    // added none.
    ASSERT_EQ(requests.size(), 2U);
    EXPECT_TRUE(requests[0].decoded);
    EXPECT_TRUE(requests[0].arguments.empty());
}

TEST_P(CommandTest, SucceedsWithoutTrafficWhileSimulating) {
    InitializeSimulated();
    EXPECT_EQ(GetParam().call(*dmm_.Measurement), 0);
}

INSTANTIATE_TEST_SUITE_P(Every, CommandTest, ::testing::ValuesIn(kCommandCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Simulated readings -----------------------------------------------------------------------------------

// The first values of the simulated generator, from its fixed start.
constexpr int32_t kFirstDraws[] = {16838, 5758, 10113};

// Each simulated reading takes the next draw and scales it as draw / 32767 * range. The range
// starts at 300, so the first draw gives 16838 / 32767 * 300, about 154.16; after the change to 10
// the second gives about 1.757. The comparisons are exact, so the expected values must be computed
// in the same order of operations as the driver's.
TEST_F(DmmTest, SimulatedReadingsScaleTheGeneratorToTheRange) {
    InitializeSimulated();
    double reading = -1.0;
    ASSERT_EQ(dmm_.Measurement->Fetch(kNoLimit, &reading), 0);
    EXPECT_EQ(reading, kFirstDraws[0] / 32767.0 * 300.0);
    ASSERT_EQ(dmm_.put_Range(10.0), 0);
    ASSERT_EQ(dmm_.Measurement->Read(kNoLimit, &reading), 0);
    EXPECT_EQ(reading, kFirstDraws[1] / 32767.0 * 10.0);

    ASSERT_EQ(MultiPoint(dmm_).put_Count(10000), 0);
    std::vector<double> readings;
    ASSERT_EQ(dmm_.Measurement->ReadMultiPoint(kNoLimit, readings), 0);
    ASSERT_EQ(readings.size(), 10000U);
    // The array continues the sequence where the single readings stopped, at the third draw.
    EXPECT_EQ(readings[0], kFirstDraws[2] / 32767.0 * 10.0);
    // Both bounds are inclusive: a draw of 0 gives 0 and a draw of 32767 gives the full range.
    EXPECT_THAT(readings, Each(Ge(0.0)));
    EXPECT_THAT(readings, Each(Le(10.0)));
}

TEST_F(DmmTest, SimulatedTimeStampsFollowTheSampleTiming) {
    InitializeSimulated();
    double reading = 0.0;
    double seconds = -1.0;
    double fraction = -1.0;
    ASSERT_EQ(dmm_.Measurement->FetchTimeStamped(kNoLimit, &reading, &seconds, &fraction), 0);
    EXPECT_EQ(seconds, 0.0);
    EXPECT_EQ(fraction, 0.0);
    // 2.75 is split into 2 whole seconds and the fraction 0.75.
    ASSERT_EQ(MultiPoint(dmm_).put_SampleDelay(2.75), 0);
    ASSERT_EQ(dmm_.Measurement->ReadTimeStamped(kNoLimit, &reading, &seconds, &fraction), 0);
    EXPECT_EQ(seconds, 2.0);
    EXPECT_EQ(fraction, 0.75);

    // 2 times 3 gives six readings, 0.5 seconds apart. With the delay of 0.25 set next, reading i
    // is stamped 0.25 + i * 0.5, running on across triggers: 0.25, 0.75, 1.25, 1.75, 2.25, 2.75.
    // Split up, these are the two lists expected below.
    ASSERT_EQ(MultiPoint(dmm_).Configure(2, 3, 10, 0.5), 0);
    ASSERT_EQ(MultiPoint(dmm_).put_SampleDelay(0.25), 0);
    ReadingArrays out;
    ASSERT_EQ(dmm_.Measurement->ReadMultiPointTimeStamped(kNoLimit, out.readings, out.seconds, out.fractions), 0);
    EXPECT_EQ(out.readings.size(), 6U);
    EXPECT_THAT(out.seconds, ElementsAre(0, 0, 1, 1, 2, 2));
    EXPECT_THAT(out.fractions, ElementsAre(0.25, 0.75, 0.25, 0.75, 0.25, 0.75));

    // Far beyond what a 32-bit second count holds.
    ASSERT_EQ(MultiPoint(dmm_).put_SampleDelay(1e12), 0);
    ASSERT_EQ(dmm_.Measurement->FetchTimeStamped(kNoLimit, &reading, &seconds, &fraction), 0);
    // A double holds 1e12 exactly, so the comparison needs no tolerance.
    EXPECT_EQ(seconds, 1e12);
    EXPECT_EQ(fraction, 0.0);
}

TEST_F(DmmTest, SimulatedFifoIsEmpty) {
    InitializeSimulated();
    // The arrays start filled, so finding them empty shows that the fetch cleared them.
    ReadingArrays out{{1.0}, {1.0}, {1.0}};
    ASSERT_EQ(dmm_.Measurement->FetchMultiPoint(kNoLimit, out.readings), 0);
    EXPECT_THAT(out.readings, IsEmpty());
    // The first fetch emptied this array; it is filled again to test the time-stamped form.
    out.readings = {1.0};
    ASSERT_EQ(dmm_.Measurement->FetchMultiPointTimeStamped(kNoLimit, out.readings, out.seconds, out.fractions), 0);
    EXPECT_THAT(out.readings, IsEmpty());
    EXPECT_THAT(out.seconds, IsEmpty());
    EXPECT_THAT(out.fractions, IsEmpty());
    int32_t count = -1;
    ASSERT_EQ(dmm_.Measurement->get_FIFOCount(&count), 0);
    EXPECT_EQ(count, 0);
}

// ---- Read -------------------------------------------------------------------------------------------------

TEST_F(MeasurementTest, ReadStartsTheMeasurementAndFetchesOneReading) {
    // One reading more than needed, to show that Read asks for a single one and does not drain the
    // FIFO.
    Waiting(2);
    double reading = 0.0;
    ASSERT_EQ(dmm_.Measurement->Read(kNoLimit, &reading), 0);
    EXPECT_EQ(reading, 0.5);
    // The state is asked last, after the reading has been fetched, which is why a module not in
    // Idle still delivers its reading.
    EXPECT_THAT(Opcodes(), ElementsAre(kOpDmmInitiate.opcode, kOpDmmFetchReadings.opcode, Get(DmmSetting::kState)));
    EXPECT_THAT(BatchCounts(), ElementsAre(1));
}

TEST_F(MeasurementTest, ReadOfAModuleNotBackInIdleFailsWithTheReadingDelivered) {
    // The three reads below take 0.5, 1.5 and 2.5 in turn, and 3.5 stays in the FIFO. Each throws,
    // yet none loses its reading.
    Waiting(4);
    // Replaces the Idle answer from SetUp; the test needs a state other than kStateIdle.
    chassis_.answer(kDmmChannel, Get(DmmSetting::kState), {.values = {Value::int32(1002)}});
    double reading = 0.0;
    EXPECT_EQ(ThrownCode([&] { dmm_.Measurement->Read(kNoLimit, &reading); }), kMaxTimeExceeded);
    EXPECT_EQ(reading, 0.5);
    double seconds = 0.0;
    double fraction = 0.0;
    EXPECT_EQ(ThrownCode([&] { dmm_.Measurement->ReadTimeStamped(kNoLimit, &reading, &seconds, &fraction); }),
              kMaxTimeExceeded);
    EXPECT_EQ(reading, 1.5);
    EXPECT_EQ(seconds, 0.0);
    // The emulated FIFO stamps its readings a millisecond apart from zero, so the second one
    // carries 0.001.
    EXPECT_EQ(fraction, 0.001);
    // The counts were answered with zeros for the read-back, and zero triggers would make the
    // multipoint Read ask for no readings. One trigger with one sample asks for exactly one.
    chassis_.answer(kDmmChannel, Get(DmmSetting::kMultiPointCount), {.values = {Value::int32(1)}});
    chassis_.answer(kDmmChannel, Get(DmmSetting::kSampleCount), {.values = {Value::int32(1)}});
    std::vector<double> readings;
    EXPECT_EQ(ThrownCode([&] { dmm_.Measurement->ReadMultiPoint(kNoLimit, readings); }), kMaxTimeExceeded);
    EXPECT_THAT(readings, ElementsAre(2.5));
}

// No measurement started: the caller's readings, from an earlier read, are still theirs.
TEST_F(MeasurementTest, ARefusedInitiateFetchesNothingAndLeavesTheArraysAlone) {
    // A reading is ready, so a fetch made in spite of the refusal would change the outputs and
    // show up in the batch counts.
    Waiting(1);
    chassis_.answer(kDmmChannel, kOpDmmInitiate.opcode, {.status = kModuleRefuses});
    double reading = -1.0;
    ReadingArrays out{{1.0}, {2.0}, {0.5}};
    EXPECT_EQ(ThrownCode([&] { dmm_.Measurement->Read(kNoLimit, &reading); }), kModuleRefuses);
    EXPECT_EQ(ThrownCode([&] { dmm_.Measurement->ReadMultiPoint(kNoLimit, out.readings); }), kModuleRefuses);
    EXPECT_EQ(ThrownCode([&] {
                  dmm_.Measurement->ReadMultiPointTimeStamped(kNoLimit, out.readings, out.seconds, out.fractions);
              }),
              kModuleRefuses);
    EXPECT_EQ(reading, -1.0);
    EXPECT_THAT(out.readings, ElementsAre(1.0));
    EXPECT_THAT(out.seconds, ElementsAre(2.0));
    EXPECT_THAT(out.fractions, ElementsAre(0.5));
    EXPECT_THAT(BatchCounts(), IsEmpty());
}

TEST_F(MeasurementTest, NullOutputsAreRefusedBeforeAnythingIsSent) {
    // A valid address for the other outputs, so that the null one alone causes each refusal.
    double value = 0.0;
    EXPECT_EQ(ThrownCode([&] { dmm_.Measurement->Fetch(kNoLimit, nullptr); }), codes::kNullPointerArgument);
    EXPECT_EQ(ThrownCode([&] { dmm_.Measurement->Read(kNoLimit, nullptr); }), codes::kNullPointerArgument);
    EXPECT_EQ(ThrownCode([&] { dmm_.Measurement->FetchTimeStamped(kNoLimit, &value, nullptr, &value); }),
              codes::kNullPointerArgument);
    EXPECT_EQ(ThrownCode([&] { dmm_.Measurement->ReadTimeStamped(kNoLimit, &value, &value, nullptr); }),
              codes::kNullPointerArgument);
    EXPECT_EQ(ThrownCode([&] { dmm_.Measurement->get_FIFOCount(nullptr); }), codes::kNullPointerArgument);
    EXPECT_EQ(ThrownCode([&] { dmm_.Measurement->get_Input(nullptr); }), codes::kNullPointerArgument);
    // SetUp cleared the requests of the initialization, so an empty list also shows that no Read
    // started a measurement before checking its outputs.
    EXPECT_TRUE(chassis_.requests().empty());
}

// Built on DmmTest because SetUp of MeasurementTest would already connect.
TEST_F(DmmTest, ReadingOperationsNeedTheConnection) {
    double value = -1.0;
    std::vector<double> readings{1.0};
    EXPECT_EQ(ThrownCode([&] { dmm_.Measurement->Fetch(kNoLimit, &value); }), codes::kNotConnected);
    EXPECT_EQ(ThrownCode([&] { dmm_.Measurement->ReadTimeStamped(kNoLimit, &value, &value, &value); }),
              codes::kNotConnected);
    EXPECT_EQ(ThrownCode([&] { dmm_.Measurement->ReadMultiPoint(kNoLimit, readings); }), codes::kNotConnected);
    // Even this check of a plain value asks for the connection first.
    EXPECT_EQ(ThrownCode([&] { dmm_.Measurement->IsOverRange(std::nan("")); }), codes::kNotConnected);
    EXPECT_EQ(value, -1.0);
    EXPECT_THAT(readings, ElementsAre(1.0));
}

// ---- Multipoint Read counts -------------------------------------------------------------------------------

struct MultiPointCase {
    const char* name;
    // Both counts are given as the module's answers, so they may lie outside the range a caller
    // could set.
    int32_t triggers;
    int32_t samples;
    int32_t asked;  // readings the Read asks for
};

void PrintTo(const MultiPointCase& c, std::ostream* out) {
    *out << c.name;
}

// A trigger count that is negative or above 10000 is taken as 10000, and so is a sample count
// above 10000; then the two are multiplied. Thus -5 * 1 asks for 10000 and 2 * 10001 asks for 2 *
// 10000 = 20000, while zero triggers stay zero.
const MultiPointCase kMultiPointCounts[] = {
    {"NoTriggers", 0, 5, 0},
    {"TriggersTimesSamples", 3, 4, 12},
    {"TooManyTriggers", 20000, 1, 10000},
    {"NegativeTriggers", -5, 1, 10000},
    {"TooManySamples", 2, 10001, 20000},
};

class MultiPointReadTest : public MeasurementTest, public ::testing::WithParamInterface<MultiPointCase> {};

TEST_P(MultiPointReadTest, AsksForTriggerCountTimesSampleCount) {
    const MultiPointCase& c = GetParam();
    chassis_.answer(kDmmChannel, Get(DmmSetting::kMultiPointCount), {.values = {Value::int32(c.triggers)}});
    chassis_.answer(kDmmChannel, Get(DmmSetting::kSampleCount), {.values = {Value::int32(c.samples)}});
    std::vector<double> readings;
    // The FIFO is empty: the one batch tells how many readings the Read asked for.
    EXPECT_EQ(ThrownCode([&] { dmm_.Measurement->ReadMultiPoint(0, readings); }), kMaxTimeExceeded);
    // With a maximum time of 0 the Read does not try again after the first batch. NoTriggers sends
    // one batch too, for 0 readings, and ends in the same error.
    ASSERT_EQ(BatchCounts().size(), 1U);
    // One batch carries at most kMaxBatch readings: 12 appears as it is, while 10000 and 20000
    // appear as a full first batch.
    EXPECT_EQ(BatchCounts()[0], std::min(c.asked, DmmFifo::kMaxBatch));
}

INSTANTIATE_TEST_SUITE_P(Cases, MultiPointReadTest, ::testing::ValuesIn(kMultiPointCounts),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MeasurementTest, MultipointReadCollectsEveryReadingWithItsTimeStamp) {
    chassis_.answer(kDmmChannel, Get(DmmSetting::kMultiPointCount), {.values = {Value::int32(3)}});
    chassis_.answer(kDmmChannel, Get(DmmSetting::kSampleCount), {.values = {Value::int32(1500)}});
    // 3 * 1500 = 4500 readings, more than two full batches hold. They are fetched as 2000 + 2000 +
    // 500 and must be joined in order.
    const std::vector<double> waiting = Waiting(4500);
    ReadingArrays out;
    ASSERT_EQ(dmm_.Measurement->ReadMultiPointTimeStamped(kNoLimit, out.readings, out.seconds, out.fractions), 0);
    EXPECT_THAT(BatchCounts(), ElementsAre(2000, 2000, 500));
    EXPECT_EQ(out.readings, waiting);
    EXPECT_EQ(out.seconds.size(), 4500U);
    // The last reading has index 4499 and is stamped 4.499 seconds, so its whole seconds are 4.
    EXPECT_EQ(out.seconds.back(), 4.0);
}

// ---- FIFO count and input ---------------------------------------------------------------------------------

TEST_F(MeasurementTest, FifoCountIsWrittenWheneverTheExchangeWasTried) {
    Waiting(7);
    int32_t count = 0;
    ASSERT_EQ(dmm_.Measurement->get_FIFOCount(&count), 0);
    EXPECT_EQ(count, 7);
    // The reply carries a failing status and a value at once; the 3 must reach the caller although
    // the status is then thrown.
    chassis_.answer(kDmmChannel, Get(DmmSetting::kFifoCount), {.status = kModuleRefuses, .values = {Value::int32(3)}});
    EXPECT_EQ(ThrownCode([&] { dmm_.Measurement->get_FIFOCount(&count); }), kModuleRefuses);
    EXPECT_EQ(count, 3);
}

TEST_F(DmmTest, InputOutsideItsEnumerationIsRefusedAndNotCached) {
    InitializeLive();
    // 1001 is a valid input, so it is handed out and cached.
    chassis_.answer_once(kDmmChannel, Get(DmmSetting::kInput), {.values = {Value::int32(1001)}});
    int32_t input = 0;
    ASSERT_EQ(dmm_.Measurement->get_Input(&input), 0);
    EXPECT_EQ(input, 1001);
    // 1002 is no member of the enumeration. That error takes precedence over the warning in the
    // same reply, and the caller's variable keeps 1001.
    chassis_.answer_once(kDmmChannel, Get(DmmSetting::kInput),
                         {.status = kModuleWarns, .values = {Value::int32(1002)}});
    EXPECT_EQ(ThrownCode([&] { dmm_.Measurement->get_Input(&input); }), kUnknownEnumerationValue);
    EXPECT_EQ(input, 1001);
    // Nothing decoded: the cache stands for the module's answer.
    chassis_.answer_once(kDmmChannel, Get(DmmSetting::kInput), {.bare = true});
    // Cleared so that the 1001 below must come from the cache. It also shows that the refused 1002
    // did not replace the cached value.
    input = 0;
    ASSERT_EQ(dmm_.Measurement->get_Input(&input), 0);
    EXPECT_EQ(input, 1001);
}

// ---- Trace --------------------------------------------------------------------------------------------------

TEST_F(DmmTest, ATimeStampedReadTracesItsFetchAndTheCallsItMakes) {
    InitializeSimulated();
    TempFolder folder;
    const std::string log = folder.File("measurement.log");
    ASSERT_EQ(dmm_.Platform->OpenLogFile(log, "w"), 0);
    double value = 0.0;
    // One variable serves all three outputs because only the trace matters here. The 250 is passed
    // on to the inner fetch and must appear in the trace twice.
    ASSERT_EQ(dmm_.Measurement->ReadTimeStamped(250, &value, &value, &value), 0);
    // The log is closed before it is read, so that no lines are still buffered.
    ASSERT_EQ(dmm_.Platform->CloseLogFile(), 0);

    const std::string text = ReadFile(log);
    size_t at = 0;
    for (const char* line :
         {"ImpDmmMeasurement::ReadTimeStamped", "MaxTimeMilliseconds = 250", "ImpDmmMeasurement::Initiate",
          "ImpDmmMeasurement::FetchTimeStamped", "MaxTimeMilliseconds = 250", "ImpDmmMultiPoint::get_SampleInterval",
          "ImpDmmMultiPoint::get_SampleDelay", "ImpDmmPlatform::get_State"}) {
        // Each search starts at the previous hit, so the lines must appear in this order. The
        // second MaxTimeMilliseconds is therefore found after the entry of FetchTimeStamped, and
        // the state query comes last.
        const size_t found = text.find(line, at);
        ASSERT_NE(found, std::string::npos) << line << " after " << at << " in\n" << text;
        at = found;
    }
}

}  // namespace

// Sessions on the driver's own class through the C functions alone, as a C program uses them: simulated, and
// against an emulated chassis whose DMM sits in slot 3 and keeps a reading FIFO; last, threads cancelled while
// their calls wait.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "driver/errors/error_slot_test.h"
#include "emulator/dmm_commands.h"
#include "emulator/held_reply.h"
#include "emulator/module_emulator.h"
#include "emulator/reading_fifo.h"
#include "emulator/steady_input.h"
#include "emulator/system_commands.h"
#include "ivic/QUORDmm.h"
#include "ivic/status_mapping.h"
#include "libquor/libdmm/imp_dmm_measurement.h"
#include "libquor/session/module_type.h"
#include "platform/ivisession/testing.h"
#include "resource_name.h"
#include "session_error.h"
#include "support/cancellable_thread.h"
#include "support/temp_folder.h"
#include "support/wait_until.h"
#include "support/watchdog.h"

namespace {

using emulator::Reply;
using emulator::Request;
using emulator::Value;
using ivi_session_testing::LockWaiters;
using ::testing::AllOf;
using ::testing::Each;
using ::testing::ElementsAre;
using ::testing::Ge;
using ::testing::Le;

constexpr const char* kResource = "TCPIP0::127.0.0.1::INSTR";
constexpr ViReal64 kRange = 10.0;
constexpr ViInt32 kMaxTime = 2000;
constexpr ViReal64 kUnset = -7.0;

class EndToEndTest : public ErrorSlotTest {
protected:
    void TearDown() override {
        if (vi_ != VI_NULL) {
            EXPECT_EQ(QUORDmm_close(vi_), VI_SUCCESS);
        }
        ErrorSlotTest::TearDown();
    }

    void Open(const std::string& resource, const char* options) {
        ASSERT_EQ(QUORDmm_InitWithOptions(ResourceName(resource.c_str()), VI_FALSE, VI_FALSE, options, &vi_),
                  VI_SUCCESS)
            << TakeSessionError(VI_NULL);
    }

    // DC volts on the 10 V range, `points` readings a multipoint read.
    void ConfigureDcVolts(ViInt32 points) {
        ASSERT_EQ(QUORDmm_ConfigureMeasurement(vi_, QUORDmmFunctionDCVolts, kRange, 0.001), VI_SUCCESS);
        ASSERT_EQ(QUORDmm_ConfigureTrigger(vi_, QUORDmmTriggerSourceImmediate, 0.0), VI_SUCCESS);
        ASSERT_EQ(QUORDmm_ConfigureMultiPoint(vi_, 1, points, QUORDmmSampleTriggerImmediate, 0.0), VI_SUCCESS);
    }

    ViSession vi_ = VI_NULL;
};

// An empty resource name names no chassis: the name is refused, not the slot list that would have been read next.
TEST_F(EndToEndTest, AnEmptyResourceIsUnknownBeforeAnySlot) {
    ViSession vi = 1;
    EXPECT_EQ(
        QUORDmm_InitWithOptions(ResourceName(""), VI_FALSE, VI_FALSE, "Simulate=False,DriverSetup=Slots=(3)", &vi),
        IVI_ERROR_RESOURCE_UNKNOWN);
    EXPECT_EQ(vi, VI_NULL);
    EXPECT_EQ(TakeSessionError(VI_NULL), (SessionError{IVI_ERROR_RESOURCE_UNKNOWN, "QUORDmm: Unknown resource."}));
}

// Without a slot list the driver asks the chassis for its DMMs; two of them give no one DMM to open.
TEST_F(EndToEndTest, AChassisWithTwoDmmsNeedsItsSlotNamed) {
    emulator::ModuleEmulator chassis{emulator::kDmmCommandRows};
    const auto moduleType = [](int32_t type) { return Reply{.values = {Value::int32(type)}}; };
    chassis.answer(0, kOpGetModuleType.opcode, moduleType(kModuleTypeInstrument));
    for (const uint8_t slot : {1, 2}) {
        chassis.answer(slot, kOpGetModuleType.opcode, moduleType(kModuleTypeDmm));
        chassis.answer(slot, kOpSlotOpen.opcode, {});
    }
    chassis.answer(3, kOpGetModuleType.opcode, moduleType(kModuleTypeEndOfSlots));
    const std::string resource = "TCPIP0::" + chassis.host() + "::INSTR";
    ViSession vi = 1;
    EXPECT_EQ(QUORDmm_InitWithOptions(ResourceName(resource.c_str()), VI_FALSE, VI_FALSE, "Simulate=False", &vi),
              IVI_ERROR_BAD_OPTION_VALUE);
    EXPECT_EQ(TakeSessionError(VI_NULL),
              (SessionError{IVI_ERROR_BAD_OPTION_VALUE, "QUORDmm: The '' value in the option string is unknown."}));
    EXPECT_EQ(vi, VI_NULL);
}

// ---- Simulated --------------------------------------------------------------------------------------------

class SimulatedTest : public EndToEndTest {
protected:
    void SetUp() override {
        EndToEndTest::SetUp();
        Open(kResource, "Simulate=True");
    }
};

TEST_F(SimulatedTest, ConfiguresAndMeasuresThroughTheClassFunctions) {
    ConfigureDcVolts(5);
    ViReal64 reading = kUnset;
    EXPECT_EQ(QUORDmm_Read(vi_, kMaxTime, &reading), VI_SUCCESS);
    EXPECT_THAT(reading, AllOf(Ge(0.0), Le(kRange)));
    // Arrays smaller and larger than the five readings.
    for (const ViInt32 size : {3, 10}) {
        std::vector<ViReal64> readings(10, kUnset);
        ViInt32 count = -1;
        EXPECT_EQ(QUORDmm_ReadMultiPoint(vi_, kMaxTime, size, readings.data(), &count), VI_SUCCESS);
        ASSERT_EQ(count, std::min(size, 5));
        EXPECT_THAT(std::vector<ViReal64>(readings.begin(), readings.begin() + count),
                    Each(AllOf(Ge(0.0), Le(kRange))));
        EXPECT_THAT(std::vector<ViReal64>(readings.begin() + count, readings.end()), Each(kUnset));
    }
    ViBoolean overRange = 7;
    EXPECT_EQ(QUORDmm_IsOverRange(vi_, reading, &overRange), VI_SUCCESS);
    EXPECT_EQ(overRange, VI_FALSE);
    EXPECT_EQ(QUORDmm_IsOverRange(vi_, std::nan(""), &overRange), VI_SUCCESS);
    EXPECT_EQ(overRange, VI_TRUE);
    EXPECT_EQ(QUORDmm_Initiate(vi_), VI_SUCCESS);
    EXPECT_EQ(QUORDmm_Abort(vi_), VI_SUCCESS);
}

// A function the class does not know is refused by the class interface with its own message.
TEST_F(SimulatedTest, AClassValueOutsideTheClassIsRefusedByTheDriver) {
    EXPECT_EQ(QUORDmm_ConfigureMeasurement(vi_, 6, kRange, 0.001), IVI_ERROR_INVALID_VALUE);
    EXPECT_EQ(TakeSessionError(vi_),
              (SessionError{IVI_ERROR_INVALID_VALUE,
                            "QUORDmm: Invalid value '6' for method 'Configure', parameter 'function'."}));
}

TEST_F(SimulatedTest, TimeStampedReadingsFollowTheSampleInterval) {
    ConfigureDcVolts(1);
    ASSERT_EQ(QUORDmm_ConfigureMultipointEx(vi_, 1, 4, QUORDmmSampleTriggerImmediate, 0.25), VI_SUCCESS);
    std::vector<ViReal64> readings(5, kUnset);
    std::vector<ViReal64> seconds(5, kUnset);
    std::vector<ViReal64> fractions(5, kUnset);
    ViInt32 counts[3] = {-1, -1, -1};
    EXPECT_EQ(QUORDmm_MeasurementReadMutliPointTimeStamped(vi_, kMaxTime, 2, readings.data(), &counts[0], 5,
                                                           seconds.data(), &counts[1], 5, fractions.data(), &counts[2]),
              VI_SUCCESS);
    EXPECT_THAT(counts, ElementsAre(2, 4, 4));
    EXPECT_THAT(readings, ElementsAre(AllOf(Ge(0.0), Le(kRange)), AllOf(Ge(0.0), Le(kRange)), kUnset, kUnset, kUnset));
    EXPECT_THAT(seconds, ElementsAre(0.0, 0.0, 0.0, 0.0, kUnset));
    EXPECT_THAT(fractions, ElementsAre(0.0, 0.25, 0.5, 0.75, kUnset));

    ViReal64 reading = kUnset;
    ViReal64 second = kUnset;
    ViReal64 fraction = kUnset;
    EXPECT_EQ(QUORDmm_MeasurementReadTimeStamped(vi_, kMaxTime, &reading, &second, &fraction), VI_SUCCESS);
    EXPECT_THAT(reading, AllOf(Ge(0.0), Le(kRange)));
    EXPECT_EQ(second, 0.0);
    EXPECT_EQ(fraction, 0.0);
}

TEST_F(SimulatedTest, TheInherentFunctions) {
    ViChar driverRevision[256] = "";
    ViChar instrumentRevision[256] = "";
    EXPECT_EQ(QUORDmm_revision_query(vi_, driverRevision, instrumentRevision), VI_SUCCESS);
    EXPECT_STRNE(driverRevision, "");
    EXPECT_STRNE(instrumentRevision, "");
    ViInt16 result = -1;
    ViChar message[256] = "";
    EXPECT_GE(QUORDmm_self_test(vi_, &result, message), VI_SUCCESS);
    ViInt32 code = -1;
    EXPECT_EQ(QUORDmm_error_query(vi_, &code, message), VI_SUCCESS);
    EXPECT_EQ(code, 0);
    // No coercion records and no interchange warnings are kept: the empty text, size 1.
    EXPECT_EQ(QUORDmm_GetNextCoercionRecord(vi_, 0, nullptr), 1);
    ViChar text[10] = "unset";
    EXPECT_EQ(QUORDmm_GetNextInterchangeWarning(vi_, 10, text), VI_SUCCESS);
    EXPECT_STREQ(text, "");
    for (const auto function :
         {QUORDmm_reset, QUORDmm_ResetWithDefaults, QUORDmm_Disable, QUORDmm_InvalidateAllAttributes,
          QUORDmm_ClearInterchangeWarnings, QUORDmm_ResetInterchangeCheck}) {
        EXPECT_EQ(function(vi_), VI_SUCCESS);
    }
}

TEST_F(SimulatedTest, TheClassExtensions) {
    EXPECT_EQ(QUORDmm_ConfigureTransducerType(vi_, QUORDmmTransducerType3WireRtd), static_cast<ViStatus>(0x80047010u));
    EXPECT_EQ(QUORDmm_ConfigureTransducerType(vi_, QUORDmmTransducerType4WireRtd), VI_SUCCESS);
    EXPECT_EQ(QUORDmm_ConfigureAutoZeroMode(vi_, QUORDmmAutoZeroOnce), VI_SUCCESS);
    EXPECT_EQ(QUORDmm_ConfigureMeasCompleteDest(vi_, QUORDmmMeasCompleteDestExternal), VI_SUCCESS);
    EXPECT_EQ(QUORDmm_ConfigureTriggerSlope(vi_, QUORDmmTriggerSlopeNegative), VI_SUCCESS);
    ViReal64 time = kUnset;
    ViInt32 units = -1;
    EXPECT_EQ(QUORDmm_GetApertureTimeInfo(vi_, &time, &units), VI_SUCCESS);
    EXPECT_NE(time, kUnset);
    EXPECT_THAT(units, AllOf(Ge(0), Le(1)));
    ViReal64 range = kUnset;
    EXPECT_EQ(QUORDmm_GetAutoRangeValue(vi_, &range), VI_SUCCESS);
    EXPECT_NE(range, kUnset);
    // The object face tests the pointer the function hands it.
    EXPECT_EQ(QUORDmm_GetAutoRangeValue(vi_, nullptr), IVI_ERROR_NULL_POINTER);
    EXPECT_EQ(TakeSessionError(vi_),
              (SessionError{IVI_ERROR_NULL_POINTER,
                            "QUORDmm: Null pointer passed for method 'get_ActualRange', parameter 'val'."}));
}

// In simulation the dates are the driver's own: what was written is read back.
TEST_F(SimulatedTest, CalibrationDatesAreReadBackAsWritten) {
    EXPECT_EQ(QUORDmm_WriteDate(vi_, 24, 12, 2024), VI_SUCCESS);
    EXPECT_EQ(QUORDmm_WriteDueDate(vi_, 1, 6, 2026), VI_SUCCESS);
    ViInt32 date[3] = {0, 0, 0};
    EXPECT_EQ(QUORDmm_ReadDate(vi_, &date[0], &date[1], &date[2]), VI_SUCCESS);
    EXPECT_THAT(date, ElementsAre(24, 12, 2024));
    EXPECT_EQ(QUORDmm_ReadDueDate(vi_, &date[0], &date[1], &date[2]), VI_SUCCESS);
    EXPECT_THAT(date, ElementsAre(1, 6, 2026));
}

TEST_F(SimulatedTest, TheLogFileRecordsTheCallsBetweenOpenAndClose) {
    const TempFolder folder;
    const std::string log = folder / "run.log";
    ASSERT_EQ(QUORDmm_PlatformOpenLogFile(vi_, log.c_str(), "w"), VI_SUCCESS);
    ViReal64 reading = kUnset;
    EXPECT_EQ(QUORDmm_Read(vi_, kMaxTime, &reading), VI_SUCCESS);
    EXPECT_EQ(QUORDmm_PlatformCloseLogFile(vi_), VI_SUCCESS);
    const std::string text = ReadWholeFile(log);
    EXPECT_NE(text.find("Function call:  "), std::string::npos) << text;
    EXPECT_EQ(QUORDmm_Read(vi_, kMaxTime, &reading), VI_SUCCESS);
    EXPECT_EQ(ReadWholeFile(log), text) << "nothing written after the close";
}

// ---- Against the emulated chassis ------------------------------------------------------------------------

constexpr uint8_t kSlot = 3;
constexpr int32_t kStateIdle = 1000;

uint32_t Get(DmmSetting setting) {
    return SettingRow(setting).get;
}

// The DMM opens, reads its settings back as zeros, takes every setting, starts measurements and reports itself
// idle; its FIFO hands out what a test pushed.
class LiveTest : public EndToEndTest {
protected:
    void SetUp() override {
        EndToEndTest::SetUp();
        chassis_.answer(kSlot, kOpSlotOpen.opcode, {});
        for (const SettingCommands& row : kDmmSettings) {
            chassis_.answer(kSlot, row.get, emulator::full_reply(row.reply, 0));
            if (row.set != SettingCommands::kNoSetter) chassis_.answer(kSlot, row.set, {});
        }
        chassis_.answer(kSlot, Get(DmmSetting::kInput), {.values = {Value::int32(ImpDmmMeasurement::kInputInternal)}});
        chassis_.answer(kSlot, kOpGetSlotIdentity.opcode,
                        {.values = {Value::text("KZ7700 slot 3"), Value::text("kz7700-dmm")}});
        chassis_.answer(0, kOpGetFirmwareRevision.opcode, {.values = {Value::text("fw 1.2")}});
        chassis_.answer(kSlot, kOpDmmInitiate.opcode, {});
        chassis_.answer(kSlot, Get(DmmSetting::kState), {.values = {Value::int32(kStateIdle)}});
        fifo_.serve(chassis_, kSlot);
        Open("TCPIP0::" + chassis_.host() + "::INSTR", "Simulate=False,QueryInstrStatus=False,DriverSetup=Slots=(3)");
        chassis_.clear_requests();
    }

    // `count` readings 0.5, 1.5, 2.5, ... wait in the FIFO.
    void Waiting(int count) {
        std::vector<double> readings;
        for (int i = 0; i < count; ++i) readings.push_back(i + 0.5);
        fifo_.push(readings);
    }
    void PointsPerRead(int32_t points) {
        chassis_.answer(kSlot, Get(DmmSetting::kMultiPointCount), {.values = {Value::int32(1)}});
        chassis_.answer(kSlot, Get(DmmSetting::kSampleCount), {.values = {Value::int32(points)}});
    }
    std::vector<Request> RequestsFor(uint32_t opcode) const {
        std::vector<Request> found;
        for (const Request& request : chassis_.requests()) {
            if (request.opcode == opcode) found.push_back(request);
        }
        return found;
    }

    emulator::ModuleEmulator chassis_{emulator::kDmmCommandRows};
    emulator::ReadingFifo fifo_;
};

TEST_F(LiveTest, MultipointReadingsComeFromTheFifoIntoArraysOfAnySize) {
    ConfigureDcVolts(5);
    PointsPerRead(5);
    Waiting(10);
    std::vector<ViReal64> readings(10, kUnset);
    ViInt32 count = -1;
    // The five readings of a read are taken; the three that fit are copied.
    EXPECT_EQ(QUORDmm_ReadMultiPoint(vi_, kMaxTime, 3, readings.data(), &count), VI_SUCCESS);
    EXPECT_EQ(count, 3);
    EXPECT_THAT(readings, ElementsAre(0.5, 1.5, 2.5, kUnset, kUnset, kUnset, kUnset, kUnset, kUnset, kUnset));
    EXPECT_EQ(QUORDmm_ReadMultiPoint(vi_, kMaxTime, 10, readings.data(), &count), VI_SUCCESS);
    EXPECT_EQ(count, 5);
    EXPECT_THAT(readings, ElementsAre(5.5, 6.5, 7.5, 8.5, 9.5, kUnset, kUnset, kUnset, kUnset, kUnset));
    EXPECT_EQ(RequestsFor(kOpDmmInitiate.opcode).size(), 2U);
}

TEST_F(LiveTest, AnUnusableArrayTakesNoReadingFromTheModule) {
    PointsPerRead(5);
    Waiting(5);
    ViReal64 readings[5];
    ViInt32 count = -1;
    EXPECT_EQ(QUORDmm_ReadMultiPoint(vi_, kMaxTime, 5, nullptr, &count), kUnmappedStatus);
    EXPECT_EQ(QUORDmm_FetchMultiPoint(vi_, kMaxTime, -1, readings, &count), IVI_ERROR_INVALID_VALUE);
    EXPECT_EQ(QUORDmm_MeasurementFetchMultiPointTimeStamped(vi_, kMaxTime, 5, readings, &count, 5, nullptr, &count, 5,
                                                            readings, &count),
              kUnmappedStatus);
    EXPECT_TRUE(chassis_.requests().empty());
    EXPECT_EQ(count, -1);
    // The readings are still there for a usable array.
    EXPECT_EQ(QUORDmm_FetchMultiPoint(vi_, kMaxTime, 5, readings, &count), VI_SUCCESS);
    EXPECT_EQ(count, 5);
}

// Reading i of the FIFO is stamped i milliseconds.
TEST_F(LiveTest, TimeStampedReadingsAndFetches) {
    Waiting(6);
    ViReal64 reading = kUnset;
    ViReal64 second = kUnset;
    ViReal64 fraction = kUnset;
    EXPECT_EQ(QUORDmm_MeasurementReadTimeStamped(vi_, kMaxTime, &reading, &second, &fraction), VI_SUCCESS);
    EXPECT_EQ(reading, 0.5);
    EXPECT_EQ(QUORDmm_MeasurementFetchTimeStamped(vi_, kMaxTime, &reading, &second, &fraction), VI_SUCCESS);
    EXPECT_EQ(reading, 1.5);
    EXPECT_EQ(second, 0.0);
    EXPECT_DOUBLE_EQ(fraction, 0.001);

    std::vector<ViReal64> readings(5, kUnset);
    std::vector<ViReal64> seconds(5, kUnset);
    std::vector<ViReal64> fractions(5, kUnset);
    ViInt32 counts[3] = {-1, -1, -1};
    EXPECT_EQ(
        QUORDmm_MeasurementFetchMultiPointTimeStamped(vi_, kMaxTime, 2, readings.data(), &counts[0], 5, seconds.data(),
                                                      &counts[1], 5, fractions.data(), &counts[2]),
        VI_SUCCESS);
    EXPECT_THAT(counts, ElementsAre(2, 4, 4));
    EXPECT_THAT(readings, ElementsAre(2.5, 3.5, kUnset, kUnset, kUnset));
    EXPECT_THAT(seconds, ElementsAre(0.0, 0.0, 0.0, 0.0, kUnset));
    EXPECT_THAT(fractions, ElementsAre(::testing::DoubleEq(0.002), ::testing::DoubleEq(0.003),
                                       ::testing::DoubleEq(0.004), ::testing::DoubleEq(0.005), kUnset));
}

TEST_F(LiveTest, NamedConfigurationsOnTheModule) {
    chassis_.answer(kSlot, kOpDmmGetConfigurationDirectory.opcode,
                    {.values = {Value::int32(1), Value::text("Bench"), Value::int32s(std::vector<int32_t>{7})}});
    chassis_.answer(kSlot, kOpDmmGetConfigurationText.opcode,
                    {.values = {Value::text(R"({"Bench": {"Function": "DC Volts", "Transducer Type": "2W RTD"}})")}});
    for (const CommandRow& row :
         {kOpDmmSaveConfiguration, kOpDmmLoadConfiguration, kOpDmmDeleteConfiguration, kOpDmmDeleteAllConfigurations}) {
        chassis_.answer(kSlot, row.opcode, {});
    }
    ViBoolean exists = 7;
    EXPECT_EQ(QUORDmm_ConfigurationExists(vi_, "Bench", &exists), VI_SUCCESS);
    EXPECT_EQ(exists, VI_TRUE);
    EXPECT_EQ(QUORDmm_ConfigurationExists(vi_, "Probe", &exists), VI_SUCCESS);
    EXPECT_EQ(exists, VI_FALSE);
    ViInt32 function = -1;
    EXPECT_EQ(QUORDmm_ConfigurationGetFunction(vi_, "Bench", &function), VI_SUCCESS);
    EXPECT_EQ(function, QUORDmmFunctionDCVolts);
    EXPECT_EQ(QUORDmm_ConfigurationSave(vi_, "Probe"), VI_SUCCESS);
    EXPECT_EQ(QUORDmm_ConfigurationLoad(vi_, "Bench"), VI_SUCCESS);
    EXPECT_EQ(QUORDmm_ConfigurationDelete(vi_, "Bench"), VI_SUCCESS);
    EXPECT_EQ(QUORDmm_ConfigurationDeleteAll(vi_), VI_SUCCESS);
    const auto name = [&](const CommandRow& row) {
        const std::vector<Request> sent = RequestsFor(row.opcode);
        return sent.size() == 1 ? sent[0].fields.at(0).as_text() : "sent " + std::to_string(sent.size());
    };
    EXPECT_EQ(name(kOpDmmSaveConfiguration), "Probe");
    EXPECT_EQ(name(kOpDmmLoadConfiguration), "Bench");
    EXPECT_EQ(name(kOpDmmDeleteConfiguration), "Bench");
    EXPECT_EQ(RequestsFor(kOpDmmDeleteAllConfigurations.opcode).size(), 1U);
}

// Dates travel as year, month, day; the C functions take and give day, month, year.
TEST_F(LiveTest, CalibrationDatesOnTheModule) {
    chassis_.answer(kSlot, kOpDmmReadCalDate.opcode,
                    {.values = {Value::int32(2024), Value::int32(12), Value::int32(24)}});
    chassis_.answer(kSlot, kOpDmmWriteCalDueDate.opcode, {});
    ViInt32 date[3] = {0, 0, 0};
    EXPECT_EQ(QUORDmm_ReadDate(vi_, &date[0], &date[1], &date[2]), VI_SUCCESS);
    EXPECT_THAT(date, ElementsAre(24, 12, 2024));
    EXPECT_EQ(QUORDmm_WriteDueDate(vi_, 1, 6, 2026), VI_SUCCESS);
    const std::vector<Request> written = RequestsFor(kOpDmmWriteCalDueDate.opcode);
    ASSERT_EQ(written.size(), 1U);
    EXPECT_EQ(written[0].fields.at(0).as_int32(), 2026);
    EXPECT_EQ(written[0].fields.at(1).as_int32(), 6);
    EXPECT_EQ(written[0].fields.at(2).as_int32(), 1);
}

// A module's refusal reaches the C caller as the driver's status with its text.
TEST_F(LiveTest, AModuleRefusalIsTheCallersErrorWithItsText) {
    chassis_.answer(kSlot, kOpDmmReadCalDueDate.opcode,
                    emulator::full_reply(kOpDmmReadCalDueDate.reply, static_cast<int32_t>(0x80028006)));
    ViInt32 date[3] = {-1, -1, -1};
    const ViStatus status = QUORDmm_ReadDueDate(vi_, &date[0], &date[1], &date[2]);
    EXPECT_LT(status, VI_SUCCESS);
    EXPECT_THAT(date, ElementsAre(-1, -1, -1));
    const SessionError error = TakeSessionError(vi_);
    EXPECT_EQ(error.code, status);
    EXPECT_THAT(error.text, ::testing::StartsWith("QUORDmm: "));
}

// The module measures a steady input and stamps each measurement's readings from its start, as a sound module may:
// every Read hands out the same reading with the same time stamp, and a multipoint read of 4000 readings comes in two
// equal batches. Each of them succeeds with its readings.
class SteadyInputTest : public LiveTest {
protected:
    static constexpr ViReal64 kSteady = 1.25;

    void SetUp() override {
        LiveTest::SetUp();
        input_.serve(chassis_, kSlot);
    }

    emulator::SteadyInput input_{kSteady};
};

TEST_F(SteadyInputTest, EveryReadOfTheSameReadingSucceeds) {
    constexpr int kReads = 50;
    constexpr ViInt32 kPoints = 4000;
    ConfigureDcVolts(1);
    for (int read = 0; read < kReads; ++read) {
        ViReal64 reading = kUnset;
        ASSERT_EQ(QUORDmm_Read(vi_, kMaxTime, &reading), VI_SUCCESS)
            << "read " << read << ": " << TakeSessionError(vi_);
        EXPECT_EQ(reading, kSteady);
    }
    ConfigureDcVolts(kPoints);
    for (int read = 0; read < 2; ++read) {
        std::vector<ViReal64> readings(kPoints, kUnset);
        ViInt32 count = -1;
        ASSERT_EQ(QUORDmm_ReadMultiPoint(vi_, kMaxTime, kPoints, readings.data(), &count), VI_SUCCESS)
            << "read " << read << ": " << TakeSessionError(vi_);
        EXPECT_EQ(count, kPoints);
        EXPECT_THAT(readings, Each(kSteady));
    }
}

// ---- Threads cancelled while a call waits ----------------------------------------------------------------
// The call runs to its end, whether it waits for the session's lock or for the chassis' reply, and the thread ends as
// the call returns, holding nothing and waiting in no line: the session's next series, call and close work.

constexpr auto kBound = std::chrono::seconds(30);

// Holds `vi` in a series while `call` waits for it on a thread that is cancelled meanwhile, then ends the series.
template <typename Call>
void CancelWhileItWaitsForTheSession(ViSession vi, Call call) {
    ASSERT_EQ(QUORDmm_LockSession(vi, nullptr), VI_SUCCESS);
    std::atomic<bool> wentOn{false};
    CancellableThread waiter([&] {
        call();
        wentOn = true;
    });
    EXPECT_TRUE(WaitUntil([vi] { return LockWaiters(vi) == 1; })) << "the call never queued";
    waiter.Cancel();
    ASSERT_EQ(QUORDmm_UnlockSession(vi, nullptr), VI_SUCCESS);
    EXPECT_TRUE(waiter.Join()) << "the cancellation never acted";
    EXPECT_FALSE(wentOn) << "the thread went on past the call";
}

// Nobody is left in line for `vi` or holds it: another thread's series and its call run.
void ExpectTheSessionFree(ViSession vi) {
    EXPECT_EQ(LockWaiters(vi), 0u);
    ViBoolean hasLock = VI_FALSE;
    EXPECT_EQ(QUORDmm_LockSession(vi, &hasLock), VI_SUCCESS);
    ViReal64 range = kUnset;
    EXPECT_EQ(QUORDmm_GetAttributeViReal64(vi, "", IVIDMM_ATTR_RANGE, &range), VI_SUCCESS);
    EXPECT_EQ(QUORDmm_UnlockSession(vi, &hasLock), VI_SUCCESS);
}

// The watchdog ends a test whose session is left locked for good.
class CancelledInSimulationTest : public SimulatedTest {
protected:
    const Watchdog watchdog_;
};

TEST_F(CancelledInSimulationTest, AGetWaitingForTheSessionRunsToItsEnd) {
    ViReal64 range = kUnset;
    CancelWhileItWaitsForTheSession(
        vi_, [&] { static_cast<void>(QUORDmm_GetAttributeViReal64(vi_, "", IVIDMM_ATTR_RANGE, &range)); });
    EXPECT_NE(range, kUnset) << "the Get did not run";
    ExpectTheSessionFree(vi_);
}

// The lock it got is given back as its thread ends, and its flag says so.
TEST_F(CancelledInSimulationTest, ALockWaitingForTheSessionEndsWithoutTheLock) {
    ViBoolean hasLock = VI_FALSE;
    CancelWhileItWaitsForTheSession(vi_, [&] { static_cast<void>(QUORDmm_LockSession(vi_, &hasLock)); });
    EXPECT_EQ(hasLock, VI_FALSE);
    ExpectTheSessionFree(vi_);
}

class CancelledLiveTest : public LiveTest {
protected:
    const Watchdog watchdog_;
};

// An Abort whose reply the module holds back: once the reply comes the call ends, and the connection is in step.
TEST_F(CancelledLiveTest, AnAbortWaitingForTheChassisRunsToItsEnd) {
    emulator::HeldReply reply;
    reply.Hold(chassis_, kSlot, kOpDmmAbort.opcode);
    std::atomic<bool> wentOn{false};
    CancellableThread waiter([&] {
        static_cast<void>(QUORDmm_Abort(vi_));
        wentOn = true;
    });
    EXPECT_TRUE(chassis_.wait_for_requests(1, kBound)) << "the Abort never reached the module";
    waiter.Cancel();
    reply.Release();
    EXPECT_TRUE(waiter.Join()) << "the cancellation never acted";
    EXPECT_FALSE(wentOn) << "the thread went on past the call";
    EXPECT_EQ(RequestsFor(kOpDmmAbort.opcode).size(), 1u);
    EXPECT_EQ(QUORDmm_Abort(vi_), VI_SUCCESS) << TakeSessionError(vi_);
    ExpectTheSessionFree(vi_);
}

}  // namespace

/*
 * Drives the DMM's platform object both in simulation and against an emulated chassis. Where a
 * module is needed, a test queues its reply under a setting's get code or an opcode, calls the
 * getter, then compares the result and the caller's variable. Failures surface as exceptions,
 * which ThrownCode turns back into a code to compare. The log file test needs no session and reads
 * back what the driver wrote.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "dmm_fixture.h"
#include "libquor/errors/inherent_codes.h"
#include "libquor/errors/library_codes.h"
#include "libquor/test_files.h"

namespace {

using emulator::Value;
using ::testing::HasSubstr;
using ::testing::StartsWith;

uint32_t Get(DmmSetting id) {
    return SettingRow(id).get;
}

TEST_F(DmmTest, SimulatedPlatformAnswers) {
    InitializeSimulated();
    // The starting values tell an overwritten output from one left alone: the serial becomes "0",
    // while the temperature stays at 42.0.
    std::string serial = "unchanged";
    ASSERT_EQ(dmm_.Platform->get_SerialNumber(&serial), 0);
    EXPECT_EQ(serial, "0");
    double temperature = 42.0;
    ASSERT_EQ(dmm_.Platform->get_InternalTemperature(&temperature), 0);
    EXPECT_EQ(temperature, 42.0);
    double seconds = -1.0;
    ASSERT_EQ(dmm_.GetPlatform().get_TimeStamp(&seconds), 0);
    EXPECT_EQ(seconds, 0.0);
}

TEST_F(DmmTest, SerialNumberIsTheModulesNumberInDecimal) {
    InitializeLive();
    std::string serial;
    // Minus one shows that the number is formatted as signed: "-1", not "4294967295".
    for (const int32_t number : {123456, -1}) {
        chassis_.answer_once(kDmmChannel, Get(DmmSetting::kSerialNumber), {.values = {Value::int32(number)}});
        ASSERT_EQ(dmm_.Platform->get_SerialNumber(&serial), 0);
        EXPECT_EQ(serial, std::to_string(number));
    }
    // The refused reply still carries 7, yet the string keeps "-1" from the loop's last pass: a
    // failed exchange must not touch the output.
    chassis_.answer_once(kDmmChannel, Get(DmmSetting::kSerialNumber),
                         {.status = kModuleRefuses, .values = {Value::int32(7)}});
    EXPECT_EQ(ThrownCode([&] { dmm_.Platform->get_SerialNumber(&serial); }), kModuleRefuses);
    EXPECT_EQ(serial, "-1");
}

TEST_F(DmmTest, NullOutputsOfThePlatformAreRefusedWhenConnected) {
    // Before a connection exists the connection check wins over the null check.
    EXPECT_EQ(ThrownCode([&] { dmm_.Platform->get_SerialNumber(nullptr); }), codes::kNotConnected);
    InitializeLive();
    EXPECT_EQ(ThrownCode([&] { dmm_.Platform->get_SerialNumber(nullptr); }), codes::kNullPointerArgument);
    EXPECT_EQ(ThrownCode([&] { dmm_.Platform->get_State(nullptr); }), codes::kNullPointerArgument);
    EXPECT_EQ(ThrownCode([&] { dmm_.Platform->get_InternalTemperature(nullptr); }), codes::kNullPointerArgument);
    EXPECT_EQ(ThrownCode([&] { dmm_.GetPlatform().get_TimeStamp(nullptr); }), codes::kNullPointerArgument);
    EXPECT_TRUE(chassis_.requests().empty());
}

TEST_F(DmmTest, StateIsIdleUnlessTheModuleSaysOtherwise) {
    InitializeLive();
    chassis_.answer_once(kDmmChannel, Get(DmmSetting::kState), {.values = {Value::int32(1002)}});
    int32_t moduleState = 0;
    ASSERT_EQ(dmm_.Platform->get_State(&moduleState), 0);
    EXPECT_EQ(moduleState, 1002);
    // Unlike the serial number, the state is overwritten on a refusal: it ends at 1000, not at the
    // 1002 it held and the reply repeats.
    chassis_.answer_once(kDmmChannel, Get(DmmSetting::kState),
                         {.status = kModuleRefuses, .values = {Value::int32(1002)}});
    EXPECT_EQ(ThrownCode([&] { dmm_.Platform->get_State(&moduleState); }), kModuleRefuses);
    EXPECT_EQ(moduleState, 1000);
}

TEST_F(DmmTest, TimeStampJoinsSecondsAndNanoseconds) {
    InitializeLive();
    // 12 s and 500000000 ns give 12 + 0.5 = 12.5, which a double holds exactly, so plain equality
    // works.
    chassis_.answer(kDmmChannel, kOpDmmGetTimeStamp.opcode, {.values = {Value::int32(12), Value::int32(500000000)}});
    double seconds = 0.0;
    ASSERT_EQ(dmm_.GetPlatform().get_TimeStamp(&seconds), 0);
    EXPECT_EQ(seconds, 12.5);
}

TEST_F(DmmTest, InternalTemperatureIsDecodedIntoTheCallersValue) {
    InitializeLive();
    chassis_.answer(kDmmChannel, Get(DmmSetting::kInternalTemperature), {.values = {Value::real(41.5)}});
    double temperature = 0.0;
    ASSERT_EQ(dmm_.Platform->get_InternalTemperature(&temperature), 0);
    EXPECT_EQ(temperature, 41.5);
}

TEST_F(DmmTest, LogFileOpensAndClosesOnRequestAlsoBeforeInitialize) {
    TempFolder folder;
    const std::string log = folder.File("platform.log");
    ASSERT_EQ(dmm_.Platform->CloseLogFile(), 0);
    {
        // The inner scope closes the stream, so the line is on disk before the driver appends to
        // the file.
        std::ofstream existing(log);
        existing << "earlier line\n";
    }
    ASSERT_EQ(dmm_.Platform->OpenLogFile(log, "a"), 0);
    EXPECT_EQ(ThrownCode([&] { dmm_.Platform->OpenLogFile(log, "a"); }), codes::kLogFileAlreadyOpen);
    ASSERT_EQ(dmm_.Platform->CloseLogFile(), 0);
    // The log is closed first, since an open one would be refused as already open before or
    // instead of the bad mode.
    EXPECT_EQ(ThrownCode([&] { dmm_.Platform->OpenLogFile(log, "r"); }), codes::kLogFileBadMode);

    const std::string text = ReadFile(log);
    EXPECT_THAT(text, StartsWith("earlier line\nFunction call:"));
    EXPECT_THAT(text, HasSubstr("ImpDmmPlatform::OpenLogFile"));
    EXPECT_THAT(text, HasSubstr("fileName = " + log));
    EXPECT_THAT(text, HasSubstr("accessMode = a"));
    EXPECT_THAT(text, HasSubstr("ImpDmmPlatform::CloseLogFile"));
    // The search starts at the close entry, so a match would mean that the refused "r" open had
    // reached the file.
    EXPECT_EQ(text.find("ImpDmmPlatform::OpenLogFile", text.find("CloseLogFile")), std::string::npos);
}

}  // namespace

/*
 * Checks the DMM's calibration calls from both sides: what the caller gets back and what goes out
 * to the module. The simulated tests need no module replies and look at start values, while the
 * live ones first script the emulated chassis's reply for an opcode, then make the call, then
 * compare the recorded request fields. A reply has to be in place before the call that uses it.
 * The first fixture changes the process's clock and time zone and puts both back when it is
 * destroyed.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <vector>

#include "dmm_fixture.h"
#include "platform/clock/testing.h"

namespace {

using emulator::Value;
using ::testing::ElementsAre;

// The wall clock held at noon UTC of a leap day.
class CalibrationClockTest : public ::testing::Test {
protected:
    CalibrationClockTest() {
        setenv("TZ", "UTC", 1);
        // Changing the variable alone does not guarantee that the C library's conversions follow;
        // tzset makes them read TZ again.
        tzset();
        using namespace std::chrono;
        clock_testing::SetWallClock(sys_days{year{2016} / 2 / 29} + hours{12});
    }
    ~CalibrationClockTest() override {
        // Clock and zone belong to the whole process, so a test running later would inherit them
        // if they were left changed.
        clock_testing::UseRunningClocks();
        unsetenv("TZ");
        tzset();
    }
};

// The due date is the same day and month with one added to the year: 29/2/2016 gives 29/2/2017,
// although 2017 has no such day.
TEST_F(CalibrationClockTest, DatesStartOnTheDayTheObjectIsMadeAndOneYearOnWithoutCalendarArithmetic) {
    ImpDmm dmm;
    ASSERT_EQ(dmm.Initialize(kSimulatedResource, false, false, kSimulated), 0);
    // The day is the object's: neither the clock nor the time zone read later moves it (in UTC+14 the moment the
    // object was made is already 1 March).
    using namespace std::chrono;
    clock_testing::SetWallClock(sys_days{year{2016} / 3 / 1} + hours{12});
    // POSIX counts the offset westwards, so a minus sign means ahead of UTC: noon on 1 March
    // becomes 02:00 on 2 March here.
    setenv("TZ", "ABC-14", 1);
    tzset();
    int32_t day = 0;
    int32_t month = 0;
    int32_t year = 0;
    ASSERT_EQ(dmm.Calibration->ReadDate(&day, &month, &year), 0);
    EXPECT_THAT((std::vector{day, month, year}), ElementsAre(29, 2, 2016));
    ASSERT_EQ(dmm.Calibration->ReadDueDate(&day, &month, &year), 0);
    EXPECT_THAT((std::vector{day, month, year}), ElementsAre(29, 2, 2017));
    // In simulation a written date is what the next read gives.
    ASSERT_EQ(dmm.Calibration->WriteDueDate(1, 3, 2018), 0);
    ASSERT_EQ(dmm.Calibration->ReadDueDate(&day, &month, &year), 0);
    EXPECT_THAT((std::vector{day, month, year}), ElementsAre(1, 3, 2018));
}

class CalibrationTest : public DmmTest {
protected:
    void SetUp() override { InitializeLive(); }
};

TEST_F(CalibrationTest, DatesTravelYearFirstAndAreCachedOnSuccess) {
    chassis_.answer(kDmmChannel, kOpDmmWriteCalDate.opcode, {});
    ASSERT_EQ(dmm_.Calibration->WriteDate(3, 7, 2015), 0);
    // The caller passes day, month, year, but the request carries them reversed: (3, 7, 2015) goes
    // out as 2015, 7, 3.
    EXPECT_EQ(RequestsFor(kOpDmmWriteCalDate.opcode).at(0).fields,
              (std::vector{Value::int32(2015), Value::int32(7), Value::int32(3)}));
    // This reply has no payload, so the date read back can come only from what the accepted write
    // left in the cache.
    chassis_.answer(kDmmChannel, kOpDmmReadCalDate.opcode, {.bare = true});
    int32_t day = 0;
    int32_t month = 0;
    int32_t year = 0;
    ASSERT_EQ(dmm_.Calibration->ReadDate(&day, &month, &year), 0);
    EXPECT_THAT((std::vector{day, month, year}), ElementsAre(3, 7, 2015));

    // Replies use the same year-first order, so 2020, 12, 31 must come back as day 31, month 12.
    chassis_.answer(kDmmChannel, kOpDmmReadCalDueDate.opcode,
                    {.values = {Value::int32(2020), Value::int32(12), Value::int32(31)}});
    ASSERT_EQ(dmm_.Calibration->ReadDueDate(&day, &month, &year), 0);
    EXPECT_THAT((std::vector{day, month, year}), ElementsAre(31, 12, 2020));
}

TEST_F(CalibrationTest, ADateWithANullPartIsRefusedWithNothingSent) {
    int32_t day = 0;
    int32_t year = 0;
    // The pointers are checked before the request is sent; the empty request list below depends on
    // that order.
    EXPECT_EQ(ThrownCode([&] { dmm_.Calibration->ReadDate(&day, nullptr, &year); }), codes::kNullPointerArgument);
    EXPECT_TRUE(chassis_.requests().empty());
}

TEST_F(CalibrationTest, CoefficientsTravelInSinglePrecision) {
    chassis_.answer(kDmmChannel, kOpDmmWriteCalData.opcode, {});
    ASSERT_EQ(dmm_.Calibration->WriteData(1001, 1000, 1000, 10.0, 0.1), 0);
    const std::vector<Value> fields = RequestsFor(kOpDmmWriteCalData.opcode).at(0).fields;
    ASSERT_EQ(fields.size(), 5U);
    // The range stays a double on the wire; just the coefficient after it is narrowed.
    EXPECT_EQ(fields[3], Value::real(10.0));
    const float single = 0.1F;
    uint32_t bits = 0;
    // The coefficient travels as an int32 field holding the float's bit pattern. Copying the bytes
    // gets that pattern without breaking the aliasing rules.
    std::memcpy(&bits, &single, sizeof bits);
    EXPECT_EQ(static_cast<uint32_t>(fields[4].as_int32()), bits);

    chassis_.answer(kDmmChannel, kOpDmmReadCalData.opcode, {.values = {Value::int32(static_cast<int32_t>(bits))}});
    double data = 0.0;
    ASSERT_EQ(dmm_.Calibration->ReadData(1001, 1000, 1000, 10.0, &data), 0);
    EXPECT_EQ(data, static_cast<double>(0.1F));
    // 0.1F widened to double is about 0.1000000015, so a difference from 0.1 shows that the value
    // really passed through single precision.
    EXPECT_NE(data, 0.1);
}

TEST_F(CalibrationTest, StoredSetsAndTheBypassFlag) {
    chassis_.answer(kDmmChannel, kOpDmmSaveCalData.opcode, {});
    chassis_.answer(kDmmChannel, kOpDmmLoadCalData.opcode, {.status = kModuleRefuses});
    chassis_.answer(kDmmChannel, SettingRow(DmmSetting::kLowFreqACCalBypassK2).set, {});
    // The flag comes back as 0x02 and must still read as true, so the getter may not compare with
    // 1 or with the 0xFF that the setter sends.
    chassis_.answer(kDmmChannel, SettingRow(DmmSetting::kLowFreqACCalBypassK2).get, {.values = {Value::byte(0x02)}});
    ASSERT_EQ(dmm_.Calibration->SaveData(4), 0);
    EXPECT_EQ(ThrownCode([&] { dmm_.Calibration->LoadData(5); }), kModuleRefuses);
    ASSERT_EQ(dmm_.Calibration->put_LowFreqACCalBypassK2(true), 0);
    bool bypass = false;
    ASSERT_EQ(dmm_.Calibration->get_LowFreqACCalBypassK2(&bypass), 0);
    EXPECT_TRUE(bypass);
    EXPECT_EQ(RequestsFor(kOpDmmSaveCalData.opcode).at(0).fields, std::vector{Value::int32(4)});
    EXPECT_EQ(RequestsFor(SettingRow(DmmSetting::kLowFreqACCalBypassK2).set).at(0).fields,
              std::vector{Value::byte(0xFF)});
}

TEST_F(DmmTest, SimulatedBypassGivesTheCallersValueBack) {
    InitializeSimulated();
    // Both values are tried because a getter that stored a constant would pass with one of them.
    for (const bool value : {true, false}) {
        bool bypass = value;
        ASSERT_EQ(dmm_.Calibration->get_LowFreqACCalBypassK2(&bypass), 0);
        EXPECT_EQ(bypass, value);
    }
    // Starting from -1.0 shows that the simulated read stores 0.0 rather than leaving the argument
    // alone.
    double data = -1.0;
    ASSERT_EQ(dmm_.Calibration->ReadData(1001, 1000, 1000, 10.0, &data), 0);
    EXPECT_EQ(data, 0.0);
}

}  // namespace

/*
 * Opens and closes DMM sessions against the emulated chassis and checks which requests reach it,
 * by opcode, channel and order. The fixture scripts a successful reply for each step of an open
 * and a close, and a test then replaces single replies to make a step fail or stay silent. The
 * requests recorded by the chassis are the evidence. Tests of a close or of a second open
 * therefore clear them once the first open is done, or its requests would be counted too.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "dmm_fixture.h"
#include "libquor/errors/library_codes.h"

namespace {

using emulator::Value;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

// Slot 3 is reached on kDmmChannel, so the tests look there for the requests of a session opened
// with these options.
constexpr const char* kLiveSlot3 = "Simulate=False,QueryInstrStatus=False, DriverSetup = Slots=(3)";
constexpr uint8_t kSecondDmmChannel = 4;
constexpr uint8_t kChassisChannel = 0;

// The settings read back after the slot is open, in the module's opcodes.
const std::vector<uint32_t> kReadBack = {
    0x00020002, 0x00020004,                                      // function, function option
    0x0002000C, 0x0002000A,                                      // AC minimum, maximum frequency
    0x00020014, 0x00020012, 0x00020010,                          // power-line frequency, auto zero, aperture units
    0x00020034,                                                  // frequency voltage range
    0x00020021,                                                  // range-change delay
    0x00020036, 0x00020038, 0x00020085, 0x00020085, 0x00020085,  // math factor, offset, dB, dBm, ratio
    0x00020040, 0x00020042, 0x00020044,                          // limit high, low, destination
    0x00020073, 0x00020075, 0x00020077, 0x00020023,              // trigger delay, slope, source, buffered
    0x0002004B, 0x0002004D, 0x0002004F, 0x00020051, 0x00020053,  // multipoint
    0x0002008B,                                                  // input
};

class OpenCloseTest : public DmmTest {
protected:
    // Both DMM channels get the same script, so an open that names slots 3 and 4 fails over the
    // choice of slot and not for want of a reply.
    void SetUp() override {
        for (const uint8_t channel : {kDmmChannel, kSecondDmmChannel}) {
            chassis_.answer(channel, kOpSlotOpen.opcode, {});
            chassis_.answer(channel, kOpSlotClose.opcode, {});
            chassis_.answer(channel, kOpScanClear.opcode, {});
            for (const SettingCommands& row : kDmmSettings) {
                chassis_.answer(channel, row.get, emulator::full_reply(row.reply, 0));
            }
            // Must follow the loop over the settings: it replaces the general reply to this getter
            // with one that reports the internal input.
            chassis_.answer(channel, SettingRow(DmmSetting::kInput).get,
                            {.values = {Value::int32(ImpDmmMeasurement::kInputInternal)}});
        }
        chassis_.answer(kDmmChannel, kOpReset.opcode, {});
        chassis_.answer(kChassisChannel, kOpSlotClose.opcode, {});
    }

    // Returns 0 when nothing is thrown, else the code thrown.
    int32_t Initialize(bool reset, const std::string& options = kLiveSlot3) {
        return ThrownCode([&] { dmm_.Initialize("TCPIP0::" + chassis_.host() + "::INSTR", false, reset, options); });
    }

    // Starts from true, so a getter that wrote nothing would fail the tests that expect a closed
    // session.
    bool Initialized() {
        bool initialized = true;
        EXPECT_EQ(dmm_.get_Initialized(&initialized), 0);
        return initialized;
    }

    // A close also sends a slot close on channel 0; filtering by channel keeps it out of the
    // sequence expected of a module.
    std::vector<uint32_t> OpcodesOn(uint8_t channel) const {
        return Opcodes([channel](const emulator::Request& request) { return request.channel == channel; });
    }
};

TEST_F(OpenCloseTest, OpensTheSlotThenReadsTheSettingsBackInOrder) {
    ASSERT_EQ(Initialize(false), 0);
    std::vector<uint32_t> expected{kOpSlotOpen.opcode};
    expected.insert(expected.end(), kReadBack.begin(), kReadBack.end());
    EXPECT_THAT(Opcodes(), ElementsAreArray(expected));
    // The math references by their selectors: dB, dBm, ratio.
    std::vector<int32_t> selectors;
    // The three references share one opcode, so the opcode sequence alone could not show them
    // swapped; the first argument tells them apart.
    for (const emulator::Request& request : RequestsFor(0x00020085))
        selectors.push_back(request.fields.at(0).as_int32());
    EXPECT_THAT(selectors, ElementsAreArray({1002, 1003, 1001}));
}

// With the reset, 29 requests are expected: the slot open, the reset, then the 27 of the
// read-back.
TEST_F(OpenCloseTest, AResetComesBeforeTheReadBack) {
    ASSERT_EQ(Initialize(true), 0);
    std::vector<uint32_t> expected{kOpSlotOpen.opcode, kOpReset.opcode};
    expected.insert(expected.end(), kReadBack.begin(), kReadBack.end());
    EXPECT_THAT(Opcodes(), ElementsAreArray(expected));
}

TEST_F(OpenCloseTest, CloseClearsTheScanListThenClosesTheSlots) {
    ASSERT_EQ(Initialize(false), 0);
    chassis_.clear_requests();
    ASSERT_EQ(dmm_.Close(), 0);
    EXPECT_THAT(OpcodesOn(kDmmChannel), ElementsAreArray({kOpScanClear.opcode, kOpSlotClose.opcode}));
    EXPECT_FALSE(Initialized());
    EXPECT_EQ(state().dmmSlot, ImpDmmState::kNoSlot);
}

TEST_F(OpenCloseTest, ARefusedStepEndsTheReadBackAndTheOpenIsUndone) {
    // The refusal has the full shape of a good reply and differs only in its status, so the status
    // is what stops the read-back. This getter is second in kReadBack: entries 0 and 1 are sent,
    // entry 2 is not, and the scan-list clear and slot close follow.
    chassis_.answer(kDmmChannel, SettingRow(DmmSetting::kFunctionOption).get,
                    emulator::full_reply(SettingRow(DmmSetting::kFunctionOption).reply, kModuleRefuses));
    EXPECT_EQ(Initialize(false), kModuleRefuses);
    EXPECT_THAT(OpcodesOn(kDmmChannel), ElementsAreArray({kOpSlotOpen.opcode, kReadBack[0], kReadBack[1],
                                                          kOpScanClear.opcode, kOpSlotClose.opcode}));
    EXPECT_FALSE(Initialized());
}

// The slots named do not give one DMM: both are opened and closed again, and no scan-list clear goes to a
// slot of this or the earlier session.
TEST_F(OpenCloseTest, TwoDmmSlotsFailTheOpenWithoutAScanListClear) {
    // A complete first session on slot 3 comes before the failing open, so a slot number left over
    // from it would show up as a scan-list clear.
    ASSERT_EQ(Initialize(false), 0);
    ASSERT_EQ(dmm_.Close(), 0);
    chassis_.clear_requests();
    EXPECT_EQ(Initialize(false, "Simulate=False,QueryInstrStatus=False, DriverSetup = Slots=(3,4)"),
              codes::kUnknownOptionValue);
    for (const uint8_t channel : {kDmmChannel, kSecondDmmChannel}) {
        EXPECT_THAT(OpcodesOn(channel), ElementsAreArray({kOpSlotOpen.opcode, kOpSlotClose.opcode})) << int{channel};
    }
    EXPECT_THAT(RequestsFor(kOpScanClear.opcode), IsEmpty());
    EXPECT_FALSE(Initialized());
}

TEST_F(OpenCloseTest, CloseOfADeadChassisStillEndsTheSession) {
    ASSERT_EQ(Initialize(false), 0);
    // Shortened only after the open, which keeps the usual timeout; 100 ms then bounds a wait for
    // a silent module.
    ASSERT_EQ(session().GetConnectionManager().SetTimeout(0, 100'000'000), 0);
    for (const uint8_t channel : {kDmmChannel, kChassisChannel}) {
        chassis_.answer(channel, kOpSlotClose.opcode, {.fault = {.silent = true}});
    }
    chassis_.answer(kDmmChannel, kOpScanClear.opcode, {.fault = {.silent = true}});
    chassis_.clear_requests();
    EXPECT_EQ(dmm_.Close(), 0);
    // Three requests are awaited: the scan-list clear and slot close on the DMM channel, and the
    // slot close on channel 0. Reading the record sooner could miss some of them.
    EXPECT_FALSE(Initialized());
    // Close waits for no reply of a connection that went silent: its requests may still be on their way.
    ASSERT_TRUE(chassis_.wait_for_requests(3, std::chrono::seconds(5)));
    EXPECT_THAT(OpcodesOn(kDmmChannel), ElementsAreArray({kOpScanClear.opcode, kOpSlotClose.opcode}));
}

// Uses the base fixture, without the scripted open. The request check comes before the getters, so
// it covers the open alone.
TEST_F(DmmTest, SimulatedOpenReadsNothingBackAndKeepsTheDefaults) {
    InitializeSimulated();
    EXPECT_THAT(chassis_.requests(), IsEmpty());
    int32_t function = 0;
    double range = 0.0;
    ASSERT_EQ(dmm_.get_Function(&function), 0);
    ASSERT_EQ(dmm_.get_Range(&range), 0);
    EXPECT_EQ(function, ImpDmm::kDefaultFunction);
    EXPECT_EQ(range, ImpDmmState::kDefaultRange);
}

}  // namespace

/*
 * Tests the DMM object's life cycle: building it, initializing it in simulation or against the
 * emulated chassis, and tearing it down. The live cases script the chassis' answers first, then
 * run Initialize or the deletion and judge it by the thrown code, the driver state and the
 * requests recorded on the chassis. Answers given with answer stay in force over a Close, so one
 * script can serve two initializations. Clearing the recorded requests just before a step leaves
 * only that step's traffic to check.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "dmm_fixture.h"
#include "libquor/errors/inherent_codes.h"
#include "libquor/errors/library_codes.h"

namespace {

using ::testing::ElementsAre;

TEST(CreateLibDmm, BuildsTheWholeObjectGraphNotConnected) {
    const std::unique_ptr<LibDmm> dmm(CreateLibDmm());
    ASSERT_NE(dmm, nullptr);
    // The sub-objects have unrelated types, so each pointer is cast to const void* to fit one
    // initializer list.
    for (const void* member :
         {static_cast<const void*>(dmm->Utility), static_cast<const void*>(dmm->DriverOperation),
          static_cast<const void*>(dmm->Identity), static_cast<const void*>(dmm->AC),
          static_cast<const void*>(dmm->Advanced), static_cast<const void*>(dmm->Frequency),
          static_cast<const void*>(dmm->Measurement), static_cast<const void*>(dmm->Trigger),
          static_cast<const void*>(dmm->Temperature), static_cast<const void*>(dmm->Platform),
          static_cast<const void*>(dmm->Math), static_cast<const void*>(dmm->Limit),
          static_cast<const void*>(dmm->Configuration), static_cast<const void*>(dmm->Calibration)}) {
        EXPECT_NE(member, nullptr);
    }
    // Starts at true so that the false below can only come from the getter.
    bool initialized = true;
    ASSERT_EQ(dmm->Initialized.get(dmm->Initialized.owner, &initialized), 0);
    EXPECT_FALSE(initialized);
    // Closing an object that was never initialized is an error, not a silent success.
    EXPECT_EQ(ThrownCode([&] { dmm->Close(); }), codes::kNotConnected);
}

TEST_F(DmmTest, RangeThroughItsPropertyEntry) {
    InitializeSimulated();
    ASSERT_EQ(dmm_.Range.put(dmm_.Range.owner, 10.0), 0);
    double range = 0.0;
    // Written through the property entry and read through the method: both must reach the same
    // setting.
    ASSERT_EQ(dmm_.get_Range(&range), 0);
    EXPECT_EQ(range, 10.0);
    bool initialized = false;
    ASSERT_EQ(dmm_.Initialized.get(dmm_.Initialized.owner, &initialized), 0);
    EXPECT_TRUE(initialized);
}

TEST_F(DmmTest, SimulatedDmmWithoutSlotsUsesSlotOne) {
    EXPECT_EQ(state().GetModuleType(), kModuleTypeDmm);
    EXPECT_TRUE(state().AllowsDefaultSlot());
    InitializeSimulated();
    // dmmSlot is used as an index into the connection manager below, so kNoSlot has to be ruled
    // out first.
    ASSERT_NE(state().dmmSlot, ImpDmmState::kNoSlot);
    // The remainder drops whole multiples of kSlotsPerResource and leaves the slot's number within
    // its own resource.
    EXPECT_EQ(session().GetConnectionManager().GetSlot(state().dmmSlot).slotNumber % SlotRecord::kSlotsPerResource, 1);
}

TEST_F(DmmTest, InitializeResetsTheModuleBeforeTheReadBackOnlyWhenAsked) {
    InitializeLive();
    EXPECT_TRUE(RequestsFor(kOpReset.opcode).empty());
    ASSERT_EQ(dmm_.Close(), 0);
    // The opening and read-back answers from InitializeLive still stand; only the reset lacks one.
    chassis_.answer(kDmmChannel, kOpReset.opcode, {});
    chassis_.clear_requests();
    // The third argument asks for the reset; InitializeLive passes false there.
    ASSERT_EQ(dmm_.Initialize("TCPIP0::" + chassis_.host() + "::INSTR", false, true,
                              "Simulate=False,QueryInstrStatus=False, DriverSetup = Slots=(3)"),
              0);
    const std::vector<uint32_t> opcodes = Opcodes();
    ASSERT_GE(opcodes.size(), 3U);
    EXPECT_EQ(opcodes[0], kOpSlotOpen.opcode);
    EXPECT_EQ(opcodes[1], kOpReset.opcode);
    // The function is the first setting read back. Coming after the reset, the read-back sees the
    // values the reset left.
    EXPECT_EQ(opcodes[2], SettingRow(DmmSetting::kFunction).get);
    EXPECT_EQ(state().resetCounter, 1);
}

TEST_F(DmmTest, AModuleThatRefusesTheReadBackFailsInitialize) {
    // The refusal has a setting's normal reply layout but a failing status. The loop below skips
    // this row, since another answer for the same opcode would replace the refusal.
    chassis_.answer(kDmmChannel, SettingRow(DmmSetting::kTriggerSource).get,
                    emulator::full_reply(SettingRow(DmmSetting::kTriggerSource).reply, kModuleRefuses));
    chassis_.answer(kDmmChannel, kOpSlotOpen.opcode, {});
    for (const SettingCommands& row : kDmmSettings) {
        if (row.id != DmmSetting::kTriggerSource)
            chassis_.answer(kDmmChannel, row.get, emulator::full_reply(row.reply, 0));
    }
    EXPECT_EQ(ThrownCode([&] {
                  dmm_.Initialize("TCPIP0::" + chassis_.host() + "::INSTR", false, false,
                                  "Simulate=False,QueryInstrStatus=False, DriverSetup = Slots=(3)");
              }),
              kModuleRefuses);
    // Neither setting was asked for, so the read-back stops at the refusal instead of running
    // through the table.
    EXPECT_TRUE(RequestsFor(SettingRow(DmmSetting::kTriggerBuffered).get).empty());
    EXPECT_TRUE(RequestsFor(SettingRow(DmmSetting::kMultiPointCount).get).empty());
    bool initialized = true;
    ASSERT_EQ(dmm_.get_Initialized(&initialized), 0);
    EXPECT_FALSE(initialized);
}

TEST_F(DmmTest, DeletingAnInitializedDmmClearsTheScanListAndClosesTheSlot) {
    // A separate object on the heap, because the fixture's dmm_ lives until after the test body,
    // too late for its tear-down to be checked here.
    auto dmm = std::make_unique<ImpDmm>();
    chassis_.answer(kDmmChannel, kOpSlotOpen.opcode, {});
    for (const SettingCommands& row : kDmmSettings)
        chassis_.answer(kDmmChannel, row.get, emulator::full_reply(row.reply, 0));
    chassis_.answer(kDmmChannel, SettingRow(DmmSetting::kInput).get,
                    {.values = {emulator::Value::int32(ImpDmmMeasurement::kInputInternal)}});
    ASSERT_EQ(dmm->Initialize("TCPIP0::" + chassis_.host() + "::INSTR", false, false,
                              "Simulate=False,QueryInstrStatus=False, DriverSetup = Slots=(3)"),
              0);
    // The tear-down's answers must be in place before the deletion sends its requests.
    chassis_.answer(kDmmChannel, kOpScanClear.opcode, {});
    chassis_.answer(kDmmChannel, kOpSlotClose.opcode, {});
    chassis_.clear_requests();
    dmm.reset();
    // The scan-list clear, then the slot close of the DMM and of the chassis record.
    ASSERT_TRUE(chassis_.wait_for_requests(3, std::chrono::seconds(2)));
    // The close of the chassis record arrives on another channel, so of the three requests just
    // two are expected here, the scan list cleared while the slot is still open.
    std::vector<uint32_t> onDmmChannel;
    for (const emulator::Request& request : chassis_.requests()) {
        if (request.channel == kDmmChannel) onDmmChannel.push_back(request.opcode);
    }
    EXPECT_THAT(onDmmChannel, ElementsAre(kOpScanClear.opcode, kOpSlotClose.opcode));
}

}  // namespace

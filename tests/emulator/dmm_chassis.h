// An emulated chassis on a loopback address of its own whose DMM sits in slot 3 and opens as a module fresh
// from its power-up: the slot opens, every setting reads back zero (the input its backplane value), and the
// slot, its serial number and the chassis firmware identify themselves. Everything else is answered as the
// module's command rows answer an unscripted request, unless a test scripts it.
#pragma once

#include <cstdint>
#include <string>

#include "emulator/dmm_commands.h"
#include "emulator/module_emulator.h"
#include "emulator/system_commands.h"
#include "libquor/inherent/identity_commands.h"
#include "libquor/libdmm/imp_dmm_measurement.h"

namespace emulator {

class DmmChassis : public ModuleEmulator {
public:
    static constexpr uint8_t kDmmSlot = 3;
    static constexpr int32_t kSerial = 4711;
    static constexpr const char* kSlotName = "KZ7700 slot 3";
    static constexpr const char* kModel = "kz7700-dmm";
    static constexpr const char* kFirmware = "fw 1.2";
    // The DriverSetup part of an option string that opens the DMM's slot.
    static constexpr const char* kDriverSetup = "DriverSetup=Slots=(3)";

    DmmChassis() : ModuleEmulator(kDmmCommandRows) {
        answer(kDmmSlot, ::kOpSlotOpen.opcode, {});
        for (const SettingCommands& row : ::kDmmSettings) answer(kDmmSlot, row.get, full_reply(row.reply, 0));
        answer(kDmmSlot, SettingRow(DmmSetting::kInput).get,
               {.values = {Value::int32(ImpDmmMeasurement::kInputInternal)}});
        answer(kDmmSlot, ::kOpGetSlotIdentity.opcode, {.values = {Value::text(kSlotName), Value::text(kModel)}});
        answer(kDmmSlot, SettingRow(DmmSetting::kSerialNumber).get, {.values = {Value::int32(kSerial)}});
        answer(0, ::kOpGetFirmwareRevision.opcode, {.values = {Value::text(kFirmware)}});
    }

    // The resource name of the chassis.
    std::string resource() const { return "TCPIP0::" + host() + "::INSTR"; }

    // Every setting's set request succeeds from here on.
    void accept_settings() {
        for (const SettingCommands& row : ::kDmmSettings) {
            if (row.set != SettingCommands::kNoSetter) answer(kDmmSlot, row.set, {});
        }
    }
};

}  // namespace emulator

// An emulated chassis on a loopback address of its own whose DMM sits in slot 3 and opens as a module fresh
// from its power-up: the slot opens, every setting reads back zero (the input its backplane value), and the
// slot, its serial number and the chassis firmware identify themselves. Everything else is answered as the
// module's command rows answer an unscripted request, unless a test scripts it.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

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

    // From here on the module keeps every setting it is sent and answers the setting's get with it; a setting
    // not sent yet answers what it read back at the opening. Settings that share a request pair are told apart
    // by their selector.
    void keep_settings() {
        auto kept = std::make_shared<KeptSettings>();
        kept->values.insert_or_assign({SettingRow(DmmSetting::kInput).get, SettingCommands::kNoSelector},
                                      Value::int32(ImpDmmMeasurement::kInputInternal));
        for (const SettingCommands& row : ::kDmmSettings) {
            if (row.set == SettingCommands::kNoSetter) continue;
            const bool selected = row.selector != SettingCommands::kNoSelector;
            const auto key = [get = row.get, selected](const Request& request) {
                return std::pair(get, selected && !request.fields.empty() ? request.fields.front().as_int32()
                                                                          : SettingCommands::kNoSelector);
            };
            handle(kDmmSlot, row.set, [kept, key](const Request& request) {
                const std::lock_guard lock(kept->mutex);
                if (!request.fields.empty()) kept->values.insert_or_assign(key(request), request.fields.back());
                return Reply{};
            });
            handle(kDmmSlot, row.get, [kept, key, format = std::string(row.reply)](const Request& request) {
                const std::lock_guard lock(kept->mutex);
                const auto value = kept->values.find(key(request));
                return value == kept->values.end() ? full_reply(format, 0) : Reply{.values = {value->second}};
            });
        }
    }

private:
    // Shared with the handlers, which may outlive the members of this class while the emulator's thread stops.
    struct KeptSettings {
        std::mutex mutex;
        std::map<std::pair<uint32_t, int32_t>, Value> values;
    };
};

}  // namespace emulator

// A DMM library object, initialized in simulation or against an emulated chassis whose DMM sits in slot 3
// and answers the settings read-back with zeros, and a replaceable wire for field counts the network
// cannot produce.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "emulator/dmm_commands.h"
#include "emulator/module_emulator.h"
#include "emulator/system_commands.h"
#include "libquor/errors/quor_exception.h"
#include "libquor/libdmm/imp_dmm.h"

inline constexpr const char* kSimulated = "Simulate=True,QueryInstrStatus=False";
inline constexpr const char* kSimulatedResource = "TCPIP0::10.1.2.3::INSTR";
inline constexpr uint8_t kDmmChannel = 3;
inline constexpr int32_t kModuleRefuses = static_cast<int32_t>(0x80028006);
inline constexpr int32_t kModuleWarns = 0x00020001;
// How long a test waits for a request that a tear-down sends without waiting for its reply.
inline constexpr std::chrono::seconds kRequestsArrive{5};

// The code an error thrown by `call` carries; 0 when nothing was thrown.
template <typename Call>
int32_t ThrownCode(Call&& call) {
    try {
        call();
    } catch (const QUORException& error) {
        return error.code;
    }
    return 0;
}

class DmmTest : public ::testing::Test {
protected:
    void InitializeSimulated() { ASSERT_EQ(dmm_.Initialize(kSimulatedResource, false, false, kSimulated), 0); }

    // Slot 3 of the emulated chassis opens, and the read-back finds every setting at zero (the input at its
    // backplane value).
    void AnswerOpen() {
        chassis_.answer(kDmmChannel, kOpSlotOpen.opcode, {});
        for (const SettingCommands& row : kDmmSettings) {
            chassis_.answer(kDmmChannel, row.get, emulator::full_reply(row.reply, 0));
        }
        chassis_.answer(kDmmChannel, SettingRow(DmmSetting::kInput).get,
                        {.values = {emulator::Value::int32(ImpDmmMeasurement::kInputInternal)}});
    }

    // Initialize of slot 3 of the emulated chassis.
    int32_t InitializeLiveSlot() {
        return dmm_.Initialize("TCPIP0::" + chassis_.host() + "::INSTR", false, false,
                               "Simulate=False,QueryInstrStatus=False, DriverSetup = Slots=(3)");
    }

    void InitializeLive() {
        AnswerOpen();
        ASSERT_EQ(InitializeLiveSlot(), 0);
        chassis_.clear_requests();
    }

    // Requests of one opcode that reached the chassis.
    std::vector<emulator::Request> RequestsFor(uint32_t opcode) const {
        std::vector<emulator::Request> found;
        for (const emulator::Request& request : chassis_.requests()) {
            if (request.opcode == opcode) found.push_back(request);
        }
        return found;
    }

    // Whether the chassis receives a request of `opcode` on `channel`.
    bool Received(uint8_t channel, uint32_t opcode) const {
        for (;;) {
            const std::vector<emulator::Request> requests = chassis_.requests();
            for (const emulator::Request& request : requests) {
                if (request.channel == channel && request.opcode == opcode) return true;
            }
            if (!chassis_.wait_for_requests(requests.size() + 1, kRequestsArrive)) return false;
        }
    }

    // Opcodes of the requests that reached the chassis, in order; only those `which` picks when it is given.
    std::vector<uint32_t> Opcodes(const std::function<bool(const emulator::Request&)>& which = {}) const {
        std::vector<uint32_t> opcodes;
        for (const emulator::Request& request : chassis_.requests()) {
            if (!which || which(request)) opcodes.push_back(request.opcode);
        }
        return opcodes;
    }

    DriverSession& session() { return dmm_.GetSession(); }
    ImpDmmState& state() { return dmm_.GetDmmState(); }

    emulator::ModuleEmulator chassis_{emulator::kDmmCommandRows};
    ImpDmm dmm_;
};

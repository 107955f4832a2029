// An instrument library in miniature for the inherent tests: a state, scripted open and counted close hooks,
// and the three generic capability objects, initialized in simulation or against a module emulator.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "emulator/link_commands.h"
#include "emulator/module_emulator.h"
#include "libquor/inherent/imp_inherent.h"
#include "libquor/inherent/imp_inherent_driver_operation.h"
#include "libquor/inherent/imp_inherent_identity.h"
#include "libquor/inherent/imp_inherent_utility.h"
#include "libquor/session/module_type.h"

class TestState : public State {
public:
    int32_t GetModuleType() const override { return kModuleTypeDmm; }
    bool AllowsDefaultSlot() const override { return true; }
};

class TestInstrument : public ImpInherent {
public:
    TestInstrument() : utility(GetSession(), state), identity(GetSession(), state), operation(GetSession(), state) {
        SetState(state);
    }

    // What the open hook answers; it records the reset flag it was given.
    std::function<int32_t()> open = [] { return 0; };
    std::vector<bool> openResets;
    int closeCalls = 0;

    TestState state;
    ImpInherentCapabilityUtility utility;
    ImpInherentCapabilityIdentity identity;
    ImpInherentCapabilityDriverOperation operation;

protected:
    int32_t OpenInstrument(bool reset) override {
        openResets.push_back(reset);
        return open();
    }
    // As an instrument library closes: the settings go back to their reset values and the slots are closed.
    int32_t CloseInstrument() override {
        ++closeCalls;
        GetSession().GetSettings().Reset();
        return GetSession().GetConnectionManager().Disconnect();
    }
};

inline constexpr const char* kSimulated = "Simulate=True,QueryInstrStatus=False";
inline constexpr const char* kSimulatedResource = "TCPIP0::10.1.2.3::INSTR";
inline constexpr uint8_t kDmmChannel = 3;
inline constexpr uint8_t kChassisChannel = 0;

// The message an error thrown by `call` carries, checked against its code.
template <typename Call>
std::string ThrownMessage(int32_t code, Call&& call) {
    try {
        call();
    } catch (const QUORException& error) {
        EXPECT_EQ(error.code, code) << error.message;
        return error.message;
    }
    ADD_FAILURE() << "nothing thrown";
    return {};
}

class InherentTest : public ::testing::Test {
protected:
    void InitializeSimulated(const std::string& options = kSimulated) {
        ASSERT_EQ(instrument_.Initialize(kSimulatedResource, false, false, options), 0);
    }

    // Connects slot 3 of the emulated chassis.
    void InitializeLive(const std::string& standardOptions = "Simulate=False,QueryInstrStatus=False") {
        ASSERT_EQ(instrument_.Initialize(Resource(), false, false, standardOptions + ", DriverSetup = Slots=(3)"), 0);
    }

    std::string Resource() const { return "TCPIP0::" + chassis_.host() + "::INSTR"; }

    // Requests of one opcode that reached the chassis.
    std::vector<emulator::Request> RequestsFor(uint32_t opcode) const {
        std::vector<emulator::Request> found;
        for (const emulator::Request& request : chassis_.requests()) {
            if (request.opcode == opcode) found.push_back(request);
        }
        return found;
    }

    DriverSession& session() { return instrument_.GetSession(); }

    emulator::ModuleEmulator chassis_{emulator::kLinkCommandRows};
    TestInstrument instrument_;
};

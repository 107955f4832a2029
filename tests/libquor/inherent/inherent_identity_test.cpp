/*
 * Checks the identity capability, which answers texts about the driver and about the connected
 * instrument. Driver texts are fixed and available before Initialize; instrument texts need a
 * session, and model and firmware revision are asked from the chassis when the session is live.
 * Tables of getter pointers run the same checks over several texts, with the emulator scripted
 * beforehand to supply the chassis replies. The last test replaces one text in a derived class and
 * reads it through the property entry.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "inherent_fixture.h"
#include "libquor/errors/inherent_codes.h"
#include "libquor/inherent/identity_commands.h"
#include "libquor/inherent/imp_inherent_identity.h"

namespace {

using emulator::Reply;
using emulator::Value;

constexpr const char* kVendor = "Trelvik Instruments Corporation";

// A successful reply with a single text value, the form in which the chassis answers model and
// firmware revision.
Reply TextReply(const std::string& text) {
    return {.status = 0, .values = {Value::text(text)}};
}
// Raw bytes let a test leave out a closing zero or put one in the middle.
Reply BytesReply(std::vector<uint8_t> bytes) {
    return {.status = 0, .values = {Value::bytes(bytes)}};
}

using TextGetter = int32_t (LibInherentCapabilityIdentity::*)(std::string*);

// The getter points into the Lib base class, while the tests call it on the Imp object.
struct TextCase {
    const char* name;
    TextGetter getter;
    std::string expected;
};

std::ostream& operator<<(std::ostream& out, const TextCase& c) {
    return out << c.name;
}

// Some of the answers are empty by default. They still count as answers, so the getter returns 0.
const TextCase kWithoutConnection[] = {
    {"Description", &LibInherentCapabilityIdentity::get_Description, "Software driver for Trelvik instruments"},
    {"Revision", &LibInherentCapabilityIdentity::get_Revision, ""},
    {"Vendor", &LibInherentCapabilityIdentity::get_Vendor, kVendor},
    {"Identifier", &LibInherentCapabilityIdentity::get_Identifier, ""},
    {"SupportedInstrumentModels", &LibInherentCapabilityIdentity::get_SupportedInstrumentModels, ""},
};

class IdentityWithoutConnection : public InherentTest, public ::testing::WithParamInterface<TextCase> {};

TEST_P(IdentityWithoutConnection, AnswersBeforeInitialize) {
    // A text that is not expected, so that an empty answer has to be written and cannot pass by
    // default.
    std::string text = "old";
    EXPECT_EQ((instrument_.identity.*GetParam().getter)(&text), 0);
    EXPECT_EQ(text, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Getters, IdentityWithoutConnection, ::testing::ValuesIn(kWithoutConnection),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(InherentTest, SpecificationVersionsAreZero) {
    int32_t major = -1;
    int32_t minor = -1;
    EXPECT_EQ(instrument_.identity.get_SpecificationMajorVersion(&major), 0);
    EXPECT_EQ(instrument_.identity.get_SpecificationMinorVersion(&minor), 0);
    EXPECT_EQ(major, 0);
    EXPECT_EQ(minor, 0);
}

// In simulation the manufacturer is still the vendor text, because it does not come from the
// chassis. Model and firmware revision would, so they answer a fixed substitute.
const TextCase kWithConnection[] = {
    {"GroupCapabilities", &LibInherentCapabilityIdentity::get_GroupCapabilities, ""},
    {"InstrumentManufacturer", &LibInherentCapabilityIdentity::get_InstrumentManufacturer, kVendor},
    {"InstrumentModel", &LibInherentCapabilityIdentity::get_InstrumentModel,
     ImpInherentCapabilityIdentity::kNotAvailableWhileSimulating},
    {"InstrumentFirmwareRevision", &LibInherentCapabilityIdentity::get_InstrumentFirmwareRevision,
     ImpInherentCapabilityIdentity::kNotAvailableWhileSimulating},
};

class IdentityWithConnection : public InherentTest, public ::testing::WithParamInterface<TextCase> {};

TEST_P(IdentityWithConnection, IsRefusedBeforeInitializeAndAnswersInSimulation) {
    std::string text = "old";
    // Each case has a fresh fixture, so the instrument is not initialized yet. The refusal must
    // come before the output is written.
    ThrownMessage(codes::kNotConnected, [&] { (instrument_.identity.*GetParam().getter)(&text); });
    EXPECT_EQ(text, "old");
    InitializeSimulated();
    EXPECT_EQ((instrument_.identity.*GetParam().getter)(&text), 0);
    EXPECT_EQ(text, GetParam().expected);
    // The case name doubles as the end of the method name: "InstrumentModel" gives
    // "ImpInherentCapabilityIdentity::get_InstrumentModel". A new row has to be named after its
    // getter for the message to match.
    const std::string operation = std::string("ImpInherentCapabilityIdentity::get_") + GetParam().name;
    EXPECT_EQ(ThrownMessage(codes::kNullPointerArgument, [&] { (instrument_.identity.*GetParam().getter)(nullptr); }),
              "Null pointer passed for method " + operation + ", parameter val.");
}

INSTANTIATE_TEST_SUITE_P(Getters, IdentityWithConnection, ::testing::ValuesIn(kWithConnection),
                         [](const auto& info) { return std::string(info.param.name); });

// Each chassis is asked once, on its own channel 0, whatever slots the instrument uses.
TEST_F(InherentTest, ChassisTextsAreAskedOnceOnTheChassisChannel) {
    // Scripted for channel 0, while the module in use sits on channel 3. A getter that asked the
    // module's channel would not receive these texts.
    chassis_.answer(kChassisChannel, kOpGetFirmwareRevision.opcode, TextReply("FW 4.2"));
    chassis_.answer(kChassisChannel, kOpGetModel.opcode, TextReply("KZ7700"));
    InitializeLive();
    const struct {
        TextGetter getter;
        uint32_t opcode;
        const char* expected;  // one chassis: no separating comma
    } kTexts[] = {
        {&LibInherentCapabilityIdentity::get_InstrumentFirmwareRevision, kOpGetFirmwareRevision.opcode, "FW 4.2"},
        {&LibInherentCapabilityIdentity::get_InstrumentModel, kOpGetModel.opcode, "KZ7700"}};
    for (const auto& text : kTexts) {
        std::string answer;
        EXPECT_EQ((instrument_.identity.*text.getter)(&answer), 0);
        EXPECT_EQ(answer, text.expected);
        const std::vector<emulator::Request> asked = RequestsFor(text.opcode);
        // Stops the test if the count is wrong, since the next line reads the first element.
        // Counting by opcode keeps the request of the other getter out of it.
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].channel, kChassisChannel);
    }
}

// A module's text is read no further than the bytes that arrived, and ends at a zero inside them.
TEST_F(InherentTest, ReceivedTextsAreTakenByTheirReceivedLength) {
    // One-time replies are used up in order: the first call gets the three bytes without a closing
    // zero, the second gets the next reply. This also depends on the revision being asked again
    // rather than remembered.
    chassis_.answer_once(kChassisChannel, kOpGetFirmwareRevision.opcode, BytesReply({'1', '.', '0'}));
    chassis_.answer_once(kChassisChannel, kOpGetFirmwareRevision.opcode, BytesReply({'2', 0, 'x'}));
    InitializeLive();
    std::string revision;
    EXPECT_EQ(instrument_.identity.get_InstrumentFirmwareRevision(&revision), 0);
    EXPECT_EQ(revision, "1.0");
    EXPECT_EQ(instrument_.identity.get_InstrumentFirmwareRevision(&revision), 0);
    // Of the bytes '2', 0, 'x' just the part before the zero is kept.
    EXPECT_EQ(revision, "2");
}

TEST_F(InherentTest, ModuleStatusOfTheModelIsThrown) {
    // The reply is well formed but carries a status other than zero. That status must win over the
    // text and become the code of the thrown error.
    chassis_.answer(kChassisChannel, kOpGetModel.opcode, {.status = -7, .values = {Value::text("")}});
    InitializeLive();
    std::string model;
    ThrownMessage(-7, [&] { instrument_.identity.get_InstrumentModel(&model); });
}

// Stands for an instrument library that supplies its own description by overriding the hook behind
// the getter.
class DmmLikeIdentity : public ImpInherentCapabilityIdentity {
public:
    using ImpInherentCapabilityIdentity::ImpInherentCapabilityIdentity;

protected:
    std::string ProvideDescription() override { return "derived description"; }
};

TEST_F(InherentTest, PropertyEntryRunsTheDerivedHook) {
    // A second identity object on the same session and state; no Initialize is needed, as the
    // description is a driver text.
    DmmLikeIdentity identity(session(), instrument_.state);
    std::string description;
    // The entry is a member of the base class, yet its owner must lead to the derived object, or
    // the default description would come back.
    EXPECT_EQ(identity.Description.get(identity.Description.owner, &description), 0);
    EXPECT_EQ(description, "derived description");
    // A read-only property has a null put, so code that works through entries must test it before
    // calling.
    EXPECT_EQ(identity.Description.put, nullptr);
}

}  // namespace

/*
 * Checks the driver operation capability, which reads and writes the session's settings, its
 * simulation switch and the texts given to Initialize. Some settings answer at any time, while
 * others are refused with kNotConnected until Initialize has succeeded. Properties can be reached
 * through get and put methods or through an entry, a small record of function pointers plus the
 * owner to pass them, and both ways end in the same DriverSettings. The simulation tests show that
 * the mode chosen at Initialize decides whether it may change later.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "inherent_fixture.h"
#include "libquor/errors/inherent_codes.h"
#include "libquor/errors/library_codes.h"
#include "libquor/inherent/imp_inherent_driver_operation.h"

namespace {

using Operation = ImpInherentCapabilityDriverOperation;

// Pairs a property entry with the settings field behind it. Both are pointers to members, so the
// table can be built before an instrument exists.
struct SettingCase {
    const char* name;
    Operation::BoolProperty Operation::*entry;
    bool DriverSettings::*field;
};

std::ostream& operator<<(std::ostream& out, const SettingCase& c) {
    return out << c.name;
}

// A wrong pairing inside the capability would show up here, because a value written through the
// entry is looked for in the named field.
const SettingCase kSettings[] = {
    {"InterchangeCheck", &Operation::InterchangeCheck, &DriverSettings::interchangeCheck},
    {"Cache", &Operation::Cache, &DriverSettings::cache},
    {"QueryInstrumentStatus", &Operation::QueryInstrumentStatus, &DriverSettings::queryInstrStatus},
    {"RangeCheck", &Operation::RangeCheck, &DriverSettings::rangeCheck},
    {"RecordCoercions", &Operation::RecordCoercions, &DriverSettings::recordCoercions},
};

class Setting : public InherentTest, public ::testing::WithParamInterface<SettingCase> {};

TEST_P(Setting, WritesAndReadsTheSessionSettingThroughItsEntry) {
    InitializeSimulated();
    // The entry's functions do not know their object, so entry.owner has to be passed on each
    // call.
    const Operation::BoolProperty& entry = instrument_.operation.*GetParam().entry;
    bool& stored = session().GetSettings().*GetParam().field;
    // The list copies both values before the loop starts, although stored is a reference that the
    // loop changes. With stored true the rounds write false, then true, so both values are tried
    // and the setting ends as it began.
    for (const bool value : {!stored, stored}) {
        ASSERT_EQ(entry.put(entry.owner, value), 0);
        EXPECT_EQ(stored, value);
        // Starts as the opposite value, so a get that writes nothing fails the check.
        bool read = !value;
        ASSERT_EQ(entry.get(entry.owner, &read), 0);
        EXPECT_EQ(read, value);
    }
}

INSTANTIATE_TEST_SUITE_P(Settings, Setting, ::testing::ValuesIn(kSettings),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(InherentTest, SettingsThatNeedNoConnectionAnswerBeforeInitialize) {
    bool cache = false;
    EXPECT_EQ(instrument_.operation.get_Cache(&cache), 0);
    // The cache is on by default, before options have been read.
    EXPECT_TRUE(cache);
    EXPECT_EQ(instrument_.operation.put_RangeCheck(false), 0);
    bool status = true;
    ThrownMessage(codes::kNotConnected, [&] { instrument_.operation.get_QueryInstrumentStatus(&status); });
    ThrownMessage(codes::kNotConnected, [&] { instrument_.operation.get_Simulate(&status); });
    ThrownMessage(codes::kNotConnected, [&] { instrument_.operation.put_Simulate(true); });
    // Refused getters leave their output alone.
    EXPECT_TRUE(status);
}

TEST_F(InherentTest, TextsComeFromInitialize) {
    std::string text = "old";
    ThrownMessage(codes::kNotConnected, [&] { instrument_.operation.get_DriverSetup(&text); });
    ThrownMessage(codes::kNotConnected, [&] { instrument_.operation.get_IoResourceDescriptor(&text); });
    EXPECT_EQ(text, "old");
    InitializeSimulated("Simulate=True,QueryInstrStatus=False, DriverSetup = Slots=(3)");
    EXPECT_EQ(instrument_.operation.get_DriverSetup(&text), 0);
    // The setup comes back in lower case and without the spaces around it: "Slots=(3)" was given,
    // "slots=(3)" is returned.
    EXPECT_EQ(text, "slots=(3)");
    EXPECT_EQ(instrument_.operation.get_IoResourceDescriptor(&text), 0);
    EXPECT_EQ(text, kSimulatedResource);
    EXPECT_EQ(instrument_.operation.get_LogicalName(&text), 0);
    EXPECT_EQ(text, "");
    text = "old";
    EXPECT_EQ(instrument_.operation.GetNextCoercionRecord(&text), 0);
    // With no coercion recorded the call still succeeds and overwrites the old text with an empty
    // one.
    EXPECT_EQ(text, "");
    EXPECT_EQ(ThrownMessage(codes::kNullPointerArgument, [&] { instrument_.operation.get_LogicalName(nullptr); }),
              "Null pointer passed for method ImpInherentCapabilityDriverOperation::get_LogicalName, parameter val.");
}

TEST_F(InherentTest, ResetInterchangeCheckClearsIt) {
    ASSERT_EQ(instrument_.operation.put_InterchangeCheck(true), 0);
    EXPECT_EQ(instrument_.operation.ResetInterchangeCheck(), 0);
    EXPECT_FALSE(session().GetSettings().interchangeCheck);
}

TEST_F(InherentTest, ASessionInitializedInSimulationStaysThere) {
    InitializeSimulated();
    const Operation::BoolProperty& simulate = instrument_.operation.Simulate;
    // Refused through the entry as well as through put_Simulate, so the entry is no way around the
    // rule.
    EXPECT_EQ(ThrownMessage(codes::kSimulationStateFixed, [&] { simulate.put(simulate.owner, false); }),
              "The simulation state cannot be changed.");
    bool simulating = false;
    EXPECT_EQ(simulate.get(simulate.owner, &simulating), 0);
    EXPECT_TRUE(simulating);
    // Asking for the state that already holds is accepted; the refusal is for a change.
    EXPECT_EQ(instrument_.operation.put_Simulate(true), 0);
}

TEST_F(InherentTest, ALiveSessionSwitchesSimulationOnAndOff) {
    InitializeLive();
    ASSERT_EQ(instrument_.operation.put_Simulate(true), 0);
    std::string revision = "old";
    EXPECT_EQ(instrument_.identity.get_InstrumentFirmwareRevision(&revision), 0);
    EXPECT_EQ(revision, ImpInherentCapabilityIdentity::kNotAvailableWhileSimulating);
    // The revision was answered locally. Opening the slots adds nothing to this list either, so a
    // request found here would come from the getter.
    EXPECT_TRUE(chassis_.requests().empty());
    ASSERT_EQ(instrument_.operation.put_Simulate(false), 0);
    EXPECT_FALSE(session().IsSimulating());
}

}  // namespace

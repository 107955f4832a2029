/*
 * Feeds option strings and resource lists to DriverSession::ParseOptions and checks the slot
 * records, settings, open logs and queued errors that result. A table covers outcomes that can be
 * judged from one call on a new session, while the fixture tests look at what a call leaves
 * behind, such as settings that survive a failure or a log that stays open after one. The option
 * text is lower-cased and stripped of spaces before it is taken apart, so expected messages,
 * stored texts and log paths appear in that form. The last test checks the splitting of the
 * resource list by itself.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "libquor/driver_session.h"
#include "libquor/library_codes.h"
#include "test_files.h"

namespace {

// The position in this list decides which slot numbers reach a chassis: 1, 2 and 3 belong to the
// first address, while 105 belongs to the second, 10.1.2.4.
constexpr const char* kTwoChassis = "TCPIP0::10.1.2.3::INSTR, TCPIP0::10.1.2.4::INSTR";
constexpr const char* kOneChassis = "TCPIP0::10.1.2.3::INSTR";
constexpr int32_t kDmm = kModuleTypeDmm;

// One call of ParseOptions with its expected outcome. A row may end after its slots; the message
// then stays empty, which means that nothing is expected in the error queue.
struct OptionCase {
  const char* name;
  const char* resource;
  const char* options;
  // When simulating without a slot list, true supplies slot 1 and false makes the call fail. With
  // false, a listed slot must also name its module, so slots=(3) fails and slots=(3=DMM7) passes.
  bool defaultSlot;
  int32_t status;
  std::vector<SlotRecord> slots;
  // The message an error leaves in the queue; empty when the code is returned without being queued.
  const char* message = "";
};

// The test framework prints a parameter through this operator, so a failing row is reported by its
// name.
std::ostream& operator<<(std::ostream& out, const OptionCase& c) { return out << c.name; }

SlotRecord Slot(const char* address, int32_t slot, const char* id = "") { return SlotRecord(address, kDmm, slot, id); }

// In slots=(1-3=mymod,105) the id covers the whole range, giving slots 1, 2 and 3 the id mymod and
// 105 none. A bad range is reported by its first number: 5 for 5-3, and 99 for 99-101, which would
// run from one chassis into the next. A repeated slot, as in (2,1-3), is reported under the key
// slots instead. An unusable bool is quoted with its equals sign. 205 passes while simulating but
// fails with two chassis, since it would need a third.
const std::vector<OptionCase> kOptionCases = {
    {"DriverCoreTextWithSlotList",
     "",
     "Simulate=True,QueryInstrStatus=False, DriverSetup = Slots=(3)",
     true,
     0,
     {Slot("", 3)}},
    {"SimulatedDefaultSlot", "", "Simulate=True,QueryInstrStatus=False", true, 0, {Slot("", 1)}},
    {"SimulatedWithoutDefaultSlot",
     "",
     "Simulate=True,QueryInstrStatus=False",
     false,
     codes::kMustNameSlotsWhenSimulating,
     {}},
    {"SimulatedSlotNeedsModuleName",
     "",
     "Simulate=True, DriverSetup = slots=(3)",
     false,
     codes::kMustNameModuleWhenSimulating,
     {}},
    {"SimulatedNamedModule", "", "Simulate=True, DriverSetup = slots=(3=DMM7)", false, 0, {Slot("", 3, "dmm7")}},
    {"SimulatedSlotsNeedNoAddress", "", "Simulate=True, DriverSetup = slots=(205)", true, 0, {Slot("", 205)}},
    {"RangesAndResources",
     kTwoChassis,
     "Simulate=False, DriverSetup = slots=(1-3=mymod,105)",
     true,
     0,
     {Slot("10.1.2.3", 1, "mymod"), Slot("10.1.2.3", 2, "mymod"), Slot("10.1.2.3", 3, "mymod"), Slot("10.1.2.4", 105)}},
    {"SlotZeroOfAChassis",
     kOneChassis,
     "DriverSetup=slots=(100)",
     true,
     codes::kUnknownOptionValue,
     {},
     "The 100 value in the option string is unknown."},
    {"FallingRange",
     kOneChassis,
     "DriverSetup=slots=(5-3)",
     true,
     codes::kUnknownOptionValue,
     {},
     "The 5 value in the option string is unknown."},
    {"RangeAcrossResources",
     kTwoChassis,
     "DriverSetup=slots=(99-101)",
     true,
     codes::kUnknownOptionValue,
     {},
     "The 99 value in the option string is unknown."},
    {"RepeatedSlot",
     kOneChassis,
     "DriverSetup=slots=(2,1-3)",
     true,
     codes::kUnknownOptionValue,
     {},
     "The slots value in the option string is unknown."},
    {"SlotOfAMissingResource",
     kTwoChassis,
     "DriverSetup=slots=(205=x)",
     true,
     codes::kUnknownOptionValue,
     {},
     "The 205 value in the option string is unknown."},
    {"SlotNumberOverflow",
     kOneChassis,
     "DriverSetup=slots=(99999999999)",
     true,
     codes::kUnknownOptionValue,
     {},
     "The 99999999999 value in the option string is unknown."},
    {"EmptySlotList",
     kOneChassis,
     "DriverSetup=slots=()",
     true,
     codes::kUnknownOptionValue,
     {},
     "The  value in the option string is unknown."},
    {"UnknownDriverSetupKey",
     "",
     "Simulate=True, DriverSetup = Model=x, Slots=(3)",
     true,
     codes::kInvalidValue,
     {},
     "Invalid value (model=x,slots=(3)) for method Initialize, parameter optionsString."},
    {"UnknownStandardKey",
     "",
     "Simulate=True, Speed=1",
     true,
     codes::kInvalidValue,
     {},
     "Invalid value (simulate=true,speed=1) for method Initialize, parameter optionsString."},
    {"UnusableBoolValue",
     "",
     "Simulate=yes",
     true,
     codes::kUnknownOptionValue,
     {},
     "The =yes value in the option string is unknown."},
    {"UnusableDriverSetupBool",
     "",
     "Simulate=1, DriverSetup=debugprint=maybe",
     true,
     codes::kUnknownOptionValue,
     {},
     "The =maybe value in the option string is unknown."},
    {"ResourceWithoutInterface", "10.1.2.3::INSTR", "DriverSetup=slots=(1)", true, codes::kUnknownResource, {}},
    {"OneOfTwoResourcesWithoutAddress",
     "TCPIP0::10.1.2.3::INSTR,TCPIP0::::INSTR",
     "DriverSetup=slots=(1)",
     true,
     codes::kUnknownResource,
     {}},
    {"ResourceNotParsedWhileSimulating", "nonsense", "Simulate=VI_TRUE", true, 0, {Slot("", 1)}},
    {"LogLevelOverflow",
     "",
     "Simulate=True, DriverSetup=LogFile=@LOG@,LogLevel=4294967296",
     true,
     codes::kUnknownOptionValue,
     {},
     "The 4294967296 value in the option string is unknown."},
    {"BadLogMode", "", "Simulate=True, DriverSetup=LogFile=@LOG@,LogMode=append", true, codes::kLogFileBadMode, {}},
    {"BadSelfTestLogMode",
     "",
     "Simulate=True, DriverSetup=SelfTestLog=@LOG@,SelfTestLogMode=r",
     true,
     codes::kLogFileBadMode,
     {}},
};

// The framework builds this fixture anew for each row, so a log left open or an error left queued
// by one row cannot reach the next.
class OptionTableTest : public ::testing::TestWithParam<OptionCase> {
 protected:
  TempFolder folder;
  DriverSession session;
};

TEST_P(OptionTableTest, YieldsSlotsOrError) {
  const OptionCase& c = GetParam();
  std::string options = c.options;
  // The folder exists only while the test runs, so the static table holds a five-character
  // placeholder that is swapped for a real path here. Rows without it go through unchanged.
  if (const size_t at = options.find("@LOG@"); at != std::string::npos) options.replace(at, 5, folder.File("a.log"));
  // The list starts with a leftover record to show that ParseOptions replaces the contents. It
  // must vanish on failure too, where the expected list is empty.
  std::vector<SlotRecord> slots = {Slot("stale", 9)};
  EXPECT_EQ(session.ParseOptions(kDmm, c.resource, options, &slots, c.defaultSlot), c.status);
  EXPECT_EQ(slots, c.slots);
  int32_t code = 0;
  std::string message;
  ASSERT_EQ(session.GetErrorQueue().ErrorQuery(&code, &message), 0);
  // An empty queue answers "Success.", so rows without a message also prove that their error code
  // was returned without being queued.
  EXPECT_EQ(message, *c.message != '\0' ? c.message : "Success.");
}

// The row's name becomes part of the test name, so it has to be unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(Options, OptionTableTest, ::testing::ValuesIn(kOptionCases),
                         [](const auto& info) { return std::string(info.param.name); });

class OptionParserTest : public ::testing::Test {
 protected:
  // The default slot is switched on here, so a simulated parse without a slot list still succeeds,
  // with slot 1.
  int32_t Parse(const std::string& options, const std::string& resource = "") {
    return session.ParseOptions(kDmm, resource, options, &slots, true);
  }

  TempFolder folder;
  DriverSession session;
  // A reference into the session, which is why it is declared after it. Tests see the current
  // settings after a parse without fetching them again.
  DriverSettings& settings = session.GetSettings();
  std::vector<SlotRecord> slots;
};

TEST_F(OptionParserTest, SuccessStoresEverySetting) {
  ASSERT_EQ(Parse("Simulate=True, QueryInstrStatus=True, Cache=False, RangeCheck=False, InterchangeCheck=True, "
                  "DriverSetup = IndividualRelayMode=1, DebugPrint=vi_true, Slots=(3)",
                  "TCPIP0::10.1.2.3::INSTR"),
            0);
  EXPECT_TRUE(settings.simulate);
  // The simulation state can be read from the settings and from the session, and a successful
  // parse has to bring both into line.
  EXPECT_TRUE(session.IsSimulating());
  EXPECT_TRUE(settings.queryInstrStatus);
  EXPECT_FALSE(settings.cache);
  // Range checking and interchange checking are not the option text's to change.
  EXPECT_TRUE(settings.rangeCheck);
  EXPECT_FALSE(settings.interchangeCheck);
  EXPECT_TRUE(settings.individualRelayMode);
  EXPECT_TRUE(session.IsDebugPrint());
  // The text is kept as it looks after lower-casing and removal of spaces, not as the caller typed
  // it.
  EXPECT_EQ(settings.driverSetup, "individualrelaymode=1,debugprint=vi_true,slots=(3)");
  EXPECT_EQ(settings.resourceName, "TCPIP0::10.1.2.3::INSTR");
  // Exactly one slot was listed, so its number is remembered; a list of two gives kNoSingleSlot
  // instead.
  EXPECT_EQ(settings.singleSlot, 3);
  EXPECT_EQ(settings.moduleType, kDmm);
}

TEST_F(OptionParserTest, SeveralSlotsLeaveNoSingleSlot) {
  ASSERT_EQ(Parse("Simulate=True, DriverSetup = slots=(3,4)"), 0);
  EXPECT_EQ(settings.singleSlot, DriverSettings::kNoSingleSlot);
}

TEST_F(OptionParserTest, FailureKeepsThePreviousSettings) {
  ASSERT_EQ(Parse("Simulate=True, Cache=False, DriverSetup = slots=(3)"), 0);
  // The unknown key stands last, behind valid new values for simulate and cache. That the old
  // values survive shows that settings are stored only once the whole text has been accepted. The
  // slot list gets no such protection and comes back empty.
  EXPECT_EQ(Parse("Simulate=False, Cache=True, DriverSetup = slots=(3), bogus=1", "TCPIP0::10.1.2.3::INSTR"),
            codes::kInvalidValue);
  EXPECT_TRUE(slots.empty());
  EXPECT_TRUE(settings.simulate);
  EXPECT_TRUE(session.IsSimulating());
  EXPECT_FALSE(settings.cache);
  EXPECT_EQ(settings.singleSlot, 3);
}

TEST_F(OptionParserTest, KeyWithoutValueTakesTheValueOfTheNextItem) {
  // simulate has no equals sign of its own, so it takes false from cache=false. Simulation is
  // therefore off, the resource is parsed, and the record carries its address.
  ASSERT_EQ(Parse("simulate,cache=false, DriverSetup = slots=(1)", "TCPIP0::10.1.2.3::INSTR"), 0);
  EXPECT_FALSE(settings.simulate);
  EXPECT_FALSE(settings.cache);
  EXPECT_EQ(slots, std::vector<SlotRecord>{Slot("10.1.2.3", 1)});
}

TEST_F(OptionParserTest, LogPathIsLowerCasedWithoutSpacesAndOpensWithModeAndLevel) {
  // The path goes through the same lower-casing and space removal as the rest of the text, so "My
  // Log.TXT" is opened as "mylog.txt". This works only if the temporary folder's own path has no
  // capitals or spaces.
  const std::string written = folder.File("My Log.TXT");
  const std::string opened = folder.File("mylog.txt");
  { std::ofstream(opened) << "old\n"; }
  ASSERT_EQ(Parse("Simulate=True, DriverSetup = LogFile=" + written + ", LogMode=a, LogLevel=3"), 0);
  EXPECT_TRUE(session.GetLogFile().IsOpen());
  EXPECT_EQ(session.GetLogFile().Level(), 3);
  session.GetLogFile().WriteLine("new");
  EXPECT_EQ(ReadFile(opened), "old\nnew\n");
}

TEST_F(OptionParserTest, LogModeIsFoundInsideSelfTestLogMode) {
  const std::string path = folder.File("a.log");
  { std::ofstream(path) << "old\n"; }
  // The search for logmode takes the tail of selftestlogmode=a and leaves "selftest" over.
  EXPECT_EQ(Parse("Simulate=True, DriverSetup = LogFile=" + path + ", SelfTestLogMode=a"), codes::kInvalidValue);
  ASSERT_TRUE(session.GetLogFile().IsOpen());
  session.GetLogFile().WriteLine("new");
  EXPECT_EQ(ReadFile(path), "old\nnew\n");
  EXPECT_FALSE(session.GetSelfTestLog().IsOpen());
}

TEST_F(OptionParserTest, SelfTestLogOpensWithItsMode) {
  const std::string path = folder.File("selftest.log");
  // With SelfTestLog in place of LogFile, the key SelfTestLogMode is used up whole and nothing is
  // left over, so the call succeeds.
  ASSERT_EQ(Parse("Simulate=True, DriverSetup = SelfTestLog=" + path + ", SelfTestLogMode=w"), 0);
  EXPECT_TRUE(session.GetSelfTestLog().IsOpen());
  EXPECT_FALSE(session.GetLogFile().IsOpen());
  EXPECT_TRUE(std::filesystem::exists(path));
}

TEST_F(OptionParserTest, LogOpenedByAFailedParseStaysOpen) {
  const std::string path = folder.File("a.log");
  // The log is opened before slot 100 is refused, and the failure does not close it again. A
  // caller that tries again with a LogFile key must close the log first, or it gets
  // kLogFileAlreadyOpen.
  EXPECT_EQ(Parse("Simulate=True, DriverSetup = LogFile=" + path + ", slots=(100)"), codes::kUnknownOptionValue);
  EXPECT_TRUE(session.GetLogFile().IsOpen());
  EXPECT_EQ(Parse("Simulate=True, DriverSetup = LogFile=" + path), codes::kLogFileAlreadyOpen);
}

TEST_F(OptionParserTest, DebugPrintReachesTheLogUpToItsLevel) {
  const std::string path = folder.File("a.log");
  EXPECT_EQ(session.GetLogFile().DebugPrint(1, "before %d", 1), 0);
  ASSERT_EQ(Parse("Simulate=True, DriverSetup = DebugPrint=True, LogFile=" + path + ", LogLevel=2"), 0);
  // With level 2, a message of level 2 is written and one of level 3 is dropped. Both calls return
  // 0, so the result does not tell whether anything was written.
  EXPECT_EQ(session.GetLogFile().DebugPrint(2, "shown %d", 2), 0);
  EXPECT_EQ(session.GetLogFile().DebugPrint(3, "hidden %d", 3), 0);
  EXPECT_EQ(ReadFile(path), "shown 2\n");
}

TEST(ResourceListTest, AddressesInOrderWithEmptyOnesForUnusableNames) {
  // An unusable name gives an empty string instead of being left out, so the other addresses keep
  // their positions, which slot numbers above 100 count by.
  EXPECT_EQ(DriverSession::ParseResourceList("TCPIP0::10.1.2.3::INSTR , TCPIP::host.lan::5025::INSTR,tcpip0::1::instr,"
                                             "TCPIP0::10.0.0.9"),
            (std::vector<std::string>{"10.1.2.3", "host.lan", "", ""}));
  EXPECT_TRUE(DriverSession::ParseResourceList("").empty());
}

}  // namespace

/*
 * Checks how the session's option text and resource list become slot records, settings, open logs
 * or an error. A table drives the single-parse cases, each in a fresh session, and compares the
 * return code, the slots, the settings and the queued message. Separate fixture tests handle what
 * a table row cannot show: a second parse in the same session, the content of log files and output
 * by debug level. The rule behind many of them is that a failed parse leaves the settings
 * untouched and empties the slot list, but does not close a log it has already opened.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "libquor/errors/library_codes.h"
#include "libquor/session/driver_session.h"
#include "libquor/test_files.h"

namespace {

// A slot number also selects its resource by hundreds: numbers below 100 use the first address and
// 105 uses the second. With these two addresses 205 fails, because it would need a third. The
// record keeps the full number, so 105 is stored as 105 and not as 5.
constexpr const char* kTwoChassis = "TCPIP0::10.1.2.3::INSTR, TCPIP0::10.1.2.4::INSTR";
constexpr const char* kOneChassis = "TCPIP0::10.1.2.3::INSTR";
constexpr int32_t kDmm = kModuleTypeDmm;

// One row of the table. The defaults describe a successful parse that changes no setting, so a row
// names just what differs from that. A failing row therefore leaves slots empty and the settings
// at their fresh values.
struct OptionCase {
    const char* name;
    const char* resource = "";
    const char* options = "";
    // Passed on as the last ParseOptions argument. When true, a simulated session without a slot
    // list gets slot 1 and listed slots may go unnamed; when false, both the slots and their
    // modules must be named.
    bool defaultSlot = true;
    int32_t status = 0;
    std::vector<SlotRecord> slots = {};
    // The message an error leaves in the queue; empty when the code is returned without being queued.
    const char* message = "";
    // The settings afterwards; a failure leaves those of the fresh session.
    bool simulate = false;
    bool queryInstrStatus = false;
    bool cache = true;
    // Holds the slot number when the parse yields exactly one slot; two or more slots leave it at
    // kNoSingleSlot.
    int32_t singleSlot = DriverSettings::kNoSingleSlot;
};

// Lets the test framework print a failing row by its name instead of dumping its raw bytes.
std::ostream& operator<<(std::ostream& out, const OptionCase& c) {
    return out << c.name;
}

// Builds an expected record with the module type shared by these tests. Simulated slots have an
// empty address, even when a resource was given.
SlotRecord Slot(const char* address, int32_t slot, const char* id = "") {
    return SlotRecord(address, kDmm, slot, id);
}

// Names are compared after lowercasing and removal of blanks, which is why DMM7 is expected as
// dmm7 and messages quote text such as model=x,slots=(3). A range gives its module name to each of
// its slots: 1-3=mymod yields three records named mymod, and the 105 after it stays unnamed. A key
// without a value takes the next value found, so in "simulate,cache=false" both settings become
// false. A range must rise and stay within one resource, hence 5-3 and 99-101 fail and are
// reported by their first number.
const std::vector<OptionCase> kOptionCases = {
    {.name = "DriverCoreTextWithSlotList",
     .options = "Simulate=True,QueryInstrStatus=False, DriverSetup = Slots=(3)",
     .slots = {Slot("", 3)},
     .simulate = true,
     .singleSlot = 3},
    {.name = "SimulatedDefaultSlot",
     .options = "Simulate=True,QueryInstrStatus=True,Cache=0",
     .slots = {Slot("", 1)},
     .simulate = true,
     .queryInstrStatus = true,
     .cache = false,
     .singleSlot = 1},
    {.name = "SimulatedWithoutDefaultSlot",
     .options = "Simulate=True,QueryInstrStatus=False",
     .defaultSlot = false,
     .status = codes::kMustNameSlotsWhenSimulating},
    {.name = "SimulatedSlotNeedsModuleName",
     .options = "Simulate=True, DriverSetup = slots=(3)",
     .defaultSlot = false,
     .status = codes::kMustNameModuleWhenSimulating},
    {.name = "SimulatedNamedModule",
     .options = "Simulate=True, DriverSetup = slots=(3=DMM7)",
     .defaultSlot = false,
     .slots = {Slot("", 3, "dmm7")},
     .simulate = true,
     .singleSlot = 3},
    {.name = "SimulatedSlotsNeedNoAddress",
     .options = "Simulate=True, DriverSetup = slots=(205,4)",
     .slots = {Slot("", 205), Slot("", 4)},
     .simulate = true},
    {.name = "LargestSlotNumber",
     .options = "Simulate=True, DriverSetup=slots=(2147483647=m)",
     .slots = {Slot("", 2147483647, "m")},
     .simulate = true,
     .singleSlot = 2147483647},
    {.name = "RangeUpToTheLargestSlotNumber",
     .options = "Simulate=True, DriverSetup=slots=(2147483646-2147483647)",
     .slots = {Slot("", 2147483646), Slot("", 2147483647)},
     .simulate = true},
    {.name = "RangesAndResources",
     .resource = kTwoChassis,
     .options = "Simulate=False, DriverSetup = slots=(1-3=mymod,105)",
     .slots = {Slot("10.1.2.3", 1, "mymod"), Slot("10.1.2.3", 2, "mymod"), Slot("10.1.2.3", 3, "mymod"),
               Slot("10.1.2.4", 105)}},
    {.name = "KeyWithoutValueTakesTheNextValue",
     .resource = kOneChassis,
     .options = "simulate,cache=false, DriverSetup = slots=(1)",
     .slots = {Slot("10.1.2.3", 1)},
     .cache = false,
     .singleSlot = 1},
    {.name = "SlotZeroOfAChassis",
     .resource = kOneChassis,
     .options = "DriverSetup=slots=(100)",
     .status = codes::kUnknownOptionValue,
     .message = "The 100 value in the option string is unknown."},
    {.name = "FallingRange",
     .resource = kOneChassis,
     .options = "DriverSetup=slots=(5-3)",
     .status = codes::kUnknownOptionValue,
     .message = "The 5 value in the option string is unknown."},
    {.name = "RangeAcrossResources",
     .resource = kTwoChassis,
     .options = "DriverSetup=slots=(99-101)",
     .status = codes::kUnknownOptionValue,
     .message = "The 99 value in the option string is unknown."},
    {.name = "RepeatedSlot",
     .resource = kOneChassis,
     .options = "DriverSetup=slots=(2,1-3)",
     .status = codes::kUnknownOptionValue,
     .message = "The slots value in the option string is unknown."},
    {.name = "SlotOfAMissingResource",
     .resource = kTwoChassis,
     .options = "DriverSetup=slots=(205=x)",
     .status = codes::kUnknownOptionValue,
     .message = "The 205 value in the option string is unknown."},
    {.name = "SlotNumberOverflow",
     .resource = kOneChassis,
     .options = "DriverSetup=slots=(99999999999)",
     .status = codes::kUnknownOptionValue,
     .message = "The 99999999999 value in the option string is unknown."},
    {.name = "EmptySlotList",
     .resource = kOneChassis,
     .options = "DriverSetup=slots=()",
     .status = codes::kUnknownOptionValue,
     .message = "The  value in the option string is unknown."},
    {.name = "UnknownDriverSetupKey",
     .options = "Simulate=True, DriverSetup = Model=x, Slots=(3)",
     .status = codes::kInvalidValue,
     .message = "Invalid value (model=x,slots=(3)) for method Initialize, parameter optionsString."},
    {.name = "UnknownStandardKey",
     .options = "Simulate=True, Speed=1",
     .status = codes::kInvalidValue,
     .message = "Invalid value (simulate=true,speed=1) for method Initialize, parameter optionsString."},
    {.name = "UnusableBoolValue",
     .options = "Simulate=yes",
     .status = codes::kUnknownOptionValue,
     .message = "The =yes value in the option string is unknown."},
    {.name = "UnusableDriverSetupBool",
     .options = "Simulate=1, DriverSetup=debugprint=maybe",
     .status = codes::kUnknownOptionValue,
     .message = "The =maybe value in the option string is unknown."},
    {.name = "ResourceWithoutInterface",
     .resource = "10.1.2.3::INSTR",
     .options = "DriverSetup=slots=(1)",
     .status = codes::kUnknownResource},
    {.name = "OneOfTwoResourcesWithoutAddress",
     .resource = "TCPIP0::10.1.2.3::INSTR,TCPIP0::::INSTR",
     .options = "DriverSetup=slots=(1)",
     .status = codes::kUnknownResource},
    {.name = "EmptyResourceBeforeTheSlots",
     .options = "Simulate=False, DriverSetup=Slots=(3)",
     .status = codes::kUnknownResource},
    {.name = "BlankResource", .resource = "  ", .options = "DriverSetup=slots=(1)", .status = codes::kUnknownResource},
    {.name = "ResourceNotParsedWhileSimulating",
     .resource = "nonsense",
     .options = "Simulate=VI_TRUE",
     .slots = {Slot("", 1)},
     .simulate = true,
     .singleSlot = 1},
    {.name = "LogLevelOverflow",
     .options = "Simulate=True, DriverSetup=LogFile=@LOG@,LogLevel=4294967296",
     .status = codes::kUnknownOptionValue,
     .message = "The 4294967296 value in the option string is unknown."},
    {.name = "BadLogMode",
     .options = "Simulate=True, DriverSetup=LogFile=@LOG@,LogMode=append",
     .status = codes::kLogFileBadMode},
    {.name = "BadSelfTestLogMode",
     .options = "Simulate=True, DriverSetup=SelfTestLog=@LOG@,SelfTestLogMode=r",
     .status = codes::kLogFileBadMode},
};

class OptionTableTest : public ::testing::TestWithParam<OptionCase> {
protected:
    // Declared before the session so that it is destroyed after it: the folder outlives the
    // session that may hold a log file in it.
    TempFolder folder;
    DriverSession session;
};

TEST_P(OptionTableTest, YieldsSlotsSettingsOrError) {
    const OptionCase& c = GetParam();
    std::string options = c.options;
    // The table is built before any temporary folder exists, so rows carry a five-character marker
    // that is replaced here by a real path.
    if (const size_t at = options.find("@LOG@"); at != std::string::npos) options.replace(at, 5, folder.File("a.log"));
    // The stale record must vanish in every case: success replaces the list and failure empties
    // it.
    std::vector<SlotRecord> slots = {Slot("stale", 9)};
    EXPECT_EQ(session.ParseOptions(kDmm, c.resource, options, &slots, c.defaultSlot), c.status);
    EXPECT_EQ(slots, c.slots);
    const DriverSettings& settings = session.GetSettings();
    EXPECT_EQ(settings.simulate, c.simulate);
    EXPECT_EQ(session.IsSimulating(), c.simulate);
    EXPECT_EQ(settings.queryInstrStatus, c.queryInstrStatus);
    EXPECT_EQ(settings.cache, c.cache);
    EXPECT_EQ(settings.singleSlot, c.singleSlot);
    // The module type is stored on success alone, which makes it a sign that the settings were
    // taken over.
    EXPECT_EQ(settings.moduleType, c.status == 0 ? kDmm : kModuleTypeUnset);
    int32_t code = 0;
    std::string message;
    // An empty queue answers with the text "Success.", so rows without a message also prove that
    // their error code was returned without being queued.
    ASSERT_EQ(session.GetErrorQueue().ErrorQuery(&code, &message), 0);
    EXPECT_EQ(message, *c.message != '\0' ? c.message : "Success.");
}

// Row names become part of the test names, so they must be unique and consist of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Options, OptionTableTest, ::testing::ValuesIn(kOptionCases),
                         [](const auto& info) { return std::string(info.param.name); });

class OptionParserTest : public ::testing::Test {
protected:
    // Parses with the default slot allowed, so a simulated text without a slot list is valid and
    // yields slot 1.
    int32_t Parse(const std::string& options, const std::string& resource = "") {
        return session.ParseOptions(kDmm, resource, options, &slots, true);
    }

    TempFolder folder;
    DriverSession session;
    // Refers into the session and so has to be declared after it. It shows the current values
    // after each parse without being fetched again.
    DriverSettings& settings = session.GetSettings();
    std::vector<SlotRecord> slots;
};

TEST_F(OptionParserTest, SuccessStoresEverySetting) {
    ASSERT_EQ(Parse("Simulate=True, QueryInstrStatus=True, Cache=False, RangeCheck=False, InterchangeCheck=True, "
                    "DriverSetup = IndividualRelayMode=1, DebugPrint=vi_true, Slots=(3)",
                    "TCPIP0::10.1.2.3::INSTR"),
              0);
    // The resource is recorded even though simulation makes no use of its address.
    EXPECT_TRUE(settings.simulate);
    EXPECT_TRUE(session.IsSimulating());
    EXPECT_TRUE(settings.queryInstrStatus);
    EXPECT_FALSE(settings.cache);
    // Range checking and interchange checking are not the option text's to change.
    EXPECT_TRUE(settings.rangeCheck);
    EXPECT_FALSE(settings.interchangeCheck);
    EXPECT_TRUE(settings.individualRelayMode);
    EXPECT_TRUE(session.IsDebugPrint());
    // The text after DriverSetup is kept in its normalized form, lowercased and without blanks,
    // not as the caller wrote it.
    EXPECT_EQ(settings.driverSetup, "individualrelaymode=1,debugprint=vi_true,slots=(3)");
    EXPECT_EQ(settings.resourceName, "TCPIP0::10.1.2.3::INSTR");
    EXPECT_EQ(settings.singleSlot, 3);
    EXPECT_EQ(settings.moduleType, kDmm);
}

TEST_F(OptionParserTest, SeveralSlotsLeaveNoSingleSlot) {
    ASSERT_EQ(Parse("Simulate=True, DriverSetup = slots=(3,4)"), 0);
    EXPECT_EQ(settings.singleSlot, DriverSettings::kNoSingleSlot);
}

// The second text asks for the opposite of both simulate and cache and is valid up to bogus=1. If
// settings were applied key by key, the early ones would already have changed when the unknown key
// is met.
TEST_F(OptionParserTest, FailureKeepsThePreviousSettings) {
    ASSERT_EQ(Parse("Simulate=True, Cache=False, DriverSetup = slots=(3)"), 0);
    EXPECT_EQ(Parse("Simulate=False, Cache=True, DriverSetup = slots=(3), bogus=1", "TCPIP0::10.1.2.3::INSTR"),
              codes::kInvalidValue);
    // The output list is not protected like the settings: the slot 3 of the first parse is gone
    // from it, although singleSlot still says 3.
    EXPECT_TRUE(slots.empty());
    EXPECT_TRUE(settings.simulate);
    EXPECT_TRUE(session.IsSimulating());
    EXPECT_FALSE(settings.cache);
    EXPECT_EQ(settings.singleSlot, 3);
}

// A path names its file as written, blanks around it aside; keys, modes and levels match in any case and spacing.
TEST_F(OptionParserTest, LogPathsKeepTheirCaseAndBlanksAndOpenWithModeAndLevel) {
    // The folder is made beforehand because opening a log does not have to create missing
    // directories.
    std::filesystem::create_directory(folder.File("Caps"));
    const std::string log = folder.File("Caps/My Log.TXT");
    const std::string selfTest = folder.File("Caps/Self Test.LOG");
    { std::ofstream(log) << "old\n"; }
    ASSERT_EQ(Parse("Simulate=True, DriverSetup = LOGFILE = " + log +
                    " , Log Mode=A, LogLevel=3, SelfTestLog= " + selfTest + ", SelfTestLogMode = W"),
              0);
    EXPECT_TRUE(session.GetLogFile().IsOpen());
    EXPECT_EQ(session.GetLogFile().Level(), 3);
    session.GetLogFile().WriteLine("new");
    // Mode A is accepted as a, so the old line survives and the new one follows it. A truncating
    // open would leave just "new".
    EXPECT_EQ(ReadFile(log), "old\nnew\n");
    EXPECT_TRUE(session.GetSelfTestLog().IsOpen());
    EXPECT_TRUE(std::filesystem::exists(selfTest));
    // Keys and modes are lowercased and lose their blanks, while both paths come through
    // unchanged, including the blank inside "My Log.TXT".
    EXPECT_EQ(settings.driverSetup,
              "logfile=" + log + ",logmode=a,loglevel=3,selftestlog=" + selfTest + ",selftestlogmode=w");
}

TEST_F(OptionParserTest, LogModeIsFoundInsideSelfTestLogMode) {
    const std::string path = folder.File("a.log");
    { std::ofstream(path) << "old\n"; }
    // The search for logmode takes the tail of selftestlogmode=a and leaves "selftest" over.
    EXPECT_EQ(Parse("Simulate=True, DriverSetup = LogFile=" + path + ", SelfTestLogMode=a"), codes::kInvalidValue);
    // The log was opened before the leftover text was rejected, and with the mode meant for the
    // self test log: the old line is still there, so it was opened for appending.
    ASSERT_TRUE(session.GetLogFile().IsOpen());
    session.GetLogFile().WriteLine("new");
    EXPECT_EQ(ReadFile(path), "old\nnew\n");
    EXPECT_FALSE(session.GetSelfTestLog().IsOpen());
}

TEST_F(OptionParserTest, SelfTestLogOpensWithItsMode) {
    const std::string path = folder.File("selftest.log");
    // Without a LogFile key the same SelfTestLogMode key is read whole, and nothing is left over
    // to fail the parse.
    ASSERT_EQ(Parse("Simulate=True, DriverSetup = SelfTestLog=" + path + ", SelfTestLogMode=w"), 0);
    EXPECT_TRUE(session.GetSelfTestLog().IsOpen());
    EXPECT_FALSE(session.GetLogFile().IsOpen());
    EXPECT_TRUE(std::filesystem::exists(path));
}

TEST_F(OptionParserTest, LogOpenedByAFailedParseStaysOpen) {
    const std::string path = folder.File("a.log");
    // Slot 100 is invalid, but the log is open by the time this is found. Opening a log is a side
    // effect that a failure does not undo.
    EXPECT_EQ(Parse("Simulate=True, DriverSetup = LogFile=" + path + ", slots=(100)"), codes::kUnknownOptionValue);
    EXPECT_TRUE(session.GetLogFile().IsOpen());
    // Because the log is still open, even a corrected text that names the same file is refused. A
    // caller retrying in the same session has to reckon with this.
    EXPECT_EQ(Parse("Simulate=True, DriverSetup = LogFile=" + path), codes::kLogFileAlreadyOpen);
}

TEST_F(OptionParserTest, DebugPrintReachesTheLogUpToItsLevel) {
    const std::string path = folder.File("a.log");
    // Printing before a log is open succeeds and is dropped; the text does not appear in the file
    // opened later.
    EXPECT_EQ(session.GetLogFile().DebugPrint(1, "before %d", 1), 0);
    ASSERT_EQ(Parse("Simulate=True, DriverSetup = DebugPrint=True, LogFile=" + path + ", LogLevel=2"), 0);
    // A message is written when its level is at most LogLevel. With LogLevel=2, level 2 passes and
    // level 3 is skipped, and the caller gets 0 both times. Each written message ends with a line
    // break.
    EXPECT_EQ(session.GetLogFile().DebugPrint(2, "shown %d", 2), 0);
    EXPECT_EQ(session.GetLogFile().DebugPrint(3, "hidden %d", 3), 0);
    EXPECT_EQ(ReadFile(path), "shown 2\n");
}

// An unusable name yields an empty string instead of being left out, so the addresses after it
// keep their positions. That matters because a slot number picks its address by position. The
// second name shows that the interface number may be missing and that a port such as 5025 is not
// part of the address.
TEST(ResourceListTest, AddressesInOrderWithEmptyOnesForUnusableNames) {
    EXPECT_EQ(
        DriverSession::ParseResourceList("TCPIP0::10.1.2.3::INSTR , TCPIP::host.lan::5025::INSTR,tcpip0::1::instr,"
                                         "TCPIP0::10.0.0.9"),
        (std::vector<std::string>{"10.1.2.3", "host.lan", "", ""}));
    // Empty text gives no entries at all, not one empty address.
    EXPECT_TRUE(DriverSession::ParseResourceList("").empty());
}

}  // namespace

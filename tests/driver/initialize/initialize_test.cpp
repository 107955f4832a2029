/*
 * Runs Initialize and Close on a driver object and checks the result code, the published error
 * text, the stored options, the hooks reached and the trace file. Table tests feed in option
 * strings, while the others first set the seams of InitDriver to fail, warn or run out of memory
 * and then call. One driver object serves a whole test, so a second Initialize shows what is kept
 * from the session before and what starts afresh. An initialized driver refuses another
 * Initialize, so sessions in a row need a Close or a failed Initialize between them. The traced
 * tests read the XML file after the call that closes it.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <limits>
#include <pugixml.hpp>

#include "driver/trace/strict_xml.h"
#include "init_driver.h"
#include "support/temp_folder.h"

namespace {

using detail::Hr;
constexpr HRESULT kInvalidValue = Hr(0x80047010);
constexpr HRESULT kUnknownOptionValue = Hr(0x8004704C);
constexpr HRESULT kNotInitialized = Hr(0x8004701D);
constexpr HRESULT kResetFailed = Hr(0x8004705F);
constexpr HRESULT kAlreadyInitialized = Hr(0x80047061);
// What the seams return as the library's failure. It differs from the driver's codes above, so a
// test can tell a result passed through from one the driver put in its place.
constexpr HRESULT kLibraryFailure = Hr(0x80044002);
constexpr char kResource[] = "TCPIP0::127.0.0.2::INSTR";

using Map = std::map<std::string, std::string>;

// The value is quoted as it was parsed, so a kept leading blank shows inside the quotes, as in '
// true'.
std::string UnknownValue(const std::string& value) {
    return "QUORDmm: The '" + value + "' value in the option string is unknown.";
}

struct OptionCase {
    const char* name;
    const char* options;
    HRESULT hr;
    // Empty where no error object is expected.
    std::string description;
    // Expected options after the call, also after a failure. Names are in lower case, values keep
    // their case.
    Map optionValues;
    // The text behind "DriverSetup=" up to the end of the option string, commas and case included.
    std::string driverSetup;
    Map driverSetupValues;
};

// DriverSetup takes the rest of the string, so it has to come last: in "Simulate=true,
// DriverSetup=debugprint=true, logfile=c:\T.log" only Simulate is an option, and both later pairs
// belong to the setup. The name is found even inside a part: "Cache=1driversetup =x" gives cache
// "1" and the setup "x", which holds no pair. The setup is checked before the options, so a bad
// TraceArray leaves the options empty although Simulate=true stands in front of it.
const OptionCase kOptionCases[] = {
    {"Empty", "", S_OK, "", {}, "", {}},
    {"OnlyBlanksAndCommas", " , ,, ", S_OK, "", {}, "", {}},
    {"DriverSetupComesLastAndKeepsItsCase",
     "Simulate=true, DriverSetup=debugprint=true, logfile=c:\\T.log",
     S_OK,
     "",
     {{"simulate", "true"}},
     "debugprint=true, logfile=c:\\T.log",
     {{"debugprint", "true"}, {"logfile", "c:\\T.log"}}},
    {"DriverSetupNameAnywhereInAnyCase", "Cache=1driversetup =x", S_OK, "", {{"cache", "1"}}, "x", {}},
    {"DriverSetupNameWithBlanksOnly", "Cache=1,DriverSetup  ", S_OK, "", {{"cache", "1"}}, "", {}},
    {"DriverSetupNameFollowedByTextIsAPlainName", "DriverSetup x=1", S_OK, "", {{"driversetup x", "1"}}, "", {}},
    {"LongerNameIsAnOrdinaryPair", "DriverSetupX=1", S_OK, "", {{"driversetupx", "1"}}, "", {}},
    {"WordsInAnyCaseWithBlanks",
     "Cache= VI_TRUE ,RangeCheck=vi_false",
     S_OK,
     "",
     {{"cache", "VI_TRUE"}, {"rangecheck", "vi_false"}},
     "",
     {}},
    {"UnknownNamesAreKept", "Foo=bar", S_OK, "", {{"foo", "bar"}}, "", {}},
    {"PartsWithoutPairsAreSkipped", "Cache, a=b=c", S_OK, "", {{"a", "b"}}, "", {}},
    {"NotAWord", "Cache=yes", kUnknownOptionValue, UnknownValue("yes"), {}, "", {}},
    {"BlankName",
     " =v",
     kInvalidValue,
     "QUORDmm: Invalid value '0' for method 'ProcessInitOption', parameter 'strNameIn'.",
     {},
     "",
     {}},
    {"DriverSetupValueKeepsItsLeadingBlank",
     "DriverSetup=Trace = true",
     kUnknownOptionValue,
     UnknownValue(" true"),
     {},
     "Trace = true",
     {{"trace", " true"}}},
    {"DriverSetupFailureStopsBeforeTheOptions",
     "Simulate=true,DriverSetup=TraceArray=on",
     kUnknownOptionValue,
     UnknownValue("on"),
     {},
     "TraceArray=on",
     {{"tracearray", "on"}}},
    {"NumPhasesColonCountsAsEquals", "DriverSetup=NumPhases:3", S_OK, "", {}, "NumPhases:3", {{"numphases", "3"}}},
};

class OptionStringTest : public InitializeTest, public testing::WithParamInterface<OptionCase> {};

TEST_P(OptionStringTest, SetsOptionsAndDriverSetupOrReportsTheValue) {
    const OptionCase& expected = GetParam();
    EXPECT_EQ(Initialize(kResource, expected.options), expected.hr);
    // The three stores are compared in the failing cases too: a refused setup value stays in its
    // map, a refused option does not.
    EXPECT_EQ(driver_->options_, expected.optionValues);
    EXPECT_EQ(driver_->driverSetup_, expected.driverSetup);
    EXPECT_EQ(driver_->driverSetupValues_, expected.driverSetupValues);
    EXPECT_EQ(TakePublishedError().description, expected.description);
    EXPECT_EQ(driver_->IsInitialized(), SUCCEEDED(expected.hr));
}

// The case names become part of the test names, so they must be unique and hold no blanks or
// punctuation.
INSTANTIATE_TEST_SUITE_P(Table, OptionStringTest, testing::ValuesIn(kOptionCases),
                         [](const auto& info) { return std::string(info.param.name); });

// InterchangeCheck and RangeCheck are not named in the string and show their defaults, off and on.
// The other four show that "false", "1", "TRUE" and "VI_TRUE" are read as flags.
TEST_F(InitializeTest, FlagsStartFromTheDefaultsAndAreCopiedAtTheEnd) {
    ASSERT_EQ(Initialize(kResource, "Cache=false,QueryInstrStatus=1,RecordCoercions=TRUE,Simulate=VI_TRUE"), S_OK);
    EXPECT_EQ(std::vector<bool>({driver_->cache_, driver_->interchangeCheck_, driver_->queryInstrumentStatus_,
                                 driver_->rangeCheck_, driver_->recordCoercions_, driver_->simulate_}),
              std::vector<bool>({false, false, true, true, true, true}));
    // The initial flags take the values after the options were applied, not the defaults:
    // initialCache_ is false here although the cache is on by default.
    EXPECT_EQ(std::vector<bool>({driver_->initialCache_, driver_->initialInterchangeCheck_,
                                 driver_->initialQueryInstrumentStatus_, driver_->initialRangeCheck_,
                                 driver_->initialRecordCoercions_, driver_->initialSimulate_}),
              std::vector<bool>({false, false, true, true, true, true}));
    EXPECT_EQ(driver_->clearStatusCalls, 1) << "QueryInstrumentStatus on clears the status";
    EXPECT_EQ(driver_->GetIoResourceDescriptor(), kResource);
    EXPECT_EQ(driver_->GetModel(), "kz7700-dmm") << "the default model while simulating";
    EXPECT_EQ(driver_->optionString_, "Cache=false,QueryInstrStatus=1,RecordCoercions=TRUE,Simulate=VI_TRUE");
    EXPECT_TRUE(driver_->IsRoot()) << "the tree is built";

    ASSERT_EQ(Close(), S_OK);
    // Without options the flags return to their defaults. Cache=false and Simulate=VI_TRUE from
    // the first session must not leak into this one.
    ASSERT_EQ(Initialize(kResource), S_OK);
    EXPECT_TRUE(driver_->cache_ && driver_->rangeCheck_ && !driver_->simulate_ && !driver_->queryInstrumentStatus_);
    EXPECT_TRUE(driver_->options_.empty());
}

// Number keys take the leading integer, so " 12kb" gives 12 and "x" gives 0. Text keys take the
// value as it stands, with its leading blank.
TEST_F(InitializeTest, DriverSetupKeysSetTheModelAndTheTrace) {
    ASSERT_EQ(Initialize(kResource,
                         "DriverSetup=Model=m1, TraceName=t, TraceSizeMax= 12kb, TraceArray=1,"
                         "TraceArraySizeMax=x, TraceSaveInterval=-3, TraceTransform= s.xslt"),
              S_OK);
    const CTraceFile::Settings& settings = driver_->GetTraceFile()->GetSettings();
    EXPECT_EQ(settings.TraceName, "t");
    EXPECT_EQ(settings.TraceSizeMax, 12);
    EXPECT_TRUE(settings.TraceArray);
    EXPECT_EQ(settings.TraceArraySizeMax, 0);
    EXPECT_EQ(settings.TraceSaveInterval, -3);
    EXPECT_EQ(settings.TraceTransform, " s.xslt");
    // The other trace keys do not switch tracing on; that takes the Trace key itself.
    EXPECT_FALSE(settings.Trace);
    EXPECT_EQ(driver_->GetModel(), "m1");
    // The stored names are in lower case, so this lookup works only because it ignores the case of
    // the name asked for.
    EXPECT_EQ(driver_->GetDriverSetupValue("TraceTransform"), " s.xslt");
}

// A number beyond 32 bits stands at the limit on its side.
struct TraceNumberCase {
    const char* name;
    // Placed unchanged behind each of the three number keys.
    const char* value;
    int32_t number;
};

constexpr int32_t kLargest = std::numeric_limits<int32_t>::max();
constexpr int32_t kSmallest = std::numeric_limits<int32_t>::min();

// One above the largest, 2147483648, gives 2147483647, and -4000000000kb gives -2147483648. The
// thirty-digit number also overflows 64 bits, so reading into a wider integer and clamping
// afterwards is not enough. Text without a leading number gives 0.
const TraceNumberCase kTraceNumbers[] = {
    {"Largest", "2147483647", kLargest},     {"OneBeyondTheLargest", "2147483648", kLargest},
    {"FourBillion", "4000000000", kLargest}, {"BeyondSixtyFourBits", "123456789012345678901234567890", kLargest},
    {"Smallest", "-2147483648", kSmallest},  {"BelowTheSmallest", "-4000000000kb", kSmallest},
    {"BlanksSignAndUnit", " +12kb", 12},     {"NoNumber", "x", 0},
};

class TraceNumberTest : public InitializeTest, public testing::WithParamInterface<TraceNumberCase> {};

TEST_P(TraceNumberTest, EachNumberKeyTakesTheLeadingInteger) {
    const std::string value = GetParam().value;
    // All three keys get the same text in one call, so a key that is read by a different rule
    // shows up here.
    ASSERT_EQ(Initialize(kResource, "DriverSetup=TraceSizeMax=" + value + ", TraceArraySizeMax=" + value +
                                        ", TraceSaveInterval=" + value),
              S_OK);
    const CTraceFile::Settings& settings = driver_->GetTraceFile()->GetSettings();
    EXPECT_EQ(settings.TraceSizeMax, GetParam().number);
    EXPECT_EQ(settings.TraceArraySizeMax, GetParam().number);
    EXPECT_EQ(settings.TraceSaveInterval, GetParam().number);
}

INSTANTIATE_TEST_SUITE_P(Values, TraceNumberTest, testing::ValuesIn(kTraceNumbers),
                         [](const auto& info) { return std::string(info.param.name); });

// The setup text with Trace=true is accepted, yet the file is still closed and no hook has run
// when the call fails: the refusal has to come before anything outside the object is touched.
TEST_F(InitializeTest, InterchangeCheckIsRefusedBeforeTheTraceAndTheLibrary) {
    EXPECT_EQ(Initialize(kResource, "InterchangeCheck=true,DriverSetup=Trace=true"), kUnknownOptionValue);
    // The message shows "True", the driver's own spelling of the flag, not the "true" given in the
    // option string.
    EXPECT_EQ(TakePublishedError().description,
              UnknownValue("True") + "\r\nInterchange checking is not supported by the driver.");
    EXPECT_TRUE(driver_->interchangeCheck_) << "the options are not rolled back";
    EXPECT_EQ(driver_->GetTraceFile()->GetState(), CTraceFile::State::Closed);
    // InitIO would have left its name here, so an empty list shows that the library was not
    // opened.
    EXPECT_TRUE(driver_->calls.empty());
}

// The fixture's Initialize builds its arguments from strings and cannot pass null, so the first
// call goes to the driver directly, still under the lock, context and trace of a wrapper.
TEST_F(InitializeTest, NullResourceNameAndASecondInitializeAreRefused) {
    static const CCallContext kContext = MakeCallContext(IID_IIviDriver, "IIviDriver", "Initialize");
    EXPECT_EQ(Traced(kContext, [&] { return driver_->Initialize(nullptr, 0, 0, nullptr); }), kInvalidValue);
    EXPECT_EQ(TakePublishedError().description,
              "QUORDmm: Invalid value '0' for method 'Initialize', parameter 'ResourceName'.");
    ASSERT_EQ(Initialize(kResource, "Simulate=1"), S_OK);
    // The refusal comes before the arguments take effect: Simulate=0 and the other resource name
    // leave the running session as it was.
    EXPECT_EQ(Initialize("other", "Simulate=0"), kAlreadyInitialized);
    EXPECT_TRUE(driver_->simulate_);
    EXPECT_EQ(driver_->GetIoResourceDescriptor(), kResource);
}

// After a failed InitIO the driver asks IsIoOpen whether there is anything to close. The first
// half answers no and expects no CloseIO, the second answers yes and expects exactly one.
TEST_F(InitializeTest, FailingOpenLeavesTheLibraryAloneUnlessItStayedOpen) {
    driver_->initIoResult = kLibraryFailure;
    EXPECT_EQ(Initialize(kResource), kLibraryFailure);
    EXPECT_EQ(driver_->closeIoCalls, 0);
    EXPECT_FALSE(driver_->IsInitialized());

    driver_->ioOpenAfterFailure = true;
    driver_->closeIoFails = true;
    // Empties the thread's error slot. The first failure left an object with the same text there,
    // and the last check could otherwise pass on that old one.
    SetErrorInfo(0, nullptr);
    EXPECT_EQ(Initialize(kResource), kLibraryFailure);
    EXPECT_EQ(driver_->closeIoCalls, 1);
    // CloseIO has reported "close failure" by now; the caller must still see why the open failed.
    EXPECT_EQ(TakePublishedError().description, InitDriver::kLibraryText) << "the open's error object is kept";
}

// Here the library is open when ReadIdentification fails, so it must be closed without asking.
// CloseIO fails as well, and neither its code nor its text may replace the first error.
TEST_F(InitializeTest, FailureAfterOpenClosesTheLibraryOnceAndKeepsTheFirstError) {
    driver_->readIdentificationResult = kLibraryFailure;
    driver_->closeIoFails = true;
    EXPECT_EQ(Initialize(kResource), kLibraryFailure);
    EXPECT_EQ(driver_->closeIoCalls, 1);
    EXPECT_FALSE(driver_->IsInitialized());
    EXPECT_FALSE(driver_->IsRoot());
    EXPECT_EQ(TakePublishedError().description, InitDriver::kLibraryText);

    driver_->readIdentificationResult = S_OK;
    EXPECT_EQ(Initialize(kResource), S_OK) << "the next Initialize starts afresh";
}

// The model is checked even while simulating, and only after the open, which is why CloseIO has
// run once.
TEST_F(InitializeTest, IdQueryRefusesAModelOutsideTheTable) {
    EXPECT_EQ(Initialize(kResource, "Simulate=1, DriverSetup=Model=kz9", false, /*idQuery=*/true), Hr(0x8004705E));
    EXPECT_EQ(TakePublishedError().description, "QUORDmm: Instrument ID query failed.\r\nUnrecognized model: kz9.");
    EXPECT_EQ(driver_->closeIoCalls, 1);
    EXPECT_FALSE(driver_->IsInitialized());
    // This string names no model, so the kz9 of the failed call is still the one checked. Naming a
    // known model in the next call gets past the query.
    EXPECT_EQ(Initialize(kResource, "Simulate=1", false, /*idQuery=*/true), Hr(0x8004705E))
        << "the model text is kept from one Initialize to the next";
    EXPECT_EQ(Initialize(kResource, "Simulate=1, DriverSetup=Model=kz7700-dmm", false, /*idQuery=*/true), S_OK);
}

TEST_F(InitializeTest, ResetRunsThroughTheObjectsOwnUtilityFaceOnceInitialized) {
    ASSERT_EQ(Initialize(kResource, "", /*reset=*/true), S_OK);
    // The order counts: the reset comes last, after the library is open and the instrument is
    // identified.
    EXPECT_EQ(driver_->calls, (std::vector<std::string>{"InitIO", "ReadIdentification", "Reset"}));
}

// Unlike a failed open, whose code passes through, a failed reset is turned into the driver's own
// code and text. The library is closed again, so the caller need not call Close.
TEST_F(InitializeTest, FailingResetIsReportedAndLeavesTheDriverUninitialized) {
    driver_->resetResult = kLibraryFailure;
    EXPECT_EQ(Initialize(kResource, "", /*reset=*/true), kResetFailed);
    EXPECT_EQ(TakePublishedError().description, "QUORDmm: Instrument reset failed.");
    EXPECT_FALSE(driver_->IsInitialized());
    EXPECT_EQ(driver_->closeIoCalls, 1);
}

// S_FALSE is a success code. Testing the reset's result against S_OK instead of with FAILED would
// undo a working session.
TEST_F(InitializeTest, ResetWarningIsInitializesResult) {
    driver_->resetResult = S_FALSE;
    EXPECT_EQ(Initialize(kResource, "", /*reset=*/true), S_FALSE);
    EXPECT_TRUE(driver_->IsInitialized());
}

TEST_F(InitializeTest, CloseTwiceFailsTheSecondTime) {
    ASSERT_EQ(Initialize(kResource), S_OK);
    EXPECT_EQ(Close(), S_OK);
    EXPECT_EQ(driver_->closeIoCalls, 1);
    EXPECT_FALSE(driver_->IsInitialized());
    EXPECT_FALSE(driver_->IsRoot());
    EXPECT_EQ(Close(), kNotInitialized);
    // The count stays at 1, so the refused Close did not reach the library again.
    EXPECT_EQ(driver_->closeIoCalls, 1);
}

TEST_F(InitializeTest, SecondInitializeWithoutDriverSetupHandsTheLibraryNone) {
    ASSERT_EQ(Initialize(kResource, "DriverSetup=slots=(1), logfile=/tmp/x.log"), S_OK);
    ASSERT_EQ(Close(), S_OK);
    ASSERT_EQ(Initialize(kResource, "Simulate=1"), S_OK);
    // InitIO notes the setup text it finds at each open. An old text left in the driver would open
    // the second session with the slots and log file of the first.
    EXPECT_EQ(driver_->libraryDriverSetups, (std::vector<std::string>{"slots=(1), logfile=/tmp/x.log", ""}));
}

// Traced sessions: the trace file in a temporary folder.
class TracedInitializeTest : public InitializeTest {
protected:
    // DriverSetup runs to the end of the option string, so ordinary options must go before this
    // text. Further setup keys can be appended with a comma.
    std::string TraceSetup(const std::string& trace) const {
        return "DriverSetup=Trace=" + trace + ", TraceName=" + path_;
    }

    // One traced call of a session, between its Initialize and Close.
    HRESULT TracedCall() {
        // The body does nothing; the call is made for the record it leaves in the trace file.
        static const CCallContext kContext = MakeCallContext(IID_IIviDriver, "IIviDriver", "get_Initialized");
        return Traced(kContext, [] { return S_OK; });
    }

    // The whole file, which must be well-formed XML to a strict parser.
    pugi::xml_document Parse() const {
        // The strict check comes first because pugixml also loads some malformed files. EXPECT is
        // used since ASSERT does not compile in a function that returns a value.
        EXPECT_EQ(StrictXmlError(ReadWholeFile(path_ + ".xml")), "");
        pugi::xml_document document;
        EXPECT_TRUE(document.load_file((path_ + ".xml").c_str()));
        return document;
    }

    // Must stay above path_, which is built from it: members are initialized in the order of their
    // declaration.
    TempFolder folder_;
    // Without the extension; the trace file itself is found under this name with ".xml" added.
    const std::string path_ = folder_ / "t";
};

// Memory running out in a step after the open: the failure is the result, and the driver is as before.
class OutOfMemoryAfterOpenTest : public TracedInitializeTest, public testing::WithParamInterface<const char*> {};

// The hook named by the parameter throws std::bad_alloc, which must come out as E_OUTOFMEMORY
// after the library and the trace are closed. QueryInstrStatus=1 makes Initialize clear the
// status, which the ClearStatus case needs to reach its hook.
TEST_P(OutOfMemoryAfterOpenTest, ClosesTheLibraryAndTheTraceAndTheNextInitializeWorks) {
    driver_->outOfMemoryIn = GetParam();
    EXPECT_EQ(Initialize(kResource, "QueryInstrStatus=1, " + TraceSetup("true")), E_OUTOFMEMORY);
    EXPECT_EQ(driver_->closeIoCalls, 1);
    EXPECT_FALSE(driver_->IsInitialized());
    EXPECT_EQ(driver_->GetTraceFile()->GetState(), CTraceFile::State::Closed);
    // Called for its checks alone: the file must be complete XML even though the session broke
    // off.
    Parse();

    driver_->outOfMemoryIn.clear();
    EXPECT_EQ(Initialize(kResource, "QueryInstrStatus=1, " + TraceSetup("true")), S_OK);
    EXPECT_TRUE(driver_->IsInitialized());
}

// These must match the names the hooks pass to RunOutOfMemoryIn. A misspelt one throws nothing,
// and the test fails because Initialize succeeds.
INSTANTIATE_TEST_SUITE_P(Steps, OutOfMemoryAfterOpenTest,
                         testing::Values("ClearStatus", "ReadIdentification", "OnInitialize"));

TEST_F(TracedInitializeTest, FailureEndsTheTraceSoTheNextInitializeReopensIt) {
    driver_->readIdentificationResult = kLibraryFailure;
    EXPECT_EQ(Initialize(kResource, TraceSetup("true")), kLibraryFailure);
    CTraceFile& trace = *driver_->GetTraceFile();
    EXPECT_EQ(trace.GetState(), CTraceFile::State::Closed);
    Parse();

    driver_->readIdentificationResult = S_OK;
    ASSERT_EQ(Initialize(kResource, TraceSetup("true")), S_OK);
    EXPECT_EQ(trace.GetState(), CTraceFile::State::Open);
    ASSERT_EQ(Close(), S_OK);
    EXPECT_EQ(trace.GetState(), CTraceFile::State::Closed);
    // The first record is Close: nothing of the failed session is left in the file, and
    // Initialize, which opens the file while it runs, has no record of its own.
    EXPECT_STREQ(Parse().child("TraceRecords").child("Method").attribute("Name").value(), "Close");
}

TEST_F(TracedInitializeTest, TheTraceSettingsStartAnewAtEachInitialize) {
    ASSERT_EQ(Initialize(kResource, TraceSetup("true") + ", TraceArray=1, TraceSizeMax=5000"), S_OK);
    ASSERT_EQ(TracedCall(), S_OK);
    ASSERT_EQ(Close(), S_OK);
    // Kept to show that the two later sessions, one without a trace and one with another file
    // name, leave this file unchanged.
    const std::string first = ReadWholeFile(path_ + ".xml");
    ASSERT_EQ(Parse().child("TraceRecords").select_nodes("Method").size(), 2u) << "get_Initialized and Close";

    ASSERT_EQ(Initialize(kResource, "Simulate=1"), S_OK);
    CTraceFile& trace = *driver_->GetTraceFile();
    EXPECT_EQ(trace.GetState(), CTraceFile::State::Closed) << "no trace keys, no trace";
    const CTraceFile::Settings& settings = trace.GetSettings();
    EXPECT_TRUE(settings.TraceName.empty());
    EXPECT_FALSE(settings.TraceArray);
    EXPECT_EQ(settings.TraceSizeMax, CTraceFile::Settings::kDefaultTraceSizeMax);
    ASSERT_EQ(Close(), S_OK);
    EXPECT_EQ(ReadWholeFile(path_ + ".xml"), first);

    const std::string second = folder_ / "second";
    ASSERT_EQ(Initialize(kResource, "DriverSetup=Trace=true, TraceName=" + second), S_OK);
    ASSERT_EQ(Close(), S_OK);
    EXPECT_EQ(ReadWholeFile(path_ + ".xml"), first);
    pugi::xml_document document;
    ASSERT_TRUE(document.load_file((second + ".xml").c_str()));
    // Close is the only traced call of this session that finds the file open from its start.
    EXPECT_EQ(document.child("TraceRecords").select_nodes("Method").size(), 1u);
}

// A class-compliant Close calls the instrument-specific one: the inner record must not end the file under the
// outer one.
TEST_F(TracedInitializeTest, ANestedCloseLeavesBothRecordsWhole) {
    // Differs from the inner context in the interface name, which is how the two records are told
    // apart below.
    static const CCallContext kOuterClose = MakeCallContext(IID_IIviDriver, "IIviDmm", "Close");
    ASSERT_EQ(Initialize(kResource, TraceSetup("true")), S_OK);
    ASSERT_EQ(Traced(kOuterClose, [this] { return Close(); }), S_OK);
    EXPECT_EQ(driver_->GetTraceFile()->GetState(), CTraceFile::State::Closed);

    const pugi::xml_document document = Parse();
    const pugi::xml_node outer = document.child("TraceRecords").child("Method");
    EXPECT_STREQ(outer.attribute("Interface").value(), "IIviDmm");
    // The result and the execution time are known only when a call ends, so finding both in each
    // record shows that the inner Close did not cut off the outer one.
    for (const pugi::xml_node record : {outer, outer.child("Method")}) {
        EXPECT_STREQ(record.attribute("Name").value(), "Close");
        EXPECT_STREQ(record.child("HRESULT").attribute("Value").value(), "0x00000000");
        EXPECT_TRUE(record.child("Execution").attribute("ExecutionTime"));
    }
    EXPECT_STREQ(outer.child("Method").attribute("Interface").value(), "IIviDriver");
}

// 4000000000 is held at 2147483647. Wrapped to 32 bits it would be -294967296, a negative limit,
// and the two records expected here could be lost.
TEST_F(TracedInitializeTest, ASizeLimitBeyond32BitsKeepsTracing) {
    ASSERT_EQ(Initialize(kResource, TraceSetup("true") + ", TraceSizeMax=4000000000, TraceSaveInterval=0"), S_OK);
    ASSERT_EQ(TracedCall(), S_OK);
    ASSERT_EQ(Close(), S_OK);
    EXPECT_EQ(Parse().child("TraceRecords").select_nodes("Method").size(), 2u);
}

TEST_F(TracedInitializeTest, TraceOffClosesAnOpenFileAndAcceptsAClosedOne) {
    CTraceFile& trace = *driver_->GetTraceFile();
    ASSERT_EQ(Initialize(kResource, TraceSetup("1")), S_OK);
    // Closed without the record that serves the close request: the file stays open.
    ASSERT_EQ(driver_->Close(), S_OK);
    ASSERT_EQ(trace.GetState(), CTraceFile::State::Open);
    // Trace=false meets a file still open from the session before and has to end it, leaving
    // complete XML.
    ASSERT_EQ(Initialize(kResource, TraceSetup("false")), S_OK);
    EXPECT_EQ(trace.GetState(), CTraceFile::State::Closed) << "the Initialize call ended the file";
    Parse();
    ASSERT_EQ(Close(), S_OK);
    // The same request with the file already closed must succeed as well.
    EXPECT_EQ(Initialize(kResource, TraceSetup("VI_FALSE")), S_OK);
    EXPECT_FALSE(trace.GetSettings().Trace);
}

}  // namespace

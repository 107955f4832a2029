// The IVI inherent interfaces on the driver core: the core's rows through the interfaces, the members whose
// implementations call wrappers of the same object again (Disable, ResetWithDefaults, Initialize with Reset)
// as the trace shows them, and the members that answer before Initialize, after Close or never.
#include <gtest/gtest.h>

#include <functional>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "driver/errors/error_object_reader.h"
#include "face_walk.h"
#include "platform/com/text_conversion.h"
#include "traced_driver_test.h"

namespace {

using detail::Hr;

constexpr HRESULT kNotInitializedHr = Hr(0x8004701D);
constexpr HRESULT kNotSupportedHr = Hr(0x80047011);
constexpr HRESULT kNullPointerHr = Hr(0x80047058);
constexpr HRESULT kUnrecoverableHr = Hr(0x80047000);
constexpr char kNotInitializedText[] = "QUORDmm: A connection to the instrument has not been established.";

INSTANTIATE_TEST_SUITE_P(Inherent, FaceSettingTest, ::testing::ValuesIn(kSettingRows), kRowName);
INSTANTIATE_TEST_SUITE_P(Inherent, FaceCallTest, ::testing::ValuesIn(kInherentCallRows), kCallRowName);
INSTANTIATE_TEST_SUITE_P(Identity, FaceCallTest,
                         ::testing::ValuesIn(RowsOf(kCallRows, {"IIviComponentIdentity", "IIviDriverUtility"})),
                         kCallRowName);

// The driver core with its own Reset counted; the Reset and the RangeCheck put fail on request.
class InherentDriver : public QUORDmm {
public:
    HRESULT IIviDriverUtility_Reset() override {
        ++resets;
        return failReset ? ReportErrorId(kMsgUnrecoverableFailure) : QUORDmm::IIviDriverUtility_Reset();
    }
    HRESULT IIviDriverOperation_put_RangeCheck(VARIANT_BOOL val) override {
        return failRangeCheck ? ReportErrorId(kMsgUnrecoverableFailure)
                              : QUORDmm::IIviDriverOperation_put_RangeCheck(val);
    }

    int resets = 0;
    bool failReset = false;
    bool failRangeCheck = false;
};

// "<interface>.<member>" of a trace record.
std::string Call(const pugi::xml_node& method) {
    return std::string(method.attribute("Interface").value()) + "." + method.attribute("Name").value();
}

std::vector<std::string> Calls(const pugi::xml_node& parent) {
    std::vector<std::string> calls;
    for (const pugi::xml_node method : parent.children("Method")) calls.push_back(Call(method));
    return calls;
}

std::string Result(const pugi::xml_node& method) {
    return method.child("HRESULT").attribute("Value").value();
}

class NestedCallsTest : public TracedDriverTest<InherentDriver> {
protected:
    IIviDriverUtility& Utility() { return Face<IIviDriverUtility>(*driver_); }

    // The top-level record of the trace, once closed, that the calls of the test wrote first.
    pugi::xml_node FirstRecord() {
        document_ = CloseAndParseTrace();
        return document_.child("TraceRecords").child("Method");
    }

    pugi::xml_document document_;
};

TEST_F(NestedCallsTest, DisableIsAWholeResetInsideItsOwnRecord) {
    EXPECT_EQ(Utility().Disable(), S_OK);
    EXPECT_EQ(driver_->resets, 1);
    const pugi::xml_node disable = FirstRecord();
    EXPECT_EQ(Call(disable), "IIviDriverUtility.Disable");
    EXPECT_EQ(Calls(disable), std::vector<std::string>{"IIviDriverUtility.Reset"});
    EXPECT_EQ(Result(disable.child("Method")), "0x00000000");
}

// The reset, the six settings reapplied from Initialize, then the five settings written with the core's values
// and Simulate last: thirteen wrapper calls, each traced inside ResetWithDefaults.
TEST_F(NestedCallsTest, ResetWithDefaultsNestsItsThirteenCallsInOrder) {
    EXPECT_EQ(Utility().ResetWithDefaults(), S_OK);
    const std::vector<std::string> settings = {"IIviDriverOperation.put_Cache",
                                               "IIviDriverOperation.put_InterchangeCheck",
                                               "IIviDriverOperation.put_QueryInstrumentStatus",
                                               "IIviDriverOperation.put_RangeCheck",
                                               "IIviDriverOperation.put_RecordCoercions",
                                               "IIviDriverOperation.put_Simulate"};
    std::vector<std::string> expected{"IIviDriverUtility.Reset"};
    expected.insert(expected.end(), settings.begin(), settings.end());
    expected.insert(expected.end(), settings.begin(), settings.end());
    const pugi::xml_node outer = FirstRecord();
    EXPECT_EQ(Call(outer), "IIviDriverUtility.ResetWithDefaults");
    EXPECT_EQ(Calls(outer), expected);
    EXPECT_EQ(Result(outer), "0x00000000");
}

// An error raised inside a nested call names the interface of the innermost wrapper and stays on the thread
// when the outer call returns.
TEST_F(NestedCallsTest, AFailureInsideNamesTheInnerInterface) {
    driver_->failReset = true;
    EXPECT_EQ(Utility().Disable(), kUnrecoverableHr);
    EXPECT_EQ(TakePublishedError().guid, IID_IIviDriverUtility);

    driver_->failReset = false;
    driver_->failRangeCheck = true;
    EXPECT_EQ(Utility().ResetWithDefaults(), kUnrecoverableHr);
    const PublishedError error = TakePublishedError();
    EXPECT_EQ(error.description, "QUORDmm: Unrecoverable failure.");
    EXPECT_EQ(error.guid, IID_IIviDriverOperation);

    const pugi::xml_node disable = FirstRecord();
    EXPECT_EQ(Result(disable.child("Method")), "0x80047000");
    EXPECT_EQ(Result(disable), "0x80047000");
}

// IQUORDmm and IIviDmm carry the IIviDriver members: through either pointer a call is the IIviDriver call.
TEST_F(NestedCallsTest, TheDriverMembersThroughTheRootInterfacesAreTracedAsIIviDriver) {
    for (IIviDriver* face :
         {static_cast<IIviDriver*>(&Face<IQUORDmm>(*driver_)), static_cast<IIviDriver*>(&Face<IIviDmm>(*driver_))}) {
        VARIANT_BOOL initialized = VARIANT_FALSE;
        EXPECT_EQ(face->get_Initialized(&initialized), S_OK);
        EXPECT_EQ(initialized, VARIANT_TRUE);
    }
    document_ = CloseAndParseTrace();
    EXPECT_EQ(
        Calls(document_.child("TraceRecords")),
        (std::vector<std::string>{"IIviDriver.get_Initialized", "IIviDriver.get_Initialized", "IIviDriver.Close"}));
}

// SelfTest and ErrorQuery test the number before the text and name the first null pointer they find.
TEST_F(NestedCallsTest, SelfTestAndErrorQueryNameTheirFirstNullPointer) {
    using Member = HRESULT (IIviDriverUtility::*)(LONG*, BSTR*);
    struct Case {
        Member member;
        bool nullNumber;
        const char* named;
    };
    const Case cases[] = {
        {&IIviDriverUtility::SelfTest, true, "'SelfTest', parameter 'TestResult'"},
        {&IIviDriverUtility::SelfTest, false, "'SelfTest', parameter 'TestMessage'"},
        {&IIviDriverUtility::ErrorQuery, true, "'ErrorQuery', parameter 'ErrorCode'"},
        {&IIviDriverUtility::ErrorQuery, false, "'ErrorQuery', parameter 'ErrorMessage'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.named);
        LONG number = 42;
        EXPECT_EQ((Utility().*c.member)(c.nullNumber ? nullptr : &number, nullptr), kNullPointerHr);
        EXPECT_EQ(TakePublishedError().description,
                  std::string("QUORDmm: Null pointer passed for method ") + c.named + ".");
        EXPECT_EQ(number, 42);
    }
}

// Both outputs are [out]: what they hold on entry stays the caller's, who frees it afterwards (a free by the
// core would be a double free here, a wild one for an output never set), and the core's own text is new.
TEST_F(NestedCallsTest, SelfTestAndErrorQueryLeaveWhatTheOutputsHeldToTheCaller) {
    using Member = HRESULT (IIviDriverUtility::*)(LONG*, BSTR*);
    for (const Member member : {&IIviDriverUtility::SelfTest, &IIviDriverUtility::ErrorQuery}) {
        LONG number = 42;
        BSTR mine = SysAllocString(u"the caller's");
        BSTR text = mine;
        EXPECT_EQ((Utility().*member)(&number, &text), S_OK);
        EXPECT_EQ(number, 0);
        ASSERT_NE(text, nullptr);
        EXPECT_NE(text, mine);
        EXPECT_EQ(Utf8FromUtf16(BstrView(mine)), "the caller's");
        SysFreeString(mine);
        SysFreeString(text);
    }
}

TEST_F(NestedCallsTest, LockingIsNotSupportedAndASecondCloseIsRefused) {
    EXPECT_EQ(Utility().LockObject(), kNotSupportedHr);
    EXPECT_EQ(TakePublishedError().description,
              "QUORDmm: Does not support this class-compliant feature: method 'LockObject'.");
    EXPECT_EQ(Utility().UnlockObject(), kNotSupportedHr);
    EXPECT_EQ(TakePublishedError().description,
              "QUORDmm: Does not support this class-compliant feature: method 'UnlockObject'.");

    EXPECT_EQ(Face<IIviDriver>(*driver_).Close(), S_OK);
    EXPECT_EQ(Face<IIviDriver>(*driver_).Close(), kNotInitializedHr);
    const PublishedError error = TakePublishedError();
    EXPECT_EQ(error.description, kNotInitializedText);
    EXPECT_EQ(error.guid, IID_IIviDriver);
    EXPECT_EQ(Utility().LockObject(), kNotInitializedHr);
}

class UninitializedDriverTest : public trace_test::TraceEnvironment {
protected:
    void SetUp() override { SetErrorInfo(0, nullptr); }
    void TearDown() override { SetErrorInfo(0, nullptr); }

    HRESULT Initialize(const std::string& options, VARIANT_BOOL reset) {
        const BstrArgument resource("TCPIP0::127.0.0.2::INSTR");
        const BstrArgument optionString(options);
        return Face<IIviDriver>(*driver_).Initialize(resource.get(), VARIANT_FALSE, reset, optionString.get());
    }

    DriverObject<InherentDriver> driver_;
};

// Reset is called through the object's own IIviDriverUtility face once the session is open; with the trace
// already open when Initialize starts, its record holds the Reset.
TEST_F(UninitializedDriverTest, InitializeWithResetResetsInsideItsOwnCall) {
    CTraceFile& trace = *driver_->GetTraceFile();
    const std::string path = folder_ / "initialize.xml";
    trace.GetSettings().Trace = true;
    trace.GetSettings().TraceName = path;
    ASSERT_EQ(trace.Open(), S_OK);
    // Open already: Initialize must not start it again.
    trace.GetSettings().Trace = false;

    EXPECT_EQ(Initialize("Simulate=True", VARIANT_TRUE), S_OK);
    EXPECT_EQ(driver_->resets, 1);
    EXPECT_EQ(Face<IIviDriver>(*driver_).Close(), S_OK);
    const pugi::xml_document document = Parse(path);
    const pugi::xml_node initialize = document.child("TraceRecords").child("Method");
    EXPECT_EQ(Call(initialize), "IIviDriver.Initialize");
    EXPECT_EQ(Calls(initialize), std::vector<std::string>{"IIviDriverUtility.Reset"});
    EXPECT_EQ(Result(initialize), "0x00000000");
}

// The wrapper tests no In value: the core refuses the missing resource name itself.
TEST_F(UninitializedDriverTest, ANullResourceNameReachesTheCore) {
    const BstrArgument options("Simulate=True");
    EXPECT_EQ(Face<IIviDriver>(*driver_).Initialize(nullptr, VARIANT_FALSE, VARIANT_TRUE, options.get()),
              Hr(0x80047010));
    const PublishedError error = TakePublishedError();
    EXPECT_EQ(error.guid, IID_IIviDriver);
    EXPECT_NE(error.description.find("ResourceName"), std::string::npos) << error.description;
    EXPECT_EQ(driver_->resets, 0);
}

TEST_F(UninitializedDriverTest, AFailedResetFailsInitialize) {
    driver_->failReset = true;
    EXPECT_EQ(Initialize("Simulate=True", VARIANT_TRUE), Hr(0x8004705F));
    EXPECT_EQ(TakePublishedError().description, "QUORDmm: Instrument reset failed.");
    VARIANT_BOOL initialized = VARIANT_TRUE;
    EXPECT_EQ(Face<IIviDriver>(*driver_).get_Initialized(&initialized), S_OK);
    EXPECT_EQ(initialized, VARIANT_FALSE);
}

// Initialize starts the trace inside its own call, which writes no record for that reason; a failure after the
// start still ends the trace, with the failed Reset's record, so that the next Initialize starts a new one.
TEST_F(UninitializedDriverTest, AFailureAfterTheTraceStartedEndsItForTheNextInitialize) {
    const std::string path = folder_ / "initialize.xml";
    const std::string options = "Simulate=True, DriverSetup=Trace=true, TraceName=" + path;
    driver_->failReset = true;
    EXPECT_EQ(Initialize(options, VARIANT_TRUE), Hr(0x8004705F));
    static_cast<void>(TakePublishedError());
    EXPECT_EQ(driver_->GetTraceFile()->GetState(), CTraceFile::State::Closed);
    EXPECT_EQ(Calls(Parse(path).child("TraceRecords")), std::vector<std::string>{"IIviDriverUtility.Reset"});

    driver_->failReset = false;
    EXPECT_EQ(Initialize(options, VARIANT_TRUE), S_OK);
    EXPECT_EQ(Face<IIviDriver>(*driver_).Close(), S_OK);
    EXPECT_EQ(Calls(Parse(path).child("TraceRecords")),
              (std::vector<std::string>{"IIviDriverUtility.Reset", "IIviDriver.Close"}));
}

// The identity values the driver fixes answer before Initialize; those read from the instrument, and the
// group capabilities, wait for it.
TEST_F(UninitializedDriverTest, OnlyTheDriversOwnIdentityAnswersBeforeInitialize) {
    IIviDriverIdentity& identity = Face<IIviDriverIdentity>(*driver_);
    using Text = HRESULT (IIviDriverIdentity::*)(BSTR*);
    const std::pair<Text, std::string> texts[] = {
        {&IIviDriverIdentity::get_Identifier, "QUORDmm"},
        {&IIviDriverIdentity::get_SupportedInstrumentModels, "kz7700-dmm"},
        {&IIviComponentIdentity::get_Revision, "3.13.0.0"},
        {&IIviComponentIdentity::get_Vendor, "Trelvik Instruments Corporation"},
    };
    for (const auto& [member, expected] : texts) {
        BSTR text = nullptr;
        EXPECT_EQ((identity.*member)(&text), S_OK);
        EXPECT_EQ(Utf8FromUtf16(BstrView(text)), expected);
        SysFreeString(text);
    }
    LONG major = 0;
    EXPECT_EQ(identity.get_SpecificationMajorVersion(&major), S_OK);
    EXPECT_EQ(major, 3);
    for (const Text member :
         {&IIviDriverIdentity::get_InstrumentManufacturer, &IIviDriverIdentity::get_InstrumentModel,
          &IIviDriverIdentity::get_InstrumentFirmwareRevision, &IIviDriverIdentity::get_GroupCapabilities}) {
        BSTR text = nullptr;
        EXPECT_EQ((identity.*member)(&text), kNotInitializedHr);
        EXPECT_EQ(TakePublishedError().guid, IID_IIviDriverIdentity);
    }
}

}  // namespace

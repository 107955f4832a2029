/*
 * Drives CQUORDmmErrorReporter and checks both results of a report: the HRESULT returned and the
 * COM error object left on the thread. A test pushes a call context with ScopedCall, reports, and
 * then reads the object with TakePublishedError, which also empties the slot, so a later read sees
 * only a later report. The slot is shared by the whole thread, which is why the fixture clears it
 * around each test. Single tests cover the edge cases, while three parameterized suites run
 * through the message table, the operations with inserts and the operations without them.
 */
#include <gtest/gtest.h>

#include <functional>

#include "call_stack_provider.h"
#include "driver/errors/quordmm_error_reporter.h"
#include "driver/interfaces/guids.h"
#include "error_object_reader.h"
#include "error_slot_test.h"
#include "platform/com/testing.h"
#include "registered_progid.h"

// Test names and failure messages show the message id rather than the row's bytes.
void PrintTo(const MessageTableRow& row, std::ostream* out) {
    *out << "message " << row.id;
}

namespace {

// CallStackProvider stores the address of a pushed context, not a copy, so these live at namespace
// scope and outlast every ScopedCall. The two differ in interface but share the member name, which
// lets a test tell by the GUID which call was used.
const CCallContext kPutRange = MakeCallContext(IID_IQUORDmm, "IQUORDmm", "put_Range");
const CCallContext kClassCompliantPutRange = MakeCallContext(IID_IIviDmm, "IIviDmm", "put_Range");

using detail::Hr;

class ErrorReporterTest : public ErrorSlotTest {
protected:
    // Declared before reporter_, which is given its address: members are built in order and
    // destroyed in reverse, so the provider exists for as long as the reporter does.
    CallStackProvider calls_;
    CQUORDmmErrorReporter reporter_{GetDriverClsid(), &calls_};
};

// Every message of the table, reported inside a call with three inserts.
class ReportEveryMessageTest : public ErrorReporterTest, public testing::WithParamInterface<MessageTableRow> {};

TEST_P(ReportEveryMessageTest, ReturnsItsHresultAndPublishesItsText) {
    const MessageTableRow& row = GetParam();
    ScopedCall call(calls_, kPutRange);
    // Three inserts are enough for the longest message, 'Invalid value '%1' for method '%2',
    // parameter '%3'.', and a message with fewer placeholders has to ignore the rest.
    const HRESULT hr = reporter_.Report(row.id, "a", "b", "c");
    // A row whose code is S_OK must not come back as success, so it turns into DISP_E_EXCEPTION.
    // Warnings such as 0x00042001 are not S_OK and keep their own code.
    EXPECT_EQ(hr, row.hr == S_OK ? DISP_E_EXCEPTION : row.hr);
    const PublishedError error = TakePublishedError();
    ASSERT_TRUE(error.present);
    EXPECT_TRUE(error.description.starts_with("QUORDmm: ")) << error.description;
    // The inserts contain no percent sign, so one found here would be a placeholder that was not
    // replaced.
    EXPECT_EQ(error.description.find('%'), std::string::npos) << error.description;
    EXPECT_EQ(error.guid, IID_IQUORDmm);
    // No ProgID is registered in this test's fresh system root, so the source stays empty.
    EXPECT_EQ(error.source, "");
    // The messages with a help topic have neighbouring ids, so a range check is enough. A help
    // message added outside this range would need this condition extended.
    const bool measurementMessage = row.id >= kMsgTriggerNotSoftware && row.id <= kMsgOverRange;
    EXPECT_EQ(error.helpFile, measurementMessage ? "QUORDmm.chm" : "");
    EXPECT_EQ(error.helpContext, measurementMessage ? 200u : 0u);
}

INSTANTIATE_TEST_SUITE_P(MessageTable, ReportEveryMessageTest, testing::ValuesIn(kMessageTable),
                         [](const testing::TestParamInfo<MessageTableRow>& info) {
                             // googletest accepts only letters, digits and underscores in a
                             // parameter name and requires unique names. The id meets both, so
                             // message 54 would be shown as Id54.
                             return "Id" + std::to_string(info.param.id);
                         });

TEST_F(ErrorReporterTest, SuccessMessageReturnsDispatchException) {
    ScopedCall call(calls_, kPutRange);
    // The text is still published as for any other message; only the returned code differs from
    // the one in the row.
    EXPECT_EQ(reporter_.Report(kMsgSuccess), DISP_E_EXCEPTION);
    EXPECT_EQ(TakePublishedError().description, "QUORDmm: Success.");
}

TEST_F(ErrorReporterTest, WarningReturnsItsPositiveCodeAndStillPublishes) {
    ScopedCall call(calls_, kPutRange);
    // The top bit of these codes is clear, so a caller testing with FAILED sees no error, yet an
    // error object is published all the same. The object of the first report is never read: the
    // second report replaces it in the slot.
    EXPECT_EQ(reporter_.Report(kMsgOverRange), Hr(0x00042001));
    EXPECT_EQ(reporter_.Report(kMsgIdQueryNotSupported), Hr(0x00047065));
    EXPECT_EQ(TakePublishedError().description, "QUORDmm: ID Query is not supported by this instrument.");
}

TEST_F(ErrorReporterTest, WhiteSpaceAtTheEndsOfTheMessageIsTrimmed) {
    ScopedCall call(calls_, kPutRange);
    // The insert ends the message, so its two spaces and line break are at the end of the finished
    // text and are cut: 'QUORDmm: abc  \r\n' becomes 'QUORDmm: abc'.
    EXPECT_EQ(reporter_.Report(kMsgDriverMessage, "abc  \r\n"), E_QUORDMM_SPECIFIC_DRIVER_EXCEPTION);
    EXPECT_EQ(TakePublishedError().description, "QUORDmm: abc");
    // Trimming works on the finished message and not on each insert, so spaces that end up between
    // the quotes survive.
    reporter_.Report(kMsgInvalidValue, " v ", " m ", " p ");
    EXPECT_EQ(TakePublishedError().description, "QUORDmm: Invalid value ' v ' for method ' m ', parameter ' p '.");
}

TEST_F(ErrorReporterTest, ExtraTextFollowsAfterCrLf) {
    ScopedCall call(calls_, kPutRange);
    EXPECT_EQ(reporter_.ReportEx(kMsgUnknownResource, "Resource descriptor = TCPIP::1.2.3.4::INSTR."), Hr(0x80047060));
    EXPECT_EQ(TakePublishedError().description,
              "QUORDmm: Unknown resource.\r\nResource descriptor = TCPIP::1.2.3.4::INSTR.");
    // An empty extra text must add no line break either, so the message ends with its own full
    // stop.
    reporter_.ReportEx(kMsgUnknownResource, "");
    EXPECT_EQ(TakePublishedError().description, "QUORDmm: Unknown resource.");
}

// The provider answers with the last context pushed. While inner is alive that is IQUORDmm; when
// its scope closes it is popped and the same message carries the GUID of IIviDmm again.
TEST_F(ErrorReporterTest, InnermostCallNamesTheInterface) {
    ScopedCall outer(calls_, kClassCompliantPutRange);
    {
        ScopedCall inner(calls_, kPutRange);
        reporter_.Report(kMsgNotInitialized);
        EXPECT_EQ(TakePublishedError().guid, IID_IQUORDmm);
    }
    reporter_.Report(kMsgNotInitialized);
    EXPECT_EQ(TakePublishedError().guid, IID_IIviDmm);
}

TEST_F(ErrorReporterTest, SourceIsTheProgIdOnceTheDriverIsRegistered) {
    ScopedCall call(calls_, kPutRange);
    reporter_.Report(kMsgNotInitialized);
    EXPECT_EQ(TakePublishedError().source, "");
    // Registered between two reports of one reporter, so the ProgID cannot be a value fixed when
    // the reporter was constructed.
    ASSERT_TRUE(RegisterDriverProgId());
    reporter_.Report(kMsgNotInitialized);
    EXPECT_EQ(TakePublishedError().source, kDriverProgId);
}

TEST_F(ErrorReporterTest, DriverClsidIsTheCoclassOfTheGuidTable) {
    EXPECT_EQ(GetDriverClsid(), CLSID_QUORDmm);
}

// Id 0x36, decimal 54, is one past the last message, so there is neither a text nor an HRESULT to
// use. Report then publishes a fixed diagnostic with the id in decimal and returns
// DISP_E_EXCEPTION.
TEST_F(ErrorReporterTest, UnknownIdPublishesTheInternalErrorText) {
    ASSERT_TRUE(RegisterDriverProgId());
    ScopedCall call(calls_, kPutRange);
    EXPECT_EQ(reporter_.Report(0x36, "x"), DISP_E_EXCEPTION);
    const PublishedError error = TakePublishedError();
    EXPECT_EQ(error.description,
              "Internal Error: Unable to retrieve and format error message from message table.\nResource ID = 54\n"
              "Language ID = 0\nReason = 'The message id is not in the message table.'");
    // The diagnostic carries no interface although a call is pushed, but it still names the driver
    // as its source.
    EXPECT_EQ(error.guid, GUID_NULL);
    EXPECT_EQ(error.source, kDriverProgId);
    EXPECT_EQ(error.helpFile, "");
    // For the same unknown id RaiseError returns E_UNEXPECTED, so the two entry points cannot be
    // swapped without changing the code a caller sees.
    EXPECT_EQ(reporter_.RaiseError(0x36, "text"), E_UNEXPECTED);
}

// With nothing pushed, GetCallContext throws HResultError. The reporter has to absorb that and go
// on with GUID_NULL and an empty method name, so that the original error still reaches the caller.
TEST_F(ErrorReporterTest, ReportOutsideAnyCallUsesTheNullGuidAndAnEmptyMember) {
    EXPECT_EQ(reporter_.ReportNullPointerForCall("val", {}), Hr(0x80047058));
    const PublishedError error = TakePublishedError();
    EXPECT_EQ(error.description, "QUORDmm: Null pointer passed for method '', parameter 'val'.");
    EXPECT_EQ(error.guid, GUID_NULL);
}

TEST_F(ErrorReporterTest, WithoutAnErrorObjectTheHresultIsStillReturned) {
    ScopedCall call(calls_, kPutRange);
    // Makes the next error object fail to allocate. The report must then neither throw nor change
    // its code, and the slot stays as empty as SetUp left it.
    com_testing::FailNextErrorObjectAllocation();
    EXPECT_EQ(reporter_.ReportNotInitialized({}), Hr(0x8004701D));
    EXPECT_FALSE(TakePublishedError().present);
}

// ReportError takes finished text, so no 'QUORDmm: ' prefix is added, and the pushed call is
// ignored, which leaves the GUID null. S_OK becomes DISP_E_EXCEPTION just as in Report, while a
// failure code passes through unchanged.
TEST_F(ErrorReporterTest, ReportErrorPublishesWithoutInterfaceOrHelp) {
    ScopedCall call(calls_, kPutRange);
    EXPECT_EQ(reporter_.ReportError(S_OK, "plain"), DISP_E_EXCEPTION);
    const PublishedError error = TakePublishedError();
    EXPECT_EQ(error.description, "plain");
    EXPECT_EQ(error.guid, GUID_NULL);
    EXPECT_EQ(reporter_.ReportError(E_FAIL, "plain"), E_FAIL);
}

TEST_F(ErrorReporterTest, IoReportsQuoteTheThreadsErrorObject) {
    ScopedCall call(calls_, kPutRange);
    // The slot is empty at this point, so the insert is empty too and the message reads 'IO error:
    // .' with nothing before the full stop.
    EXPECT_EQ(reporter_.ReportIoError({}), E_QUORDMM_IO_GENERAL);
    EXPECT_EQ(TakePublishedError().description, "QUORDmm: IO error: .");
    // The report must read this text before it publishes, because its own object goes into the
    // same slot. The read above emptied the slot, so nothing of the first report can be quoted
    // here.
    LeaveErrorObject("link down");
    EXPECT_EQ(reporter_.ReportIoTimeout({}), E_QUORDMM_IO_TIMEOUT);
    EXPECT_EQ(TakePublishedError().description, "QUORDmm: IO timeout error: link down.");
}

// The named operations: each row calls one inside put_Range and expects its HRESULT and text.
struct NamedReport {
    const char* name;
    // A callable rather than a member pointer, because the operations take different arguments. It
    // receives the interface, so the calls go through IErrorReporter and its overloads.
    std::function<HRESULT(IErrorReporter&)> report;
    // Unsigned so that literals such as 0x80047061, which do not fit a signed 32-bit integer, can
    // stand in a braced row. Hr turns the value into an HRESULT for the comparison.
    uint32_t hr;
    const char* description;
};

const NamedReport kNamedReports[] = {
    {"AlreadyInitialized", [](IErrorReporter& r) { return r.ReportAlreadyInitialized({}); }, 0x80047061,
     "QUORDmm: The driver is already initialized."},
    {"ExtraText", [](IErrorReporter& r) { return r.ReportResetFailed("after power-on"); }, 0x8004705F,
     "QUORDmm: Instrument reset failed.\r\nafter power-on"},
    {"UnknownOptionValue", [](IErrorReporter& r) { return r.ReportUnknownOptionValue("yes", {}); }, 0x8004704C,
     "QUORDmm: The 'yes' value in the option string is unknown."},
    {"ModelNotSupported", [](IErrorReporter& r) { return r.ReportModelNotSupported(std::string("Math"), {}); },
     0x80044216, "QUORDmm: Instrument model does not support this feature: Math."},
    {"SelectorRange", [](IErrorReporter& r) { return r.ReportInvalidSelectorRange("1-3", "Channel", {}); }, 0x80047064,
     "QUORDmm: The range '1-3' is not valid for the repeated capability 'Channel'."},
    {"NullPointer", [](IErrorReporter& r) { return r.ReportNullPointer("get_Range", "val", {}); }, 0x80047058,
     "QUORDmm: Null pointer passed for method 'get_Range', parameter 'val'."},
    {"NullPointerForCall", [](IErrorReporter& r) { return r.ReportNullPointerForCall("val", {}); }, 0x80047058,
     "QUORDmm: Null pointer passed for method 'put_Range', parameter 'val'."},
    {"MethodNotSupportedForCall", [](IErrorReporter& r) { return r.ReportMethodNotSupportedForCall({}); }, 0x80047011,
     "QUORDmm: Does not support this class-compliant feature: method 'put_Range'."},
    {"PropertyNotSupportedForCall", [](IErrorReporter& r) { return r.ReportPropertyNotSupportedForCall({}); },
     0x80047012, "QUORDmm: Does not support this class-compliant feature: property 'put_Range'."},
    {"EnumValue", [](IErrorReporter& r) { return r.ReportEnumValueNotSupported("5", "val", "put_Function", {}); },
     0x80047013,
     "QUORDmm: Does not support this class-compliant feature: Enumeration value '5' passed as the value for "
     "parameter 'val' in method 'put_Function'."},
    {"EnumValueForCall", [](IErrorReporter& r) { return r.ReportEnumValueNotSupportedForCall("5", "val", {}); },
     0x80047013,
     "QUORDmm: Does not support this class-compliant feature: Enumeration value '5' passed as the value for "
     "parameter 'val' in method 'put_Range'."},
    {"InvalidBool", [](IErrorReporter& r) { return r.ReportInvalidValue("m", "p", true, {}); }, 0x80047010,
     "QUORDmm: Invalid value 'True' for method 'm', parameter 'p'."},
    {"InvalidLong", [](IErrorReporter& r) { return r.ReportInvalidValue("m", "p", LONG{-5}, "%d", {}); }, 0x80047010,
     "QUORDmm: Invalid value '-5' for method 'm', parameter 'p'."},
    {"InvalidDouble", [](IErrorReporter& r) { return r.ReportInvalidValue("m", "p", 0.1, "%.15g", {}); }, 0x80047010,
     "QUORDmm: Invalid value '0.1' for method 'm', parameter 'p'."},
    {"InvalidText", [](IErrorReporter& r) { return r.ReportInvalidValue("m", "p", "x", {}); }, 0x80047010,
     "QUORDmm: Invalid value 'x' for method 'm', parameter 'p'."},
    {"InvalidWide", [](IErrorReporter& r) { return r.ReportInvalidValue("m", "p", u"\u00b5V", {}); }, 0x80047010,
     "QUORDmm: Invalid value '\xc2\xb5V' for method 'm', parameter 'p'."},
    {"InvalidString", [](IErrorReporter& r) { return r.ReportInvalidValue("m", "p", std::string("s"), {}); },
     0x80047010, "QUORDmm: Invalid value 's' for method 'm', parameter 'p'."},
    {"InvalidLongForCall", [](IErrorReporter& r) { return r.ReportInvalidValueForCall("val", LONG{-5}, "%d", {}); },
     0x80047010, "QUORDmm: Invalid value '-5' for method 'put_Range', parameter 'val'."},
    {"InvalidBoolForCall", [](IErrorReporter& r) { return r.ReportInvalidValueForCall("val", false, {}); }, 0x80047010,
     "QUORDmm: Invalid value 'False' for method 'put_Range', parameter 'val'."},
    {"InvalidWideForCall", [](IErrorReporter& r) { return r.ReportInvalidValueForCall("val", u"w", {}); }, 0x80047010,
     "QUORDmm: Invalid value 'w' for method 'put_Range', parameter 'val'."},
    {"WrappedDriverError", [](IErrorReporter& r) { return r.ReportWrappedDriverError("-1", {}); }, 0x80044218,
     "QUORDmm: Error in call to wrapped driver: ViStatus = -1."},
    {"NoIviRepresentation", [](IErrorReporter& r) { return r.ReportNoIviRepresentation("Function", "7", {}); },
     0x80044001,
     "QUORDmm: The DMM's configuration for Function has the value 7 - there is no class compliant representation "
     "for it."},
    {"DriverMessage", [](IErrorReporter& r) { return r.ReportDriverMessage("abc", {}); }, 0x80044002, "QUORDmm: abc"},
};

// Kept in the namespace of the type so that googletest finds it by argument-dependent lookup; a
// failing row is then shown by name instead of as raw bytes.
void PrintTo(const NamedReport& row, std::ostream* out) {
    *out << row.name;
}

class NamedReportTest : public ErrorReporterTest, public testing::WithParamInterface<NamedReport> {};

TEST_P(NamedReportTest, ReportsItsMessage) {
    // The pushed call supplies both the GUID checked below and the method name that the ForCall
    // rows expect.
    ScopedCall call(calls_, kPutRange);
    EXPECT_EQ(GetParam().report(reporter_), Hr(GetParam().hr));
    const PublishedError error = TakePublishedError();
    EXPECT_EQ(error.description, GetParam().description);
    EXPECT_EQ(error.guid, IID_IQUORDmm);
}

// The row name becomes part of the test name, so it must be unique within the array and hold only
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Operations, NamedReportTest, testing::ValuesIn(kNamedReports),
                         [](const testing::TestParamInfo<NamedReport>& info) { return info.param.name; });

// The operations without inserts of their own, each with the text of its message.
struct PlainReport {
    const char* name;
    // One member pointer type fits these operations because their only parameter is the extra
    // text. An operation with inserts does not match it and belongs in kNamedReports.
    HRESULT (IErrorReporter::*report)(const std::string&);
    // Written without the 'QUORDmm: ' prefix, which the test puts in front before comparing.
    const char* description;
};

void PrintTo(const PlainReport& row, std::ostream* out) {
    *out << row.name;
}

// The rows guard the pairing of operation and message: two operations with swapped ids would still
// return plausible errors, but their texts would not match here.
const PlainReport kPlainReports[] = {
    {"AlreadyInitialized", &IErrorReporter::ReportAlreadyInitialized, "The driver is already initialized."},
    {"BadlyFormedSelector", &IErrorReporter::ReportBadlyFormedSelector,
     "The repeated capability selector is badly-formed."},
    {"SimulationStateCannotChange", &IErrorReporter::ReportSimulationStateCannotChange,
     "The simulation state cannot be changed."},
    {"CannotOpenFile", &IErrorReporter::ReportCannotOpenFile, "Cannot open file."},
    {"UnrecoverableFailure", &IErrorReporter::ReportUnrecoverableFailure, "Unrecoverable failure."},
    {"ChannelNameRequired", &IErrorReporter::ReportChannelNameRequired, "A channel name is required."},
    {"FileNotFound", &IErrorReporter::ReportFileNotFound, "File not found."},
    {"IdQueryFailed", &IErrorReporter::ReportIdQueryFailed, "Instrument ID query failed."},
    {"InstrumentErrorDetected", &IErrorReporter::ReportInstrumentErrorDetected,
     "Instrument error detected.  Use ErrorQuery() to determine error(s)."},
    {"InvalidFileFormat", &IErrorReporter::ReportInvalidFileFormat, "Invalid file format."},
    {"InvalidPathName", &IErrorReporter::ReportInvalidPathName, "The path name is invalid."},
    {"MissingOptionName", &IErrorReporter::ReportMissingOptionName, "The option string is missing an option name."},
    {"MissingOptionValue", &IErrorReporter::ReportMissingOptionValue, "The option string is missing an option value."},
    {"NotInitialized", &IErrorReporter::ReportNotInitialized,
     "A connection to the instrument has not been established."},
    {"OperationPending", &IErrorReporter::ReportOperationPending, "Operation in progress."},
    {"OutOfMemory", &IErrorReporter::ReportOutOfMemory, "Could not allocate necessary memory."},
    {"FileReadError", &IErrorReporter::ReportFileReadError, "Error reading file."},
    {"ResetFailed", &IErrorReporter::ReportResetFailed, "Instrument reset failed."},
    {"UnknownResource", &IErrorReporter::ReportUnknownResource, "Unknown resource."},
    {"StatusNotAvailable", &IErrorReporter::ReportStatusNotAvailable, "The instrument status is not available."},
    {"TooManyOpenFiles", &IErrorReporter::ReportTooManyOpenFiles, "Too many files are opened."},
    {"UnexpectedResponse", &IErrorReporter::ReportUnexpectedResponse, "Unexpected response from the instrument."},
    {"UnknownChannelName", &IErrorReporter::ReportUnknownChannelName, "Unknown channel name."},
    {"UnknownSelectorName", &IErrorReporter::ReportUnknownSelectorName, "Unknown name in selector."},
    {"UnknownPhysicalSelector", &IErrorReporter::ReportUnknownPhysicalSelector,
     "Unknown physical repeated capability selector."},
    {"FileWriteError", &IErrorReporter::ReportFileWriteError, "Error writing file."},
    {"ErrorQueryNotSupported", &IErrorReporter::ReportErrorQueryNotSupported,
     "Error query is not supported by this instrument."},
    {"IdQueryNotSupported", &IErrorReporter::ReportIdQueryNotSupported,
     "ID Query is not supported by this instrument."},
    {"ResetNotSupported", &IErrorReporter::ReportResetNotSupported, "Reset is not supported by this instrument."},
    {"RevisionQueryNotSupported", &IErrorReporter::ReportRevisionQueryNotSupported,
     "Firmware revision query is not supported by this instrument."},
    {"SelfTestNotSupported", &IErrorReporter::ReportSelfTestNotSupported,
     "Self test is not supported by this instrument."},
    {"TriggerNotSoftware", &IErrorReporter::ReportTriggerNotSoftware,
     "The trigger source is not set to software trigger."},
    {"MaxTimeExceeded", &IErrorReporter::ReportMaxTimeExceeded, "Max Time Exceeded"},
    {"OverRange", &IErrorReporter::ReportOverRange, "Over Range"},
};

class PlainReportTest : public ErrorReporterTest, public testing::WithParamInterface<PlainReport> {};

TEST_P(PlainReportTest, ReportsItsOwnMessage) {
    ScopedCall call(calls_, kPutRange);
    (reporter_.*GetParam().report)({});
    // The empty braces in the call pass an empty extra text, so the whole description must equal
    // the prefix and the message, with no line break behind it.
    EXPECT_EQ(TakePublishedError().description, std::string("QUORDmm: ") + GetParam().description);
}

INSTANTIATE_TEST_SUITE_P(Operations, PlainReportTest, testing::ValuesIn(kPlainReports),
                         [](const testing::TestParamInfo<PlainReport>& info) { return info.param.name; });

}  // namespace

/*
 * Checks the trace file itself: the exact text it writes, its states, how its path and stylesheet
 * are found, and when it saves or stops. Most tests open the fixture's trace_ inside folder_, run
 * traced calls through Call and read the file back, as raw bytes or parsed. Wall clock and
 * performance counter stand still unless a test moves them, which makes times and file names
 * predictable. Tests of one rule with many inputs are parameterized, with a table of cases below
 * each.
 */
#include "driver/trace/trace_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>

#include "driver/trace/trace_paths_internal.h"
#include "platform/com/error_info.h"
#include "trace_fixture.h"

namespace trace_test {
namespace {

constexpr HRESULT kSharingViolation = static_cast<HRESULT>(0x80070020);
// Lines of the trace end in CR LF, so the expected texts spell out both characters.
constexpr const char* kHeader = "<?xml version=\"1.0\"?>\r\n";

// Leaves a description as the calling thread's COM error object, as a failing driver method would.
// It returns void because the ASSERT macros need that; a failed one leaves only this helper, not
// the test.
void PublishError(const char16_t* description) {
    ICreateErrorInfo* created = nullptr;
    ASSERT_EQ(CreateErrorInfo(&created), S_OK);
    created->SetDescription(description);
    IErrorInfo* info = nullptr;
    ASSERT_EQ(created->QueryInterface(&info), S_OK);
    SetErrorInfo(0, info);
    // SetErrorInfo took a reference of its own, so both local ones are given back.
    info->Release();
    created->Release();
}

TEST_F(TraceFileTest, ShortSessionIsWrittenByteForByte) {
    const std::string path = OpenTrace();

    double range = 0.0;
    // The parameter is described while range is still 0, yet the file must show 10: an out value
    // is read through its pointer after the call has run.
    Call("IQUORDmm", "get_Range", {CTraceParameter::OutDouble("val", &range, range)}, [&] {
        range = 10.0;
        // Advancing the counter by 1500 inside the call yields the ExecutionTime 1.500000e-06, so
        // one tick counts as a nanosecond. It also moves the next Timestamp from 123456789 to
        // 123458289.
        clock_testing::SetPerformanceCounter(kCounter + 1500);
        return S_OK;
    });
    // Only the wall clock moves here: StartTime goes from 5:6:7:89 to 5:6:8:89, while the last two
    // records share a Timestamp and take zero time.
    clock_testing::SetWallClock(kWallClock + 1s);
    EXPECT_EQ(Call("IQUORDmm", "put_Range", {CTraceParameter::InDouble("val", -5.0)},
                   [] {
                       // Published inside the traced call, so that the record finds the
                       // description when it ends and writes it as the Message of the HRESULT.
                       PublishError(u"QUORDmm: Invalid value '-5' for method 'put_Range', parameter 'val'.");
                       return static_cast<HRESULT>(0x80047010);
                   }),
              static_cast<HRESULT>(0x80047010));
    Call("IIviDriver", "Close", {}, [this] {
        // The request comes while the Close call is still being traced. The file must therefore
        // stay open until that record is written, and only then get its end tag.
        trace_.RequestClose();
        return S_OK;
    });
    EXPECT_EQ(trace_.GetState(), CTraceFile::State::Closed);

    const std::string thread = ThreadId();
    // The parts of StartTime are not padded with zeros, and a successful HRESULT carries no
    // Message.
    const std::string expected =
        std::string(kHeader) +
        "<TraceRecords>\r\n"
        "\t<Method Name=\"get_Range\" Interface=\"IQUORDmm\" StartTime=\"5:6:7:89\" Thread=\"" +
        thread +
        "\" Timestamp=\"123456789\">\r\n"
        "\t\t<Parameter Name=\"val\" Direction=\"Out\" Value=\"10\" DataType=\"Double\"/>\r\n"
        "\t\t<HRESULT Value=\"0x00000000\"/>\r\n"
        "\t\t<Execution ExecutionTime=\"1.500000e-06\"/>\r\n"
        "\t</Method>\r\n"
        "\t<Method Name=\"put_Range\" Interface=\"IQUORDmm\" StartTime=\"5:6:8:89\" Thread=\"" +
        thread +
        "\" Timestamp=\"123458289\">\r\n"
        "\t\t<Parameter Name=\"val\" Direction=\"In\" Value=\"-5\" DataType=\"Double\"/>\r\n"
        "\t\t<HRESULT Value=\"0x80047010\" Message=\"QUORDmm: Invalid value '-5' for method 'put_Range', "
        "parameter 'val'.\"/>\r\n"
        "\t\t<Execution ExecutionTime=\"0.000000e+00\"/>\r\n"
        "\t</Method>\r\n"
        "\t<Method Name=\"Close\" Interface=\"IIviDriver\" StartTime=\"5:6:8:89\" Thread=\"" +
        thread +
        "\" Timestamp=\"123458289\">\r\n"
        "\t\t<HRESULT Value=\"0x00000000\"/>\r\n"
        "\t\t<Execution ExecutionTime=\"0.000000e+00\"/>\r\n"
        "\t</Method>\r\n"
        "</TraceRecords>\r\n";
    EXPECT_EQ(ReadWholeFile(path), expected);
    const pugi::xml_document document = Parse(path);
    EXPECT_EQ(std::distance(document.child("TraceRecords").children("Method").begin(),
                            document.child("TraceRecords").children("Method").end()),
              3);
}

TEST_F(TraceFileTest, TraceWithoutRecordsIsAnEmptyRoot) {
    const std::string path = OpenTrace();
    EXPECT_EQ(trace_.Close(), S_OK);
    // With no record the root is written as one self-closing tag, not as a start and end tag.
    EXPECT_EQ(ReadWholeFile(path), std::string(kHeader) + "<TraceRecords/>\r\n");
    Parse(path);
}

TEST_F(TraceFileTest, FileCanBeReadWhileItGrows) {
    const std::string path = OpenTrace();
    Call("IQUORDmm", "Abort", {}, [] { return S_OK; });
    // Read without closing: the finished record must already be in the file, while the root's end
    // tag is still to come.
    const std::string partial = ReadWholeFile(path);
    EXPECT_NE(partial.find("</Method>\r\n"), std::string::npos);
    EXPECT_EQ(partial.find("</TraceRecords>"), std::string::npos);
}

TEST_F(TraceFileTest, OpenWhileOpenIsRefused) {
    const std::string path = OpenTrace();
    EXPECT_EQ(trace_.Open(), E_UNEXPECTED);
    EXPECT_EQ(trace_.GetState(), CTraceFile::State::Open);
}

TEST_F(TraceFileTest, FileThatCannotBeCreatedLeavesTheTraceClosed) {
    // The folder "missing" does not exist, and opening a trace does not create it.
    trace_.GetSettings().TraceName = folder_ / "missing/trace";
    EXPECT_EQ(trace_.Open(), HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND));
    EXPECT_EQ(trace_.GetState(), CTraceFile::State::Closed);
}

TEST_F(TraceFileTest, SecondDriverOnTheSameFileIsRefused) {
    const std::string path = OpenTrace();
    Call("IQUORDmm", "Abort", {}, [] { return S_OK; });
    const std::string written = ReadWholeFile(path);

    CTraceFile second;
    // The path already ends in ".xml", so it is used unchanged and both objects aim at the same
    // file.
    second.GetSettings().TraceName = path;
    EXPECT_EQ(second.Open(), kSharingViolation);
    EXPECT_EQ(second.GetState(), CTraceFile::State::Closed);
    EXPECT_EQ(ReadWholeFile(path), written) << "the first driver's trace is untouched";

    // Closing gives up the hold on the file, after which the same object that was refused can open
    // it.
    trace_.Close();
    EXPECT_EQ(second.Open(), S_OK);
}

TEST_F(TraceFileTest, ReleasedWithoutCloseLeavesWellFormedXml) {
    std::string path;
    {
        // The inner scope ends the objects in the needed order: record goes first and writes its
        // element, then trace goes and finishes the root without a call to Close.
        CTraceFile trace;
        trace.GetSettings().TraceName = path = folder_ / "released.xml";
        ASSERT_EQ(trace.Open(), S_OK);
        HRESULT hr = S_OK;
        CMethodTrace record(&trace, "IQUORDmm", "Abort", &hr, {});
    }
    EXPECT_TRUE(ReadWholeFile(path).ends_with("\t</Method>\r\n</TraceRecords>\r\n"));
    Parse(path);
}

TEST_F(TraceFileTest, ReopeningFinishesTheFileThatStoppedTakingRecords) {
    const std::string path = OpenTrace();
    Call("IQUORDmm", "Abort", {}, [] { return S_OK; });
    trace_.MarkClosed();  // DriverSetup Trace=false: the file stays held
    ASSERT_EQ(trace_.Open(), S_OK) << "the held file must not block its own successor";
    trace_.Close();
    // The new session starts the same file afresh, so the "Abort" record is gone and only an empty
    // root remains.
    EXPECT_EQ(ReadWholeFile(path), std::string(kHeader) + "<TraceRecords/>\r\n");
}

// ---- Paths -------------------------------------------------------------------------------------------------

struct NamedPathCase {
    const char* traceName;
    const char* path;  // relative paths are below the current directory
};

// GoogleTest finds this by its name and prints the label for a case instead of its raw bytes.
void PrintTo(const NamedPathCase& c, std::ostream* os) {
    *os << c.traceName;
}

class NamedPathTest : public TraceFileTest, public testing::WithParamInterface<NamedPathCase> {};

TEST_P(NamedPathTest, AddsXmlAndPlacesRelativeNamesInTheCurrentDirectory) {
    // Relative expectations are completed at run time, since the current directory depends on
    // where the test is started.
    const std::string expected = GetParam().path[0] == '/'
                                     ? std::string(GetParam().path)
                                     : (std::filesystem::current_path() / GetParam().path).string();
    EXPECT_EQ(CTraceFile::MakeNamedPath(GetParam().traceName), expected);
}

// ".xml" is added only when the name has no extension: "session" becomes "session.xml", while
// "session.XmL" and "session.log" stay as they are. Folders in the name are kept.
INSTANTIATE_TEST_SUITE_P(Names, NamedPathTest,
                         testing::Values(NamedPathCase{"session", "session.xml"},
                                         NamedPathCase{"session.XmL", "session.XmL"},
                                         NamedPathCase{"session.log", "session.log"},
                                         NamedPathCase{"logs/session", "logs/session.xml"},
                                         NamedPathCase{"/var/trace/session", "/var/trace/session.xml"},
                                         NamedPathCase{"/var/trace.d/session.xml", "/var/trace.d/session.xml"}));

TEST_F(TraceFileTest, WithoutTraceNameTheFileIsNamedAfterPrefixAndLocalTime) {
    trace_.SetTracePrefix("QUORDmm");
    ASSERT_EQ(trace_.Open(), S_OK);
    trace_.Close();
    // The name is the prefix, the date and the time joined by underscores, from the fixed clock.
    EXPECT_TRUE(std::filesystem::exists(folder_.path() / "QUORDmm_2026-03-04_05-06-07.xml"));
}

TEST_F(TraceFileTest, StylesheetIsTakenFromTheComponentFolderOfTheCompany) {
    const std::string company = folder_ / "ivi/Components/Trelvik Instruments Corporation";
    std::filesystem::create_directories(company);
    // Folder and stylesheet are made before the trace is opened, because opening is what looks
    // them up and stores the full path in TraceTransform.
    std::ofstream(company + "/trace.xslt") << "<xsl/>";
    SetIviRoot(folder_ / "ivi");

    const std::string path = OpenTrace();
    EXPECT_EQ(trace_.GetSettings().TraceTransform, company + "/trace.xslt");
    trace_.Close();
    // The stylesheet instruction stands between the XML header and the root. Its href is "file:"
    // and two backslashes, followed by the path with its slashes unchanged.
    EXPECT_EQ(ReadWholeFile(path), std::string(kHeader) + "<?xml-stylesheet type=\"text/xsl\" href=\"file:\\\\" +
                                       company + "/trace.xslt\"?>\r\n<TraceRecords/>\r\n");
    Parse(path);
}

TEST_F(TraceFileTest, WithoutTheCompanyFolderTheFallbackFolderIsUsed) {
    SetIviRoot(folder_ / "ivi");
    EXPECT_EQ(detail::GetComponentFolder(), folder_ / "ivi/Components/Quillmark");
    // A bare name, unlike a path, is completed with the component folder and the extension
    // ".xslt".
    trace_.GetSettings().TraceTransform = "custom";
    OpenTrace();
    EXPECT_EQ(trace_.GetSettings().TraceTransform, folder_ / "ivi/Components/Quillmark/custom.xslt");
}

TEST_F(TraceFileTest, StylesheetPathCannotBreakOutOfTheInstruction) {
    // The quote would end the href and "?>" would end the whole instruction if they were written
    // as they are.
    const std::string transform = folder_ / "a\"b&c<d?>e.xslt";
    std::ofstream(transform) << "<xsl/>";
    trace_.GetSettings().TraceTransform = transform;  // a path: used unchanged
    const std::string path = OpenTrace();
    trace_.Close();

    const std::string text = ReadWholeFile(path);
    // Quote, ampersand and angle brackets become entities. The question mark may stay, because it
    // closes the instruction only together with a plain ">".
    EXPECT_NE(text.find("a&quot;b&amp;c&lt;d?&gt;e.xslt\"?>\r\n"), std::string::npos) << text;
    const pugi::xml_document document = Parse(path);
    const pugi::xml_node instruction = document.find_child([](pugi::xml_node node) {
        return node.type() == pugi::node_pi && std::string(node.name()) == "xml-stylesheet";
    });
    ASSERT_TRUE(instruction);
    // A path that broke out would leave another node between the instruction and the root element.
    EXPECT_EQ(document.first_child().next_sibling().type(), pugi::node_element) << "one instruction only";
    EXPECT_TRUE(std::string(instruction.value()).ends_with("e.xslt\"")) << instruction.value();
}

struct RootValueCase {
    const char* label;
    // The length is given explicitly to keep the zero: "/opt/ivi" has 8 characters, so 9 bytes
    // include it. Without a length the string stops before the zero, which makes the unterminated
    // case.
    std::string bytes;  // as stored, terminating zero included when there is one
    DWORD type;
    bool accepted;
};

void PrintTo(const RootValueCase& c, std::ostream* os) {
    *os << c.label;
}

class IviRootTest : public TraceFileTest, public testing::WithParamInterface<RootValueCase> {};

TEST_P(IviRootTest, AcceptsOnlyTerminatedTextThatFitsAPath) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, "SOFTWARE\\IVI", 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    // The size is that of the raw bytes, so a missing terminator reaches the registry as missing.
    ASSERT_EQ(RegSetValueEx(key, "IviStandardRootDir", 0, GetParam().type,
                            reinterpret_cast<const BYTE*>(GetParam().bytes.data()),
                            static_cast<DWORD>(GetParam().bytes.size())),
              ERROR_SUCCESS);
    RegCloseKey(key);
    // c_str() cuts the expected text at the terminating zero; a refused value reads as the empty
    // text.
    EXPECT_EQ(detail::GetIviRootDir(), GetParam().accepted ? std::string(GetParam().bytes.c_str()) : "");
}

// The limit is 260 bytes with the terminator: 259 characters plus the zero fit, 260 plus the zero
// do not. An expandable value is accepted but returned as stored, so "$IVI/x" keeps its variable.
INSTANTIATE_TEST_SUITE_P(Values, IviRootTest,
                         testing::Values(RootValueCase{"Text", std::string("/opt/ivi", 9), REG_SZ, true},
                                         RootValueCase{"Unexpanded", std::string("$IVI/x", 7), REG_EXPAND_SZ, true},
                                         RootValueCase{"Unterminated", "/opt/ivi", REG_SZ, false},
                                         RootValueCase{"Longest", std::string(259, 'd') + '\0', REG_SZ, true},
                                         RootValueCase{"TooLong", std::string(260, 'd') + '\0', REG_SZ, false}));

// With no root the result has no leading slash, so the component folder is relative. The company
// name does not depend on the registry.
TEST_F(TraceFileTest, MissingIviRootGivesRelativeComponentFolder) {
    EXPECT_EQ(detail::GetIviRootDir(), "");
    EXPECT_EQ(detail::GetComponentFolder(), "Components/Quillmark");
    EXPECT_EQ(detail::GetModuleCompanyName(), "Trelvik Instruments Corporation");
}

// ---- Save check -----------------------------------------------------------------------------------------

struct SaveCheckCase {
    const char* label;
    int32_t interval;        // minutes
    int32_t sizeMax;         // bytes
    // Counted from kWallClock, the time of the first check in the test.
    int64_t elapsedSeconds;  // since the last save
    bool trace;
    CTraceFile::State state;
    HRESULT result;
};

void PrintTo(const SaveCheckCase& c, std::ostream* os) {
    *os << c.label;
}

class SaveCheckTest : public TraceFileTest, public testing::WithParamInterface<SaveCheckCase> {};

// Every file with a header is larger than 0 bytes, so a size limit of 0 shows whether the check got past the
// interval test.
TEST_P(SaveCheckTest, SavesOncePerIntervalAndStopsAtTheSizeLimit) {
    OpenTrace();
    // This check also sets the time from which the interval is measured, so it must come before
    // the settings and the clock are changed.
    ASSERT_EQ(trace_.SaveCheck(), S_OK);  // the first check always saves
    ASSERT_EQ(trace_.GetState(), CTraceFile::State::Open);

    trace_.GetSettings().TraceSaveInterval = GetParam().interval;
    trace_.GetSettings().TraceSizeMax = GetParam().sizeMax;
    trace_.GetSettings().Trace = GetParam().trace;
    clock_testing::SetWallClock(kWallClock + std::chrono::seconds(GetParam().elapsedSeconds));
    EXPECT_EQ(trace_.SaveCheck(), GetParam().result);
    EXPECT_EQ(trace_.GetState(), GetParam().state);
}

constexpr auto kOpen = CTraceFile::State::Open;
constexpr auto kFull = CTraceFile::State::Full;

// An interval is over once the elapsed time reaches it: 59 seconds are within one minute, 60 are
// not. The 3630 second cases are an hour and 30 seconds, where looking at the minutes of the clock
// alone would see no minute gone by. A negative size limit means no limit, and with Trace off the
// check fails and leaves the state alone.
INSTANTIATE_TEST_SUITE_P(Cases, SaveCheckTest,
                         testing::Values(SaveCheckCase{"IntervalZeroChecksEveryTime", 0, 0, 0, true, kFull, S_OK},
                                         SaveCheckCase{"WithinTheMinute", 1, 0, 59, true, kOpen, S_OK},
                                         SaveCheckCase{"AfterTheMinute", 1, 0, 60, true, kFull, S_OK},
                                         SaveCheckCase{"SixtyMinutesCountAsSixty", 1, 0, 3630, true, kFull, S_OK},
                                         SaveCheckCase{"WithinTheHour", 60, 0, 3599, true, kOpen, S_OK},
                                         SaveCheckCase{"HourlyIntervalSaves", 60, 0, 3630, true, kFull, S_OK},
                                         SaveCheckCase{"UnderTheLimit", 0, 1000000, 0, true, kOpen, S_OK},
                                         SaveCheckCase{"NegativeLimitNeverStops", 0, -1, 0, true, kOpen, S_OK},
                                         SaveCheckCase{"OverTheLimitWithTraceOff", 0, 0, 0, false, kOpen,
                                                       E_UNEXPECTED}));

TEST_F(TraceFileTest, SizeLimitStopsTracingAfterTheRecordThatPassedIt) {
    const std::string path = OpenTrace();
    // Set after opening, so the first record is the one that finds the file over the limit.
    trace_.GetSettings().TraceSizeMax = 0;
    Call("IQUORDmm", "Abort", {}, [] { return S_OK; });
    // The size is checked after a record is written, so "Abort" is in the file in full and only
    // the later "Initiate" is dropped.
    EXPECT_EQ(trace_.GetState(), CTraceFile::State::Full);
    Call("IQUORDmm", "Initiate", {}, [] { return S_OK; });
    const std::string text = ReadWholeFile(path);
    EXPECT_NE(text.find("Abort"), std::string::npos);
    EXPECT_EQ(text.find("Initiate"), std::string::npos);
}

}  // namespace
}  // namespace trace_test

/*
 * Runs calls through the method trace and checks the XML they leave in the trace file, as well as
 * what the trace must not disturb: the caller's error object and the number of live BSTRs. A test
 * opens the trace, makes a call whose body plays the implementation, and has the file closed,
 * directly or by a pending request, before it reads it. Parsed documents serve for structure and
 * values, the raw text for exact bytes, indentation and absent records. Input values are written
 * as they were when the call began, output values as they are when it ends.
 */
#include "driver/trace/method_trace.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver/errors/error_object_reader.h"
#include "platform/com/error_info.h"
#include "platform/com/testing.h"
#include "trace_fixture.h"

namespace trace_test {
namespace {

constexpr HRESULT kInvalidValue = static_cast<HRESULT>(0x80047010);

// The Method elements of a finished trace file.
std::vector<pugi::xml_node> Methods(const pugi::xml_document& document) {
    // Takes the direct children of the root only; a nested call sits inside its parent's element
    // and is not counted here.
    std::vector<pugi::xml_node> methods;
    for (pugi::xml_node method : document.child("TraceRecords").children("Method")) methods.push_back(method);
    return methods;
}

// Fills the array with first, first + 1 and so on: 12 elements from 0.5 run up to 11.5. The caller
// destroys the array.
SAFEARRAY* MakeArray(ULONG count, double first) {
    SAFEARRAY* array = SafeArrayCreateVector(VT_R8, 0, count);
    for (LONG i = 0; i < static_cast<LONG>(count); ++i) {
        const double value = first + i;
        SafeArrayPutElement(array, &i, &value);
    }
    return array;
}

class MethodTraceTest : public TraceFileTest {
protected:
    // Runs ReadMultiPoint-like call with an in/out array of 12 doubles that the implementation replaces by 3.
    pugi::xml_document TraceArrayCall(SAFEARRAY* array) {
        const std::string path = OpenTrace();
        Call("IQUORDmmMeasurement", "ReadMultiPoint",
             {CTraceParameter::InLong("MaxTimeMilliseconds", 1000),
              CTraceParameter::InOutSafeArray("ReadingArray", &array, array)},
             [&array] {
                 SafeArrayDestroy(array);
                 array = MakeArray(3, 100.0);
                 return S_OK;
             });
        // Only after the call has ended, because the trace reads the replacement at that point.
        SafeArrayDestroy(array);
        trace_.Close();
        return Parse(path);
    }
};

TEST_F(MethodTraceTest, InOutArrayIsWrittenBeforeAndAfterTheCall) {
    trace_.GetSettings().TraceArray = true;
    const pugi::xml_document document = TraceArrayCall(MakeArray(12, 0.5));
    // at() throws when the record is missing, so the test fails instead of reading past the end.
    const pugi::xml_node method = Methods(document).at(0);
    const auto parameters = method.children("Parameter");
    std::vector<pugi::xml_node> list(parameters.begin(), parameters.end());
    // The input value appears once and the in/out array twice, before and after.
    ASSERT_EQ(list.size(), 3u);
    EXPECT_STREQ(list[0].attribute("Value").value(), "1000");
    EXPECT_STREQ(list[0].attribute("DataType").value(), "Int32");

    const pugi::xml_node before = list[1];
    EXPECT_STREQ(before.attribute("Direction").value(), "InOut");
    EXPECT_STREQ(before.attribute("NumDims").value(), "1");
    EXPECT_STREQ(before.attribute("DimSizes").value(), "12");
    EXPECT_STREQ(before.attribute("DataType").value(), "Double[]");
    // The array holds 12 elements but the list stops after ten, at 9.5. DimSizes above still gives
    // the full 12.
    std::vector<std::string> elements;
    for (pugi::xml_node element : before.children("Element")) {
        EXPECT_STREQ(element.attribute("DataType").value(), "Double");
        elements.push_back(element.attribute("Value").value());
    }
    EXPECT_EQ(elements,
              (std::vector<std::string>{"0.5", "1.5", "2.5", "3.5", "4.5", "5.5", "6.5", "7.5", "8.5", "9.5"}))
        << "at most TraceArraySizeMax elements";

    // The first array no longer exists by now, so this record has to come from the variable and
    // not from the pointer passed at the start.
    const pugi::xml_node after = list[2];
    EXPECT_STREQ(after.attribute("DimSizes").value(), "3") << "read through the caller's array variable";
    EXPECT_EQ(std::distance(after.children("Element").begin(), after.children("Element").end()), 3);
    EXPECT_STREQ(after.child("Element").attribute("Value").value(), "100");
}

TEST_F(MethodTraceTest, WithTraceArrayOffOnlyTheShapeIsWritten) {
    // TraceArray is not switched on here, and this is the one difference from the test before.
    const pugi::xml_document document = TraceArrayCall(MakeArray(12, 0.5));
    // Skips MaxTimeMilliseconds to reach the array's record from before the call.
    const pugi::xml_node before = Methods(document).at(0).child("Parameter").next_sibling("Parameter");
    EXPECT_STREQ(before.attribute("DimSizes").value(), "12");
    EXPECT_STREQ(before.attribute("DataType").value(), "Double[]");
    EXPECT_FALSE(before.child("Element"));
}

TEST_F(MethodTraceTest, NullArrayHasNoDimensions) {
    const std::string path = OpenTrace();
    SAFEARRAY* array = nullptr;
    Call("IQUORDmmMeasurement", "FetchMultiPoint", {CTraceParameter::OutSafeArray("ReadingArray", &array, array)},
         [] { return S_OK; });
    trace_.Close();
    // Searched as raw text, so the match also proves that DimSizes, DataType and Value are absent.
    const std::string text = ReadWholeFile(path);
    EXPECT_NE(text.find("<Parameter Name=\"ReadingArray\" Direction=\"Out\" NumDims=\"0\"/>"), std::string::npos)
        << text;
}

TEST_F(MethodTraceTest, OutValuesAreReadWhenTheCallEnds) {
    const std::string path = OpenTrace();
    LONG count = 4;
    VARIANT_BOOL flag = VARIANT_FALSE;
    BSTR text = nullptr;
    IUnknown* object = nullptr;
    Call("IQUORDmm", "Member",
         {CTraceParameter::InOutLong("Count", &count, count), CTraceParameter::InBool("Enable", VARIANT_TRUE),
          CTraceParameter::InBstr("Name", nullptr), CTraceParameter::OutBool("Flag", &flag, flag),
          CTraceParameter::OutBstr("Text", &text, text), CTraceParameter::OutUnknown("Object", &object, object)},
         [&] {
             // The body changes the variables after the parameters were built, so the expected
             // list shows which values were taken early and which late.
             count = 5;
             flag = VARIANT_TRUE;
             text = SysAllocString(u"serial");
             return S_OK;
         });
    // The trace reads this text when the call ends, so it is freed only afterwards.
    SysFreeString(text);
    trace_.Close();

    const pugi::xml_document document = Parse(path);
    std::vector<std::string> written;
    for (pugi::xml_node parameter : Methods(document).at(0).children("Parameter")) {
        written.push_back(std::string(parameter.attribute("Name").value()) + " " +
                          parameter.attribute("Direction").value() + " " + parameter.attribute("Value").value() + " " +
                          parameter.attribute("DataType").value());
    }
    // The first three entries are written at the start of the call and the other four at its end,
    // so Count appears as 4 and then as 5. The null name has an empty value, hence the two blanks
    // before String. The object is described as an interface although its pointer is null.
    EXPECT_EQ(written, (std::vector<std::string>{"Count InOut 4 Int32", "Enable In true Boolean", "Name In  String",
                                                 "Count InOut 5 Int32", "Flag Out true Boolean",
                                                 "Text Out serial String", "Object Out (interface) IUnknown"}));
}

TEST_F(MethodTraceTest, FailureKeepsTheErrorObjectForTheCaller) {
    const std::string path = OpenTrace();
    Call("IQUORDmm", "put_Range", {CTraceParameter::InDouble("val", -5.0)}, [] {
        ICreateErrorInfo* created = nullptr;
        CreateErrorInfo(&created);
        created->SetDescription(u"QUORDmm: \"quoted\" & <tagged>");
        IErrorInfo* info = nullptr;
        created->QueryInterface(&info);
        // SetErrorInfo holds its own reference, so both local ones are released below.
        SetErrorInfo(0, info);
        info->Release();
        created->Release();
        return kInvalidValue;
    });

    IErrorInfo* info = nullptr;
    // GetErrorInfo takes the object off the thread. If the trace had read the message and not set
    // the object again, this would answer S_FALSE.
    ASSERT_EQ(GetErrorInfo(0, &info), S_OK) << "the trace must not take the error away";
    BSTR description = nullptr;
    info->GetDescription(&description);
    EXPECT_EQ(BstrView(description), u"QUORDmm: \"quoted\" & <tagged>");
    SysFreeString(description);
    info->Release();

    trace_.Close();
    const pugi::xml_document document = Parse(path);
    const pugi::xml_node result = Methods(document).at(0).child("HRESULT");
    EXPECT_STREQ(result.attribute("Value").value(), "0x80047010");
    // The parsed message equals the original, so the quotes, the ampersand and the angle brackets
    // were escaped in the file.
    EXPECT_STREQ(result.attribute("Message").value(), "QUORDmm: \"quoted\" & <tagged>");
}

// The non-characters U+FFFE and U+FFFF are excluded from XML as the control characters are; U+FFFD, next to
// them, is an ordinary character.
TEST_F(MethodTraceTest, ControlCharactersOfAClientTextAreWrittenVisiblyAndTheFileStaysXml) {
    const std::string path = OpenTrace();
    BSTR text = SysAllocString(u"bell\x07 esc\x1B[0m unit\x1F tab\there \xFFFE\xFFFF\xFFFD");
    Call("IQUORDmmPlatform", "OpenLogFile", {CTraceParameter::InBstr("FileName", text)}, [] {
        // The message's last three bytes are U+FFFF in UTF-8, so the error text is put to the same
        // test as the parameter.
        LeaveErrorObject("start\x01 \xEF\xBF\xBF");
        return kInvalidValue;
    });
    SysFreeString(text);
    trace_.Close();

    const pugi::xml_document document = Parse(path);
    const pugi::xml_node method = Methods(document).at(0);
    // Escaping works on UTF-8 bytes: U+FFFE is EF BF BE and comes out as three visible groups, and
    // U+FFFF likewise. U+FFFD, EF BF BD, stays a character although it shares the first two bytes.
    EXPECT_STREQ(method.child("Parameter").attribute("Value").value(),
                 "bell\\x07 esc\\x1B[0m unit\\x1F tab here \\xEF\\xBF\\xBE\\xEF\\xBF\\xBF\xEF\xBF\xBD")
        << "the tab stays as it is (a reader sees a blank)";
    EXPECT_STREQ(method.child("HRESULT").attribute("Message").value(), "start\\x01 \\xEF\\xBF\\xBF");
    EXPECT_NE(ReadWholeFile(path).find("tab\there"), std::string::npos);
}

TEST_F(MethodTraceTest, FailureWithoutErrorObjectHasNoMessage) {
    const std::string path = OpenTrace();
    // Clears whatever an earlier call left on this thread, which could otherwise appear as this
    // call's message.
    SetErrorInfo(0, nullptr);
    Call("IQUORDmm", "Abort", {}, [] { return E_FAIL; });
    trace_.Close();
    const pugi::xml_document document = Parse(path);
    const pugi::xml_node result = Methods(document).at(0).child("HRESULT");
    EXPECT_STREQ(result.attribute("Value").value(), "0x80004005");
    // The attribute is left out, not written empty.
    EXPECT_FALSE(result.attribute("Message"));
}

TEST_F(MethodTraceTest, NestedCallIsRecordedInsideTheOuterOne) {
    const std::string path = OpenTrace();
    // The inner call runs as the body of the outer one, so it begins and ends while the outer
    // record is still open.
    Call("IIviDmm", "get_Range", {}, [this] { return Call("IQUORDmm", "get_Range", {}, [] { return S_OK; }); });
    trace_.Close();
    const pugi::xml_document document = Parse(path);
    const std::vector<pugi::xml_node> methods = Methods(document);
    ASSERT_EQ(methods.size(), 1u);
    EXPECT_STREQ(methods[0].attribute("Interface").value(), "IIviDmm");
    EXPECT_STREQ(methods[0].child("Method").attribute("Interface").value(), "IQUORDmm");
    // Two tabs show the nesting depth in the raw file, which the parsed tree does not keep.
    EXPECT_NE(ReadWholeFile(path).find("\t\t<Method Name=\"get_Range\" Interface=\"IQUORDmm\""), std::string::npos);
}

TEST_F(MethodTraceTest, OnlyTheFirstTwentyFiveParametersAreRecordedAndAllAreFreed) {
    const std::string path = OpenTrace();
    BSTR dropped = SysAllocString(u"dropped");
    // Counted after the test's own string exists, so a higher number later can only be a copy that
    // was not freed.
    const long bstrsBefore = com_testing::LiveBstrCount();
    {
        HRESULT hr = S_OK;
        CMethodTrace trace(&trace_, "IQUORDmm", "Wide", &hr,
                           {CTraceParameter::InLong("p1", 1),   CTraceParameter::InLong("p2", 2),
                            CTraceParameter::InLong("p3", 3),   CTraceParameter::InLong("p4", 4),
                            CTraceParameter::InLong("p5", 5),   CTraceParameter::InLong("p6", 6),
                            CTraceParameter::InLong("p7", 7),   CTraceParameter::InLong("p8", 8),
                            CTraceParameter::InLong("p9", 9),   CTraceParameter::InLong("p10", 10),
                            CTraceParameter::InLong("p11", 11), CTraceParameter::InLong("p12", 12),
                            CTraceParameter::InLong("p13", 13), CTraceParameter::InLong("p14", 14),
                            CTraceParameter::InLong("p15", 15), CTraceParameter::InLong("p16", 16),
                            CTraceParameter::InLong("p17", 17), CTraceParameter::InLong("p18", 18),
                            CTraceParameter::InLong("p19", 19), CTraceParameter::InLong("p20", 20),
                            CTraceParameter::InLong("p21", 21), CTraceParameter::InLong("p22", 22),
                            CTraceParameter::InLong("p23", 23), CTraceParameter::InLong("p24", 24),
                            CTraceParameter::InLong("p25", 25), CTraceParameter::InBstr("p26", dropped)});
    }
    EXPECT_EQ(com_testing::LiveBstrCount(), bstrsBefore) << "the 26th record is freed, not leaked";
    SysFreeString(dropped);
    trace_.Close();
    const pugi::xml_document document = Parse(path);
    const pugi::xml_node method = Methods(document).at(0);
    EXPECT_EQ(std::distance(method.children("Parameter").begin(), method.children("Parameter").end()), 25);
    EXPECT_EQ(ReadWholeFile(path).find("p26"), std::string::npos);
}

TEST_F(MethodTraceTest, ClosedFileGetsNoRecordButThePendingCloseIsServed) {
    const std::string path = OpenTrace();
    // The file counts as closed before the call begins, so no record is written, while the close
    // request is still waiting.
    trace_.MarkClosed();
    trace_.RequestClose();
    Call("IIviDriver", "Close", {}, [] { return S_OK; });
    EXPECT_FALSE(trace_.IsCloseRequested());
    // The file holds only its empty root element: nothing of the Close call was added.
    EXPECT_EQ(ReadWholeFile(path), "<?xml version=\"1.0\"?>\r\n<TraceRecords/>\r\n");
}

// A call that writes no record (the trace was closed when it began) still counts as one in progress: a close
// requested inside a traced call within it waits for it, and it serves the close as the outermost call.
TEST_F(MethodTraceTest, AnUntracedCallHoldsBackAndThenServesAClose) {
    std::string path;
    {
        const CUntracedCall outer(&trace_);
        // Opened inside the call, as Initialize opens it inside its own.
        path = OpenTrace();
        // When this inner call ends it is not the outermost one, so it must leave the request it
        // made pending.
        Call("IIviDriverUtility", "Reset", {}, [this] {
            trace_.RequestClose();
            return S_OK;
        });
        EXPECT_TRUE(trace_.IsCloseRequested());
        EXPECT_EQ(trace_.GetState(), CTraceFile::State::Open);
    }
    // The end of the outer call served the request.
    EXPECT_FALSE(trace_.IsCloseRequested());
    EXPECT_EQ(trace_.GetState(), CTraceFile::State::Closed);
    // Only Reset has a record; the untraced call around it left none.
    EXPECT_EQ(Methods(Parse(path)).size(), 1u);
}

TEST_F(MethodTraceTest, NoTraceFileNoRecord) {
    HRESULT hr = S_OK;
    BSTR name = SysAllocString(u"x");
    // The test's own string is already in this count, so only what the trace keeps could change
    // it.
    const long bstrsBefore = com_testing::LiveBstrCount();
    { CMethodTrace trace(nullptr, "IQUORDmm", "Abort", &hr, {CTraceParameter::InBstr("Name", name)}); }
    EXPECT_EQ(com_testing::LiveBstrCount(), bstrsBefore);
    SysFreeString(name);
}

TEST_F(MethodTraceTest, WhetherToWriteIsDecidedAtTheStartOfTheCall) {
    const std::string path = OpenTrace();
    // The call starts with the file marked closed. Its body then opens the file again, so the file
    // is open when the call ends, and still no record may appear: a record begun halfway would
    // lack its start.
    trace_.MarkClosed();
    Call("IQUORDmm", "Abort", {}, [this] {
        trace_.Close();
        return trace_.Open();
    });
    trace_.Close();
    EXPECT_EQ(ReadWholeFile(path), "<?xml version=\"1.0\"?>\r\n<TraceRecords/>\r\n");
}

}  // namespace
}  // namespace trace_test

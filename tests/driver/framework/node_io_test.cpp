/*
 * Tests which calls on the I/O object a node's helpers make, with which arguments and in which
 * order. The fixture hangs a strict mock into the driver, each test states the expected
 * operations, and then calls the helper on the driver. Separately, every listed helper is run on a
 * bare node, where it has to end in a refusal. The last group reads enumeration responses and
 * converts enumeration texts; it needs a pushed call context, because the published error
 * descriptions name the method from it.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <tuple>
#include <type_traits>

#include "driver/errors/error_object_reader.h"
#include "driver/errors/error_slot_test.h"
#include "mock_formatted_io.h"
#include "platform/atl/creator.h"
#include "test_driver.h"
#include "test_driver_fixture.h"
#include "test_node.h"

namespace {

using testing::_;
using testing::DoAll;
using testing::InSequence;
using testing::Return;
using testing::SetArgPointee;
using testing::StrictMock;

// Calls a helper with every argument value-initialised (null pointers, empty texts, VT_EMPTY, 0).
template <typename... Params>
HRESULT CallWithEmptyArguments(CNode& node, HRESULT (CNode::*helper)(Params...)) {
    // The values are stored without const and reference, so that the tuple owns them. They are
    // passed on as lvalues, which bind to value, const reference and plain reference parameters
    // alike.
    std::tuple<std::remove_cvref_t<Params>...> arguments{};
    return std::apply([&](auto&... values) { return (node.*helper)(values...); }, arguments);
}

struct HelperRow {
    const char* name;
    std::function<HRESULT(CNode&)> call;
};

// The helper's name becomes both the test name and the key that ChecksACodeFirst compares; further
// macro arguments are dropped.
#define QUOR_HELPER_ROW(helper, ...) \
    {#helper, [](CNode& node) { return CallWithEmptyArguments(node, &CNode::helper); }},
// Each list takes five row macros. Passing the same one for all five turns every entry into the
// same kind of row, whichever macro it uses.
#define QUOR_HELPER_ROWS(GROUP) \
    GROUP(QUOR_HELPER_ROW, QUOR_HELPER_ROW, QUOR_HELPER_ROW, QUOR_HELPER_ROW, QUOR_HELPER_ROW)
const HelperRow kHelpers[] = {QUOR_HELPER_ROWS(QUOR_IO_HELPERS_FIRST) QUOR_HELPER_ROWS(QUOR_IO_HELPERS_SECOND)
                                  QUOR_HELPER_ROWS(QUOR_IO_HELPERS_THIRD)};
#undef QUOR_HELPER_ROWS
#undef QUOR_HELPER_ROW

// The helpers that refuse a type or width code before any I/O; VT_EMPTY and 0 are none.
bool ChecksACodeFirst(std::string_view name) {
    // These names must match the helper names letter for letter, as the rows get theirs by
    // stringizing. A renamed helper would be expected to give E_FAIL instead.
    return name == "IoWriteVariant" || name == "IoReadArray" || name == "IoReadArrayVariant" ||
           name == "IoTransferArray" || name == "IoTransferArrayVariant" || name == "IoSetDataWidth";
}

class EveryHelperTest : public testing::TestWithParam<HelperRow> {};

TEST_P(EveryHelperTest, EndsWithTheRefusalOfGetIoUnlessItsCodeIsRefusedFirst) {
    EventLog log;
    TestNode node("node", log);
    EXPECT_EQ(GetParam().call(node), ChecksACodeFirst(GetParam().name) ? E_INVALIDARG : E_FAIL);
}

INSTANTIATE_TEST_SUITE_P(Helpers, EveryHelperTest, testing::ValuesIn(kHelpers),
                         [](const auto& info) { return std::string(info.param.name); });

class NodeIoTest : public TestDriverTest {
protected:
    void SetUp() override {
        TestDriverTest::SetUp();
        // The base SetUp comes first because driver_ belongs to the base fixture.
        driver_->io = &io_;
    }

    // An operation without an expectation fails the test, which is how the refusals below show
    // that no I/O took place.
    StrictMock<MockFormattedIo> io_;
};

TEST_F(NodeIoTest, CommandHelpersSendTheHeadsOfTheFormatListsOrEmptyTexts) {
    // Both format lists are still empty here, so the command sent is the empty text.
    EXPECT_CALL(io_, WriteString("", true, kDefaultIoTimeout)).WillOnce(Return(S_OK));
    EXPECT_EQ(driver_->IoWriteCommand(), S_OK);

    driver_->commandFormats_ = {"MEAS?", "older"};
    driver_->responseFormats_ = {"%f"};
    {
        // The three calls must come in this order, and all of them get the timeout 7 of the
        // caller. Only the heads of the lists are used, never "older".
        InSequence order;
        EXPECT_CALL(io_, WriteFormattedQuery("MEAS?", _, 7)).WillOnce(Return(S_OK));
        EXPECT_CALL(io_, Flush(true, 7)).WillOnce(Return(S_OK));
        // S_FALSE is a success code other than S_OK, so it shows that the result of the last step
        // is handed back unchanged.
        EXPECT_CALL(io_, ReadFormatted("%f", _, 7)).WillOnce(Return(S_FALSE));
    }
    EXPECT_EQ(driver_->IoQueryCommandArgs(7, {}), S_FALSE);
}

TEST_F(NodeIoTest, ASequenceStopsAtItsFirstFailure) {
    const HRESULT failure = E_FAIL;
    // No other operation is expected, so any step after the failed write would fail the test.
    EXPECT_CALL(io_, WriteFormatted("CONF %d", _, kDefaultIoTimeout)).WillOnce(Return(failure));
    EXPECT_EQ(driver_->IoWriteFormat("CONF %d", {}), failure);

    // The query goes out with the default timeout, not with the 5 of the caller, and the read is
    // not tried after the failure.
    EXPECT_CALL(io_, WriteQueryString("", true, kDefaultIoTimeout)).WillOnce(Return(failure));
    double value = 0.0;
    EXPECT_EQ(driver_->IoQueryDouble(&value, 5), failure);
}

TEST_F(NodeIoTest, PassThroughsAddTheirFixedValues) {
    VARIANT a{};
    VARIANT b{};
    // 0 and true are added by the helper; the caller gives only the two variants and the timeout.
    EXPECT_CALL(io_, Extension10(&a, &b, 0, true, 9)).WillOnce(Return(S_OK));
    EXPECT_EQ(driver_->IoExtension10(&a, &b, 9), S_OK);

    // The variants change places: the helper's last argument arrives third and its second arrives
    // last.
    EXPECT_CALL(io_, WriteFormattedValue("VOLT", "%#$Cs", &b, _, &a)).WillOnce(Return(S_OK));
    EXPECT_EQ(driver_->IoWriteFormattedValue("VOLT", &a, 3, &b), S_OK);
}

TEST_F(NodeIoTest, VariantTextIsReadThroughItsReference) {
    BSTR text = SysAllocString(u"CH1");
    VARIANT byReference{};
    // With VT_BYREF the variant points to the BSTR variable and does not own the text, so text
    // must live through the call and is freed by the test.
    byReference.vt = VT_BSTR | VT_BYREF;
    byReference.pbstrVal = &text;
    VARIANT a{};
    EXPECT_CALL(io_, Extension14("CH1", &a, false, 4)).WillOnce(Return(S_OK));
    EXPECT_EQ(driver_->IoExtension14Variant(byReference, 0, &a, false, 4), S_OK);
    SysFreeString(text);
}

TEST_F(NodeIoTest, TheStatusWordIsSignExtended) {
    // -2 is 0xFFFE in 16 bits. Widened without its sign it would be 65534.
    EXPECT_CALL(io_, ReadStatusWord(_)).WillOnce(DoAll(SetArgPointee<0>(int16_t{-2}), Return(S_OK)));
    LONG value = 0;
    EXPECT_EQ(driver_->IoReadStatusWord(&value), S_OK);
    EXPECT_EQ(value, -2);
}

TEST_F(NodeIoTest, ARawReadSetsTheTextSettingAsideAndRestoresItEvenAfterAFailure) {
    {
        InSequence order;
        // The setting read here, "\n", has to come back in the last call, although the read in
        // between fails. The failure of the read is still the result.
        EXPECT_CALL(io_, GetTextSetting(_)).WillOnce(DoAll(SetArgPointee<0>(std::string("\n")), Return(S_OK)));
        EXPECT_CALL(io_, SetTextSetting("")).WillOnce(Return(S_OK));
        EXPECT_CALL(io_, ReadString(_, 3)).WillOnce(Return(E_FAIL));
        EXPECT_CALL(io_, SetTextSetting("\n")).WillOnce(Return(S_OK));
    }
    std::string text;
    EXPECT_EQ(driver_->IoReadStringRaw(&text, 0, 3, false), E_FAIL);

    // With true as the last argument the read is done directly: a call that gets or sets the text
    // setting would be unexpected.
    EXPECT_CALL(io_, ReadString(_, 3)).WillOnce(Return(S_OK));
    EXPECT_EQ(driver_->IoReadStringRaw(&text, 0, 3, true), S_OK);
}

TEST_F(NodeIoTest, TypedWritesFollowTheVariantTypeAndRefuseText) {
    VARIANT value{};
    // The type code picks both the operation and the member read: VT_I2 leads to WriteInt16 with
    // iVal.
    value.vt = VT_I2;
    value.iVal = -7;
    EXPECT_CALL(io_, WriteInt16(-7, true, 2)).WillOnce(Return(S_OK));
    EXPECT_EQ(driver_->IoWriteVariant(value, 0, true, 2), S_OK);

    // The type alone causes the refusal, before any I/O.
    value.vt = VT_BSTR;
    value.bstrVal = nullptr;
    EXPECT_EQ(driver_->IoWriteVariant(value, 0, true, 2), E_INVALIDARG);
}

TEST_F(NodeIoTest, ArrayHelpersPassElementCodesAndOnlyReadsTakeText) {
    VARIANT a{};
    VARIANT b{};
    SAFEARRAY* array = nullptr;
    // VT_BSTR travels as code 6 and VT_R8 as code 5. A transfer refuses VT_BSTR without reaching
    // the mock.
    EXPECT_CALL(io_, ReadArray(&array, 6, &a, &b)).WillOnce(Return(S_OK));
    EXPECT_EQ(driver_->IoReadArray(VT_BSTR, &a, &array, &b), S_OK);
    EXPECT_EQ(driver_->IoTransferArray(VT_BSTR, &array, true, &a, &b), E_INVALIDARG);

    SAFEARRAY* made = SafeArrayCreateVector(VT_R8, 0, 2);
    EXPECT_CALL(io_, ReadArray(_, 5, &a, &b)).WillOnce(DoAll(SetArgPointee<0>(made), Return(S_OK)));
    VARIANT value{};
    EXPECT_EQ(driver_->IoReadArrayVariant(VT_R8, &a, &value, &b), S_OK);
    EXPECT_EQ(value.vt, VT_ARRAY | VT_R8);
    EXPECT_EQ(value.parray, made);
    // The variant owns the array by now, so clearing it frees the array. Destroying made as well
    // would free it twice.
    VariantClear(&value);
}

TEST_F(NodeIoTest, WidthsTravelAsCodes) {
    // A width of 48 is sent as code 2, while a width of 8 has no code and is refused before any
    // I/O.
    EXPECT_CALL(io_, SetDataWidth(2, 8)).WillOnce(Return(S_OK));
    EXPECT_EQ(driver_->IoSetDataWidth(48, 8), S_OK);
    EXPECT_EQ(driver_->IoSetDataWidth(8, 8), E_INVALIDARG);
}

TEST_F(NodeIoTest, AReadIntoANullVariantIsRefusedAfterTheRead) {
    // The read is expected although the target is null: the pointer is checked only afterwards.
    EXPECT_CALL(io_, ReadDouble(_, false, 1)).WillOnce(Return(S_OK));
    EXPECT_EQ(driver_->IoReadDoubleVariant(0, nullptr, false, 1), E_POINTER);
}

class EnumResponseTest : public NodeIoTest {
protected:
    void SetUp() override {
        NodeIoTest::SetUp();
        driver_->commandFormats_ = {"OUTP?"};
        driver_->PushCallContext(kContext);
    }
    void TearDown() override {
        // Undone in reverse order: the context is popped while the driver of the base fixture is
        // still there.
        driver_->PopCallContext();
        NodeIoTest::TearDown();
    }
    void Respond(const std::string& response) {
        // The query uses the default timeout; only the read gets the 6 that the tests pass.
        EXPECT_CALL(io_, WriteQueryString("OUTP?", true, kDefaultIoTimeout)).WillOnce(Return(S_OK));
        EXPECT_CALL(io_, ReadString(_, 6)).WillOnce(DoAll(SetArgPointee<0>(response), Return(S_OK)));
    }

    static inline const CCallContext kContext = MakeCallContext(IID_IQUORDmm, "IQUORDmm", "get_Output");
};

TEST_F(EnumResponseTest, AKnownResponseIsFoundWithoutItsWhiteSpace) {
    Respond(" 1\n");
    int16_t value = 0;
    EXPECT_EQ(driver_->ReadEnumResponse(&value, 6), S_OK);
    EXPECT_EQ(value, VARIANT_TRUE);
}

TEST_F(EnumResponseTest, AnUnknownResponseIsUnexpectedAndNamed) {
    Respond("ON ");
    // Starts at 3 to show that an unknown response sets the value to 0, unlike the converter,
    // which leaves its output alone.
    int16_t value = 3;
    EXPECT_EQ(driver_->ReadEnumResponse(&value, 6), static_cast<HRESULT>(0x80047059));
    EXPECT_EQ(value, 0);
    // The response is quoted as received, with the blank that was ignored for the lookup. The
    // method appears as "Output", without its "get_" prefix.
    EXPECT_EQ(TakePublishedError().description,
              "QUORDmm: Unexpected response from the instrument.\r\n"
              "Method IQUORDmm.Output received unrecognized string 'ON '.");
}

TEST_F(EnumResponseTest, EnumTextsGoThroughTheConverterOfTheirName) {
    std::string text;
    EXPECT_EQ(driver_->FormatEnumValue("VARIANT_BOOL", VARIANT_TRUE, &text), S_OK);
    EXPECT_EQ(text, "1");
    // A value without a text and an unknown enumeration name give different codes, the first
    // naming the method of the pushed context.
    EXPECT_EQ(driver_->FormatEnumValue("VARIANT_BOOL", 5, &text), static_cast<HRESULT>(0x80047010));
    EXPECT_EQ(TakePublishedError().description,
              "QUORDmm: Invalid value '5' for method 'get_Output', parameter 'nVal'.");
    EXPECT_EQ(driver_->FormatEnumValue("NoSuchEnum", 0, &text), static_cast<HRESULT>(0x80047000));
    EXPECT_EQ(TakePublishedError().description,
              "QUORDmm: Unrecoverable failure.\r\nUnrecognized enum name 'NoSuchEnum'.");

    LONG value = 1;
    EXPECT_EQ(driver_->ParseEnumValue("variant_bool", "0", &value), S_OK);
    EXPECT_EQ(value, 0);
    EXPECT_EQ(driver_->ParseEnumValue("VARIANT_BOOL", "yes", &value), static_cast<HRESULT>(0x80047059));
    EXPECT_EQ(TakePublishedError().description,
              "QUORDmm: Unexpected response from the instrument.\r\nUnexpected value 'yes' for enum 'VARIANT_BOOL'.");
    EXPECT_EQ(driver_->GetMaxEnumTextLength("VARIANT_BOOL"), 1);
    // An unknown name gives length 0 here, not an error.
    EXPECT_EQ(driver_->GetMaxEnumTextLength("NoSuchEnum"), 0);
}

}  // namespace

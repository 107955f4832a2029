/*
 * Pins down how COM texts, booleans and arrays cross to and from their C forms, mostly at the
 * edges: null input, missing buffers, small sizes and failed allocation. A text copy answers 0
 * when the text fitted and otherwise the bytes needed with the terminator, while an array copy
 * answers a status and reports its count separately. The last test shows how such a result is
 * merged with an earlier status.
 */
#include "ivic/argument_conversions.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "driver/quordmm/member_conversions.h"
#include "platform/com/hresult.h"
#include "platform/com/testing.h"
#include "platform/com/variant.h"

namespace {

// The length is passed explicitly, so a null inside the text becomes part of the BSTR instead of
// ending it.
ComBstr Bstr(std::u16string_view text) {
    return ComBstr(SysAllocStringLen(text.data(), static_cast<UINT>(text.size())));
}

TEST(TextToBuffer, ComTextIsNarrowedUpToItsFirstNullAndCopiedByTheBufferRule) {
    std::array<ViChar, 16> buffer{};
    EXPECT_EQ(CopyBstrToBuffer(Bstr(u"Mess\u00FCng").get(), buffer.data(), 16), 0);
    EXPECT_STREQ(buffer.data(), "Mess\u00FCng");
    // The view needs its length of 8 (3 + 1 + 4), because one built from the literal alone would
    // stop at the null and never put "tail" into the BSTR.
    EXPECT_EQ(CopyBstrToBuffer(Bstr(std::u16string_view(u"cfg\0tail", 8)).get(), buffer.data(), 16), 0);
    EXPECT_STREQ(buffer.data(), "cfg");
    // A needed size counts bytes: the one UTF-16 unit takes three.
    EXPECT_EQ(CopyBstrToBuffer(Bstr(u"\u20AC").get(), nullptr, 0), 4);
    // A null BSTR is the empty text.
    buffer.fill('#');
    // The fill before this call makes the next check prove that a terminator was written, not left
    // over from an earlier copy.
    EXPECT_EQ(CopyBstrToBuffer(nullptr, buffer.data(), 10), 0);
    EXPECT_STREQ(buffer.data(), "");
    // With no buffer the size of 10 does not count as room: the answer is the one byte that the
    // terminator needs.
    EXPECT_EQ(CopyBstrToBuffer(nullptr, nullptr, 10), 1);
    // The holder's text goes by the same rule.
    EXPECT_EQ(CopyComBstrToBuffer(Bstr(u"abc"), buffer.data(), 3), 4);
    EXPECT_STREQ(buffer.data(), "ab");
}

TEST(TextIn, NullStaysNullAndTheCodePageIsTheCallersChoice) {
    EXPECT_EQ(ToBstr(nullptr, CP_ACP).get(), nullptr);
    const ComBstr empty = ToBstr("", CP_THREAD_ACP);
    ASSERT_NE(empty.get(), nullptr);
    EXPECT_EQ(SysStringLen(empty.get()), 0u);
    EXPECT_EQ(BstrView(ToBstr("TCPIP0::127.0.0.1::INSTR \u00B5", CP_ACP).get()), u"TCPIP0::127.0.0.1::INSTR \u00B5");
    constexpr UINT kUnknownCodePage = 42;
    EXPECT_THROW(ToBstr("x", kUnknownCodePage), detail::TextNotConverted);
    // The count is taken while the BSTR held by "empty" is still alive, so only the failed
    // conversion could change it.
    const long live = com_testing::LiveBstrCount();
    com_testing::FailNextBstrAllocation();
    EXPECT_THROW(ToBstr("x", CP_THREAD_ACP), std::bad_alloc);
    EXPECT_EQ(com_testing::LiveBstrCount(), live);
}

TEST(Booleans, AnyNonzeroIsTrueAndLeavesInTheOtherSidesForm) {
    // The two true values differ, VARIANT_TRUE being -1 and VI_TRUE 1, so a plain cast would pass
    // 2 or -1 through unchanged.
    EXPECT_EQ(ToVariantBool(2), VARIANT_TRUE);
    EXPECT_EQ(ToVariantBool(VI_FALSE), VARIANT_FALSE);
    EXPECT_EQ(ToViBoolean(1), VI_TRUE);
    EXPECT_EQ(ToViBoolean(VARIANT_TRUE), VI_TRUE);
    EXPECT_EQ(ToViBoolean(VARIANT_FALSE), VI_FALSE);
}

struct ArrayCase {
    const char* name;
    std::optional<std::vector<double>> readings;  // none: a null array
    ViInt32 size;
    bool buffer;  // false: a null buffer
    ViStatus result;
    std::optional<ViInt32> count;  // none: the count is left as it was
    std::vector<double> copied;
};

void PrintTo(const ArrayCase& c, std::ostream* out) {
    *out << c.name;
}

class ReadingsToBufferTest : public testing::TestWithParam<ArrayCase> {};

TEST_P(ReadingsToBufferTest, CopiesWhatFits) {
    const ArrayCase& c = GetParam();
    SAFEARRAY* array = nullptr;
    if (c.readings) {
        array = SafeArrayCreateVector(VT_R8, 0, static_cast<ULONG>(c.readings->size()));
        ASSERT_NE(array, nullptr);
        // SafeArrayPutElement takes the address of a LONG index, which is why the loop counts in
        // LONG and casts for the vector.
        for (LONG i = 0; i < static_cast<LONG>(c.readings->size()); ++i) {
            ASSERT_EQ(SafeArrayPutElement(array, &i, &(*c.readings)[static_cast<std::size_t>(i)]), S_OK);
        }
    }
    // Neither marker occurs among the readings or expected counts of the cases, so an element or
    // count still holding it was not written.
    constexpr double kUntouched = -1.5;
    constexpr ViInt32 kCountBefore = 77;
    std::vector<double> buffer(10, kUntouched);
    ViInt32 count = kCountBefore;
    EXPECT_EQ(CopySafeArrayToBuffer(array, c.size, c.buffer ? buffer.data() : nullptr, &count), c.result);
    EXPECT_EQ(count, c.count.value_or(kCountBefore));
    std::vector<double> expected = c.copied;
    // Padding with the marker checks the whole buffer, including what lies past the given size:
    // for AsManyAsFit the expected content is 1, 2, 3 and then seven times -1.5.
    expected.resize(buffer.size(), kUntouched);
    EXPECT_EQ(buffer, expected);
    // A case with a null array gets here too, and destroying null is expected to give S_OK.
    EXPECT_EQ(SafeArrayDestroy(array), S_OK);
}

// The two refusals treat the count differently: a null buffer leaves it at 77, while a negative
// size sets it to 0, with or without an array. Readings that do not fit are no error, and the
// count then tells how many were copied.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadingsToBufferTest,
    testing::ValuesIn(std::initializer_list<ArrayCase>{
        {"AllFit", std::vector{1.0, 2.0, 3.0, 4.0, 5.0}, 10, true, VI_SUCCESS, 5, {1.0, 2.0, 3.0, 4.0, 5.0}},
        {"AsManyAsFit", std::vector{1.0, 2.0, 3.0, 4.0, 5.0}, 3, true, VI_SUCCESS, 3, {1.0, 2.0, 3.0}},
        {"SizeZero", std::vector{1.0, 2.0}, 0, true, VI_SUCCESS, 0, {}},
        {"EmptyArray", std::vector<double>{}, 10, true, VI_SUCCESS, 0, {}},
        {"NullArrayIsNoReadings", std::nullopt, 10, true, VI_SUCCESS, 0, {}},
        {"NullBufferLeavesTheCount", std::vector{1.0}, 10, false, kUnmappedStatus, std::nullopt, {}},
        {"NegativeSizeCopiesNothing", std::vector{1.0, 2.0}, -1, true, kUnmappedStatus, 0, {}},
        {"NegativeSizeWithoutReadings", std::nullopt, -1, true, kUnmappedStatus, 0, {}},
    }),
    [](const testing::TestParamInfo<ArrayCase>& info) { return std::string(info.param.name); });

TEST(ReadingsToBuffer, TheCountMayBeLeftOut) {
    SAFEARRAY* array = SafeArrayCreateVector(VT_R8, 0, 2);
    std::array<double, 2> buffer{};
    EXPECT_EQ(CopySafeArrayToBuffer(array, 2, buffer.data(), nullptr), VI_SUCCESS);
    EXPECT_EQ(SafeArrayDestroy(array), S_OK);
}

// A warning from the call therefore hides the size that a short buffer would have reported, and in
// the nested case the failure of the first copy outlasts the 12 of the second.
TEST(CopyStatus, OnlyTheFirstNonzeroResultCounts) {
    EXPECT_EQ(AfterCopy(VI_SUCCESS, 12), 12);
    EXPECT_EQ(AfterCopy(12, VI_SUCCESS), 12);
    EXPECT_EQ(AfterCopy(IVIDMM_WARN_OVER_RANGE, 12), IVIDMM_WARN_OVER_RANGE);
    EXPECT_EQ(AfterCopy(AfterCopy(VI_SUCCESS, kUnmappedStatus), 12), kUnmappedStatus);
}

}  // namespace

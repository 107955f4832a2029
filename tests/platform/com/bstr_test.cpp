/*
 * Checks the length-prefixed BSTR strings: allocation, length, termination and release. Null and
 * empty are different pointers that read as the same text. The allocation test relies on a live
 * count shared by the process, so it compares with a starting value.
 */
#include "platform/com/bstr.h"

#include <gtest/gtest.h>

#include "platform/com/testing.h"

namespace {

TEST(Bstr, NullStaysDistinctFromEmptyButReadsAsEmpty) {
    EXPECT_EQ(SysAllocString(nullptr), nullptr);
    BSTR empty = SysAllocString(u"");
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(SysStringLen(empty), 0u);
    EXPECT_EQ(empty[0], u'\0');
    EXPECT_EQ(SysStringLen(nullptr), 0u);
    EXPECT_EQ(BstrView(nullptr), u"");
    SysFreeString(empty);
    SysFreeString(nullptr);
}

TEST(Bstr, LengthCountsEmbeddedZerosAndTheTextIsTerminated) {
    const char16_t text[] = u"a\0b";
    // The explicit length carries the copy past the zero in the middle. Three 2-byte units give
    // the 6 bytes checked in the prefix below.
    BSTR copy = SysAllocStringLen(text, 3);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(SysStringLen(copy), 3u);
    EXPECT_EQ(BstrView(copy), std::u16string_view(text, 3));
    EXPECT_EQ(copy[3], u'\0');
    // The byte length sits right before the text.
    EXPECT_EQ(reinterpret_cast<const uint32_t*>(copy)[-1], 6u);
    SysFreeString(copy);
}

TEST(Bstr, LengthWithoutTextGivesZeros) {
    // Null text with a length still allocates, unlike SysAllocString with null.
    BSTR blank = SysAllocStringLen(nullptr, 4);
    ASSERT_NE(blank, nullptr);
    EXPECT_EQ(BstrView(blank), std::u16string_view(u"\0\0\0\0", 4));
    SysFreeString(blank);
}

TEST(Bstr, FailedAllocationGivesNullAndCountsNothing) {
    const long live = com_testing::LiveBstrCount();
    com_testing::FailNextBstrAllocation();
    EXPECT_EQ(SysAllocString(u"x"), nullptr);
    EXPECT_EQ(com_testing::LiveBstrCount(), live);
    BSTR next = SysAllocString(u"x");  // only the next one fails
    EXPECT_EQ(com_testing::LiveBstrCount(), live + 1);
    SysFreeString(next);
    EXPECT_EQ(com_testing::LiveBstrCount(), live);
}

}  // namespace

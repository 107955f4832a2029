/*
 * Checks the conversions between the BSTR texts and VARIANT_BOOL flags of COM and plain narrow
 * strings and bools. Inputs go in through Bstr, which frees itself at the end of the full
 * expression, after NarrowText has read it. Texts made by NewBstr belong to the test, which frees
 * them with SysFreeString.
 */
#include "driver/quordmm/member_conversions.h"

#include <gtest/gtest.h>

#include <new>
#include <string>

#include "platform/com/bstr.h"
#include "platform/com/testing.h"

namespace {

using detail::NarrowText;
using detail::NewBstr;

// A BSTR owned by the test.
struct Bstr {
    explicit Bstr(std::u16string_view text) : value(SysAllocStringLen(text.data(), static_cast<UINT>(text.size()))) {}
    ~Bstr() { SysFreeString(value); }
    BSTR value;
};

TEST(MemberConversionsTest, TextInStopsAtTheFirstNullAndTakesNullAsEmpty) {
    EXPECT_EQ(NarrowText(nullptr), "");
    EXPECT_EQ(NarrowText(Bstr(u"").value), "");
    // The length 8 counts 3 + 1 + 4 units; without it the view would already end at the null and
    // nothing would be left to cut.
    EXPECT_EQ(NarrowText(Bstr(std::u16string_view(u"cfg\0tail", 8)).value), "cfg");
}

// One UTF-16 unit can need three narrow bytes, a surrogate pair four: a buffer of two bytes per unit would
// cut these names.
TEST(MemberConversionsTest, TextInKeepsNamesThatNeedMoreBytesThanUnits) {
    // Three units become nine narrow bytes, where two bytes per unit would leave room for six.
    EXPECT_EQ(NarrowText(Bstr(u"\u20AC\u20AC\u20AC").value), "\u20AC\u20AC\u20AC");
    EXPECT_EQ(NarrowText(Bstr(u"Mess\u00FCng \U0001F321").value), "Mess\u00FCng \U0001F321");
}

TEST(MemberConversionsTest, TextOutIsNeverNullAndStopsAtTheFirstNull) {
    BSTR empty = NewBstr("", CP_ACP);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(SysStringLen(empty), 0u);
    SysFreeString(empty);

    BSTR cut = NewBstr(std::string("12345\0junk", 10), CP_ACP);
    EXPECT_EQ(BstrView(cut), u"12345");
    SysFreeString(cut);

    BSTR wide = NewBstr("\u20AC \U0001F321", CP_ACP);
    EXPECT_EQ(BstrView(wide), u"\u20AC \U0001F321");
    SysFreeString(wide);
}

TEST(MemberConversionsTest, TextOutThatCannotBeAllocatedLeavesNothingBehind) {
    // Taken before the failure is armed, so the two counts differ if the throwing call leaves a
    // BSTR behind.
    const long live = com_testing::LiveBstrCount();
    com_testing::FailNextBstrAllocation();
    EXPECT_THROW(NewBstr("serial", CP_ACP), std::bad_alloc);
    EXPECT_EQ(com_testing::LiveBstrCount(), live);
}

TEST(MemberConversionsTest, AnyNonzeroVariantBoolIsTrueAndTrueGoesOutAsMinusOne) {
    EXPECT_TRUE(detail::FromVariantBool(1));
    EXPECT_TRUE(detail::FromVariantBool(VARIANT_TRUE));
    EXPECT_FALSE(detail::FromVariantBool(VARIANT_FALSE));
    EXPECT_EQ(detail::ToVariantBool(true), -1);
    EXPECT_EQ(detail::ToVariantBool(false), 0);
}

}  // namespace

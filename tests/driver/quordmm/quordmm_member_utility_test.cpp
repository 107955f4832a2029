// The members written out by hand: the identity texts, Reset with the node tree's cache behind it, and
// ResetWithDefaults through the object's own faces.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver/errors/error_object_reader.h"
#include "driver/framework/cache_entry.h"
#include "driver/quordmm/member_conversions.h"
#include "member_driver.h"
#include "platform/com/testing.h"

namespace {

using PutCall = MemberDriver::PutCall;

// The cast keeps the bit pattern. With the top bit set, each of these four values is a negative
// HRESULT and therefore a failure.
constexpr HRESULT kNotConnectedHr = static_cast<HRESULT>(0x8004701D);
constexpr HRESULT kPropertyNotSupportedHr = static_cast<HRESULT>(0x80047012);
constexpr HRESULT kUnrecoverableHr = static_cast<HRESULT>(0x80047000);
constexpr HRESULT kOutOfMemoryHr = static_cast<HRESULT>(0x80047056);

class MemberUtilityTest : public MemberDriverTest {};

TEST_F(MemberUtilityTest, IdentityTextsNeedNoOpenLibrary) {
    // The expected text comes from the library itself, before any open, so the test holds whatever
    // the wording is.
    std::string description;
    ASSERT_EQ(driver().Library().Identity->get_Description(&description), 0);
    BSTR text = nullptr;
    ASSERT_EQ(driver().IIviComponentIdentity_get_Description(&text), S_OK);
    EXPECT_EQ(detail::NarrowText(text), description);
    // Freed here because the next getter overwrites the same variable.
    SysFreeString(text);

    ASSERT_EQ(driver().IIviComponentIdentity_get_Revision(&text), S_OK);
    EXPECT_EQ(detail::NarrowText(text), "3.13.0.0");
    SysFreeString(text);
}

TEST_F(MemberUtilityTest, AnIdentityTextThatCannotBeAllocatedIsMessage20) {
    for (const auto member :
         {&QUORDmm::IIviComponentIdentity_get_Description, &QUORDmm::IIviComponentIdentity_get_Revision,
          &QUORDmm::IIviComponentIdentity_get_Vendor}) {
        // Armed inside the loop so that each getter meets a failed allocation of its own.
        com_testing::FailNextBstrAllocation();
        BSTR text = nullptr;
        EXPECT_EQ((driver().*member)(&text), kOutOfMemoryHr);
        EXPECT_EQ(text, nullptr);
        EXPECT_EQ(TakePublishedError().description, "QUORDmm: Could not allocate necessary memory.");
    }
}

// Initialize makes the driver its own tree's parent, so a reset reaches the whole tree's cache.
TEST_F(MemberUtilityTest, ResetInvalidatesTheCachedSerialNumberAlsoWhenTheLibraryFails) {
    driver().SetParent(&driver());
    // The reference stays in use for both halves of the test.
    CCacheEntry<BSTR>& serial = CachedSerialNumber();
    // The library was never opened: its reset refuses.
    EXPECT_EQ(driver().IIviDriverUtility_Reset(), kNotConnectedHr);
    EXPECT_FALSE(serial.IsValid());

    OpenSimulated();
    // Fills the entry again. Without this the last check would pass on the invalidation done by
    // the first reset.
    CachedSerialNumber();
    EXPECT_EQ(driver().IIviDriverUtility_Reset(), S_OK);
    EXPECT_FALSE(serial.IsValid());
}

TEST_F(MemberUtilityTest, ResetWithDefaultsStopsAtAFailingResetBeforeAnythingIsPut) {
    // No library was opened, so the reset fails and its code is the answer. One recorded call and
    // no puts show that nothing followed it.
    EXPECT_EQ(driver().IIviDriverUtility_ResetWithDefaults(), kNotConnectedHr);
    EXPECT_EQ(driver().calls, std::vector<std::string>{"Reset"});
    EXPECT_TRUE(driver().puts.empty());
}

// The framework's values go out as VARIANT_TRUE or VARIANT_FALSE, after the initial settings were put back
// (which stop at their own first failure, unreported).
TEST_F(MemberUtilityTest, ResetWithDefaultsPassesOverUnsupportedSettingsAndAnswersWithSimulate) {
    OpenSimulated();
    driver().cache_ = true;
    driver().rangeCheck_ = true;
    driver().simulate_ = true;
    // InterchangeCheck is refused twice: the first refusal ends the initial settings, the second
    // is passed over. The refusal of Simulate, the last put, becomes the result.
    driver().putAnswers = {{"put_InterchangeCheck", kPropertyNotSupportedHr},
                           {"put_Simulate", kPropertyNotSupportedHr}};
    EXPECT_EQ(driver().IIviDriverUtility_ResetWithDefaults(), kPropertyNotSupportedHr);
    // The first two puts are the initial settings, cut off at InterchangeCheck. The six after them
    // carry the framework's values, true just for the three set above.
    const std::vector<PutCall> expected{
        {"put_Cache", VARIANT_FALSE},
        {"put_InterchangeCheck", VARIANT_FALSE},
        {"put_Cache", VARIANT_TRUE},
        {"put_InterchangeCheck", VARIANT_FALSE},
        {"put_QueryInstrumentStatus", VARIANT_FALSE},
        {"put_RangeCheck", VARIANT_TRUE},
        {"put_RecordCoercions", VARIANT_FALSE},
        {"put_Simulate", VARIANT_TRUE},
    };
    EXPECT_EQ(driver().puts, expected);
}

TEST_F(MemberUtilityTest, ResetWithDefaultsEndsAtAnyOtherFailingPut) {
    OpenSimulated();
    driver().putAnswers = {{"put_Cache", kUnrecoverableHr}};
    EXPECT_EQ(driver().IIviDriverUtility_ResetWithDefaults(), kUnrecoverableHr);
    // The first put_Cache belongs to the initial settings, whose failure is not reported. The
    // second carries the framework's value; its failure is returned, and no further put follows.
    const std::vector<PutCall> expected{{"put_Cache", VARIANT_FALSE}, {"put_Cache", VARIANT_FALSE}};
    EXPECT_EQ(driver().puts, expected);
}

}  // namespace

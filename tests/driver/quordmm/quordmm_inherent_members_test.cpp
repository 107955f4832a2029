// The driver class's inherent members: their rows through the members' walk, the puts the framework answers
// first, ErrorQuery and SelfTest with their outputs, and a simulated session end to end.
#include <gtest/gtest.h>

#include <string>

#include "driver/errors/error_object_reader.h"
#include "driver/framework/cache_entry.h"
#include "driver/quordmm/member_conversions.h"
#include "member_walk.h"
#include "quordmm_session.h"

namespace {

using detail::Hr;
// Expected results are compared as exact HRESULTs, so a refusal for another reason fails the test
// even though it is a failure too.
constexpr HRESULT kNotConnectedHr = Hr(0x8004701D);
constexpr HRESULT kInterchangeCheckRefusedHr = Hr(0x80047013);
constexpr HRESULT kSimulationCannotChangeHr = Hr(0x80047062);
constexpr const char* kInterchangeCheckRefusal =
    "QUORDmm: Does not support this class-compliant feature: Enumeration value 'VARIANT_TRUE' passed as the value "
    "for parameter 'val' in method 'put_InterchangeCheck'.";

std::string Narrow(BSTR text) {
    return detail::NarrowText(text);
}

INSTANTIATE_TEST_SUITE_P(Inherent, CallRowTest, ::testing::ValuesIn(kInherentCallRows), kCallRowName);

class SettingRowTest : public MemberDriverTest, public ::testing::WithParamInterface<PropertyRow<VARIANT_BOOL>> {
protected:
    void SetUp() override {
        MemberDriverTest::SetUp();
        OpenSimulated();
    }
};

// The first false gives a known start, the row's value must then show, and the last false proves
// that the setting can be switched off again.
TEST_P(SettingRowTest, ReadsBackBothValues) {
    const PropertyRow<VARIANT_BOOL>& row = GetParam();
    for (const VARIANT_BOOL put : {VARIANT_FALSE, row.value, VARIANT_FALSE}) {
        ASSERT_EQ((driver().*row.put)(put), S_OK);
        // 2 is neither VARIANT_TRUE (-1) nor VARIANT_FALSE (0), so a getter that returns S_OK
        // without writing its output fails the comparison.
        VARIANT_BOOL value = 2;
        ASSERT_EQ((driver().*row.get)(&value), S_OK);
        // A nonzero put reads back as VARIANT_TRUE whatever its number: a row value of 1 is
        // expected back as -1.
        EXPECT_EQ(value, put != 0 ? VARIANT_TRUE : VARIANT_FALSE);
    }
}

INSTANTIATE_TEST_SUITE_P(Inherent, SettingRowTest, ::testing::ValuesIn(kSettingRows), kRowName);

using InherentMemberTest = MemberDriverTest;

// The driver does not support interchange checking: true is refused before the library hears of it, by the
// framework's own report; false reaches the library.
TEST_F(InherentMemberTest, InterchangeCheckOnIsRefusedBeforeTheLibrary) {
    OpenSimulated();
    // VARIANT_TRUE is -1, but a client may pass 1. Both must be refused, so the member has to test
    // for nonzero and not for equality with VARIANT_TRUE.
    for (const VARIANT_BOOL on : {VARIANT_TRUE, VARIANT_BOOL{1}}) {
        // The library is set to false directly, past the driver class. If the refused put got
        // through to it, the get below would read true.
        ASSERT_EQ(driver().Library().DriverOperation->put_InterchangeCheck(false), 0);
        EXPECT_EQ(driver().IIviDriverOperation_put_InterchangeCheck(on), kInterchangeCheckRefusedHr);
        EXPECT_EQ(TakePublishedError().description, kInterchangeCheckRefusal);
        // Starts as the opposite of the expected answer, so the getter has to write it.
        VARIANT_BOOL value = VARIANT_TRUE;
        ASSERT_EQ(driver().IIviDriverOperation_get_InterchangeCheck(&value), S_OK);
        EXPECT_EQ(value, VARIANT_FALSE);
        EXPECT_FALSE(driver().interchangeCheck_);
    }
    // Called directly, the library takes true. That gives the put of false something to change,
    // and the get that follows shows that it arrived.
    ASSERT_EQ(driver().Library().DriverOperation->put_InterchangeCheck(true), 0);
    EXPECT_EQ(driver().IIviDriverOperation_put_InterchangeCheck(VARIANT_FALSE), S_OK);
    VARIANT_BOOL value = VARIANT_TRUE;
    ASSERT_EQ(driver().IIviDriverOperation_get_InterchangeCheck(&value), S_OK);
    EXPECT_EQ(value, VARIANT_FALSE);
}

TEST_F(InherentMemberTest, CacheOffInvalidatesTheFrameworksValuesFirstAndOnOrInvalidateAllDoNot) {
    // Initialize makes the driver its own tree's parent.
    driver().SetParent(&driver());
    // Held by reference, so each IsValid below sees the entry as the last call left it. The calls
    // that must keep it valid come first, because nothing here fills it again once it is
    // invalidated.
    CCacheEntry<BSTR>& cached = CachedSerialNumber();
    EXPECT_EQ(driver().IIviDriverOperation_InvalidateAllAttributes(), S_OK);
    EXPECT_TRUE(cached.IsValid());
    EXPECT_EQ(driver().IIviDriverOperation_put_Cache(VARIANT_TRUE), S_OK);
    EXPECT_TRUE(cached.IsValid());
    EXPECT_TRUE(driver().cache_);

    // Switching the cache off is the one call here that touches both the framework's entry and its
    // flag; the two calls above left the entry alone.
    EXPECT_EQ(driver().IIviDriverOperation_put_Cache(VARIANT_FALSE), S_OK);
    EXPECT_FALSE(cached.IsValid());
    EXPECT_FALSE(driver().cache_);
}

// The framework's other flags keep what Initialize gave them: only the library's settings change.
TEST_F(InherentMemberTest, OtherPutsLeaveTheFrameworksFlags) {
    OpenSimulated();
    // Each put succeeds with true while the framework's flag of the same setting stays false. This
    // differs from put_Cache, which does move cache_.
    EXPECT_EQ(driver().IIviDriverOperation_put_RangeCheck(VARIANT_TRUE), S_OK);
    EXPECT_EQ(driver().IIviDriverOperation_put_RecordCoercions(VARIANT_TRUE), S_OK);
    EXPECT_EQ(driver().IIviDriverOperation_put_QueryInstrumentStatus(VARIANT_TRUE), S_OK);
    EXPECT_FALSE(driver().rangeCheck_);
    EXPECT_FALSE(driver().recordCoercions_);
    EXPECT_FALSE(driver().queryInstrumentStatus_);
}

// The outputs are [out]: the library's answer replaces the client's text, which stays the client's to free (a
// free here would be a double free).
TEST_F(InherentMemberTest, ErrorQueryAndSelfTestReplaceTheClientsArguments) {
    OpenSimulated();
    // A second pointer to the client's text. The call overwrites message, so without this one the
    // old text could be neither checked nor freed afterwards.
    BSTR mine = SysAllocString(u"old");
    // 7 is a value the expected answer 0 has to replace.
    LONG code = 7;
    BSTR message = mine;
    EXPECT_EQ(driver().IIviDriverUtility_ErrorQuery(&code, &message), S_OK);
    EXPECT_EQ(code, 0);
    ASSERT_NE(message, nullptr);
    // The expected text is asked of the library itself, so the test doesn't depend on its wording.
    std::string text;
    int32_t libraryCode = -1;
    ASSERT_GE(driver().Library().Utility->ErrorQuery(&libraryCode, &text), 0);
    EXPECT_EQ(Narrow(message), text);
    SysFreeString(message);

    LONG result = 7;
    // The driver's text has just been freed, so message goes back to the client's text, and
    // SelfTest too is called with an argument that already holds a string.
    message = mine;
    EXPECT_EQ(driver().IIviDriverUtility_SelfTest(&result, &message), S_OK);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(Narrow(message), ImpDmmInherentCapabilityUtility::kSelfTestPassed);
    SysFreeString(message);
    // Both calls were given this text. It must still be readable, and it is freed once, here.
    EXPECT_EQ(Narrow(mine), "old");
    SysFreeString(mine);
}

// The library refuses without a connection: the outputs are not written, the client's text neither read nor
// freed (the wrapper has emptied them before a client's call gets here).
TEST_F(InherentMemberTest, RefusedSelfTestLeavesNoResult) {
    // No session is opened in this test, which is what makes the library refuse.
    BSTR mine = SysAllocString(u"old");
    LONG result = 7;
    BSTR message = mine;
    EXPECT_EQ(driver().IIviDriverUtility_SelfTest(&result, &message), kNotConnectedHr);
    EXPECT_EQ(result, 7);
    EXPECT_EQ(message, mine);
    EXPECT_TRUE(TakePublishedError().present);
    EXPECT_EQ(Narrow(mine), "old");
    // message still equals mine, so this single free covers both pointers.
    SysFreeString(mine);
}

// A simulated session through the driver class as the COM wrappers call it.
class InherentSessionTest : public QUORDmmInitializeTest {
protected:
    // Copies the getter's BSTR into a std::string and frees it, so the caller owns nothing from
    // COM.
    std::string Text(HRESULT (QUORDmm::*get)(BSTR*)) {
        BSTR text = nullptr;
        // The ASSERT macros of GoogleTest need a function returning void. Here a failure is
        // recorded and the test goes on.
        EXPECT_EQ((driver_->*get)(&text), S_OK);
        std::string narrow = Narrow(text);
        SysFreeString(text);
        return narrow;
    }
    // As in the settings test, 2 stands for an output that was never written.
    VARIANT_BOOL Flag(HRESULT (QUORDmm::*get)(VARIANT_BOOL*)) {
        VARIANT_BOOL value = 2;
        EXPECT_EQ((driver_->*get)(&value), S_OK);
        return value;
    }
    LONG Number(HRESULT (QUORDmm::*get)(LONG*)) {
        LONG value = -1;
        EXPECT_EQ((driver_->*get)(&value), S_OK);
        return value;
    }
    // What the library itself answers for an identity text.
    std::string LibraryText(int32_t (LibInherentCapabilityIdentity::*get)(std::string*)) {
        std::string text;
        // Zero and positive statuses pass; a negative one is a failure.
        EXPECT_GE((driver_->library_->Identity->*get)(&text), 0);
        return text;
    }
};

TEST_F(InherentSessionTest, SimulatedSessionEndToEnd) {
    // The getter must answer before there is a session, with S_OK and false rather than an error.
    EXPECT_EQ(Flag(&QUORDmm::IIviDriver_get_Initialized), VARIANT_FALSE);
    ASSERT_EQ(Initialize("Simulate=true", VARIANT_TRUE), S_OK);
    EXPECT_EQ(Flag(&QUORDmm::IIviDriver_get_Initialized), VARIANT_TRUE);

    using Lib = LibInherentCapabilityIdentity;
    // Each identity text is compared with the library's own answer, which checks the way through
    // the driver class and not the wording.
    EXPECT_EQ(Text(&QUORDmm::IIviDriverIdentity_get_InstrumentManufacturer),
              LibraryText(&Lib::get_InstrumentManufacturer));
    EXPECT_EQ(Text(&QUORDmm::IIviDriverIdentity_get_InstrumentModel), LibraryText(&Lib::get_InstrumentModel));
    EXPECT_EQ(Text(&QUORDmm::IIviDriverIdentity_get_InstrumentFirmwareRevision),
              LibraryText(&Lib::get_InstrumentFirmwareRevision));
    EXPECT_EQ(Text(&QUORDmm::IIviDriverIdentity_get_Identifier), LibraryText(&Lib::get_Identifier));
    EXPECT_EQ(Text(&QUORDmm::IIviDriverIdentity_get_SupportedInstrumentModels),
              LibraryText(&Lib::get_SupportedInstrumentModels));
    EXPECT_EQ(Text(&QUORDmm::IIviDriverIdentity_get_GroupCapabilities), LibraryText(&Lib::get_GroupCapabilities));
    EXPECT_EQ(Text(&QUORDmm::IIviComponentIdentity_get_Description), LibraryText(&Lib::get_Description));
    EXPECT_EQ(Text(&QUORDmm::IIviComponentIdentity_get_Vendor), LibraryText(&Lib::get_Vendor));
    EXPECT_EQ(Text(&QUORDmm::IIviComponentIdentity_get_Revision), "3.13.0.0");
    // Two empty texts would have compared equal above; this rules that out for the manufacturer.
    EXPECT_FALSE(Text(&QUORDmm::IIviDriverIdentity_get_InstrumentManufacturer).empty());
    int32_t major = -1;
    int32_t minor = -1;
    ASSERT_GE(driver_->library_->Identity->get_SpecificationMajorVersion(&major), 0);
    ASSERT_GE(driver_->library_->Identity->get_SpecificationMinorVersion(&minor), 0);
    EXPECT_EQ(Number(&QUORDmm::IIviDriverIdentity_get_SpecificationMajorVersion), major);
    EXPECT_EQ(Number(&QUORDmm::IIviDriverIdentity_get_SpecificationMinorVersion), minor);
    EXPECT_EQ(Text(&QUORDmm::IIviDriverOperation_get_IoResourceDescriptor), kResource);
    EXPECT_EQ(Text(&QUORDmm::IIviDriverOperation_get_LogicalName), "");

    // The six settings: four switch both ways, InterchangeCheck and Simulate refuse to leave their state.
    for (const auto& row : kSettingRows) {
        // Here true is put as VARIANT_TRUE itself, so the value read back must equal the value
        // put. The order leaves each of these settings on.
        for (const VARIANT_BOOL put : {VARIANT_FALSE, VARIANT_TRUE}) {
            EXPECT_EQ((driver_->*row.put)(put), S_OK) << row.name;
            EXPECT_EQ(Flag(row.get), put) << row.name;
        }
    }
    EXPECT_EQ(driver_->IIviDriverOperation_put_InterchangeCheck(VARIANT_TRUE), kInterchangeCheckRefusedHr);
    EXPECT_EQ(Flag(&QUORDmm::IIviDriverOperation_get_InterchangeCheck), VARIANT_FALSE);
    EXPECT_EQ(driver_->IIviDriverOperation_put_Simulate(VARIANT_FALSE), kSimulationCannotChangeHr);
    EXPECT_EQ(Flag(&QUORDmm::IIviDriverOperation_get_Simulate), VARIANT_TRUE);
    // Only leaving simulation is refused; putting the value it already has succeeds.
    EXPECT_EQ(driver_->IIviDriverOperation_put_Simulate(VARIANT_TRUE), S_OK);
    EXPECT_TRUE(driver_->simulate_);
    // Clears the thread's error object, so that nothing from the refused puts is still there for
    // the calls below.
    SetErrorInfo(0, nullptr);

    LONG code = -1;
    BSTR message = nullptr;
    EXPECT_EQ(driver_->IIviDriverUtility_ErrorQuery(&code, &message), S_OK);
    EXPECT_EQ(code, 0);
    EXPECT_NE(message, nullptr);
    SysFreeString(message);
    // The string was just freed, so the pointer is emptied before it is passed on again.
    message = nullptr;
    EXPECT_EQ(driver_->IIviDriverUtility_SelfTest(&code, &message), S_OK);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(Narrow(message), ImpDmmInherentCapabilityUtility::kSelfTestPassed);
    SysFreeString(message);

    ASSERT_EQ(Close(), S_OK);
    // The driver object outlives its session and still answers, now with false.
    EXPECT_EQ(Flag(&QUORDmm::IIviDriver_get_Initialized), VARIANT_FALSE);
}

}  // namespace

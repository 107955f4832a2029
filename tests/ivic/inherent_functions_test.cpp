// What the inherent functions add to the one sequence: the standard texts without a driver, the 16-bit self-test
// result, the outputs that start from the caller's values, the fixed 256-byte buffers and the size query.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ivic/QUORDmm.h"
#include "member_double_fixture.h"

namespace {

using member_double::Call;

constexpr const char* kNullPointerText = "Null pointer passed for method %1, parameter %2.";

TEST_F(MemberDoubleTest, ErrorMessageGivesTheStandardTextForAnyHandleWithoutTheDriver) {
    for (const ViSession vi : {ViSession{VI_NULL}, vi_, ClosedHandle()}) {
        ViChar text[256] = "unset";
        EXPECT_EQ(QUORDmm_error_message(vi, IVI_ERROR_NULL_POINTER, text), VI_SUCCESS);
        EXPECT_STREQ(text, kNullPointerText);
        EXPECT_EQ(QUORDmm_error_message(vi, 0x3FFA0001, text), VI_SUCCESS);
        EXPECT_STREQ(text, "Unknown status 0x3FFA0001.");
        EXPECT_EQ(QUORDmm_error_message(vi, VI_SUCCESS, text), VI_SUCCESS);
        EXPECT_STREQ(text, "Success.");
        // No buffer: the size the text needs.
        EXPECT_EQ(QUORDmm_error_message(vi, IVI_ERROR_NULL_POINTER, nullptr),
                  static_cast<ViStatus>(std::strlen(kNullPointerText) + 1));
    }
    EXPECT_EQ(script_.queries, 0);
    EXPECT_TRUE(script_.calls.empty());
}

TEST_F(MemberDoubleTest, SelfTestStartsFromTheCallersResultAndKeepsItsLow16Bits) {
    script_.longs["IIviDriverUtility::SelfTest"] = 0x18001;
    ViInt16 result = -2;
    ViChar message[256];
    EXPECT_EQ(QUORDmm_self_test(vi_, &result, message), VI_SUCCESS);
    EXPECT_EQ(script_.calls, (std::vector<Call>{{"IIviDriverUtility::SelfTest", {"-2", "null"}}}));
    EXPECT_EQ(result, static_cast<ViInt16>(-32767));
    EXPECT_STREQ(message, "SelfTest");
}

// The member is called even without a message buffer, whose needed size then comes back.
TEST_F(MemberDoubleTest, ErrorQueryStartsFromTheCallersCodeAndAsksTheSizeWithoutABuffer) {
    ViInt32 code = 42;
    EXPECT_EQ(QUORDmm_error_query(vi_, &code, nullptr), static_cast<ViStatus>(std::strlen("ErrorQuery") + 1));
    EXPECT_EQ(script_.calls, (std::vector<Call>{{"IIviDriverUtility::ErrorQuery", {"42", "null"}}}));
    EXPECT_EQ(code, 10);
}

TEST_F(MemberDoubleTest, RevisionQueryCutsBothTextsAndReportsOnlyTheInstrumentsCut) {
    script_.text = std::string(300, 'r');
    ViChar driver[256];
    ViChar instrument[256];
    EXPECT_EQ(QUORDmm_revision_query(vi_, driver, instrument), 301);
    EXPECT_EQ(std::string(driver), std::string(255, 'r'));
    EXPECT_EQ(std::string(instrument), std::string(255, 'r'));
}

TEST_F(MemberDoubleTest, RevisionQueryWritesTheDriverRevisionBeforeTheSecondReadFails) {
    script_.results["IIviDriverIdentity::get_InstrumentFirmwareRevision"] = static_cast<HRESULT>(0x80044215);
    ViChar driver[256] = "unset";
    ViChar instrument[256] = "unset";
    EXPECT_EQ(QUORDmm_revision_query(vi_, driver, instrument), QUORDMM_ERROR_IO_TIMEOUT);
    EXPECT_STREQ(driver, "get_Revision");
    EXPECT_STREQ(instrument, "unset");
    // A failed first read ends it before anything is written.
    script_.results["IIviComponentIdentity::get_Revision"] = static_cast<HRESULT>(0x80044215);
    std::strcpy(driver, "unset");
    EXPECT_EQ(QUORDmm_revision_query(vi_, driver, instrument), QUORDMM_ERROR_IO_TIMEOUT);
    EXPECT_STREQ(driver, "unset");
}

// The two functions that return one queued text take the caller's size: 0 or no buffer asks for the size.
TEST_F(MemberDoubleTest, TheQueuedTextsFollowTheBufferRule) {
    const ViStatus needed = static_cast<ViStatus>(std::strlen("GetNextCoercionRecord") + 1);
    EXPECT_EQ(QUORDmm_GetNextCoercionRecord(vi_, 0, nullptr), needed);
    ViChar text[32] = "unset";
    EXPECT_EQ(QUORDmm_GetNextCoercionRecord(vi_, 10, text), needed);
    EXPECT_STREQ(text, "GetNextCo");
    EXPECT_EQ(QUORDmm_GetNextCoercionRecord(vi_, needed, text), VI_SUCCESS);
    EXPECT_STREQ(text, "GetNextCoercionRecord");
    EXPECT_EQ(QUORDmm_GetNextInterchangeWarning(vi_, -1, text), VI_SUCCESS);
    EXPECT_STREQ(text, "GetNextInterchangeWarning");
}

}  // namespace

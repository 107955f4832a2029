// Every status a C function can return has a text: QUORDmm_error_message gives it for any handle, and where a call
// on a session returns it, QUORDmm_GetError gives that status with a text of the call. A status that no table
// knows reads as unknown, with its number, never as success with nothing to say.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "ivic/QUORDmm.h"
#include "ivic/status_mapping.h"
#include "member_double_fixture.h"
#include "platform/ivisession/ivi_session.h"
#include "resource_name.h"

namespace {

constexpr const char* kUnknown = "Unknown status";

std::string ErrorMessage(ViStatus status) {
    ViChar text[256] = "unset";
    EXPECT_EQ(QUORDmm_error_message(VI_NULL, status, text), VI_SUCCESS) << std::hex << status;
    return text;
}

// What the functions return besides the table's own statuses: the session library's statuses, the status of a
// result without one, and the driver's own codes that the value tests return as they are.
std::vector<ViStatus> StatusesFromElsewhere() {
    std::vector<ViStatus> statuses{ivi_session::kInvalidSession, ivi_session::kNullPointer, ivi_session::kOutOfMemory,
                                   ivi_session::kNotLocked, kUnmappedStatus};
    for (const detail::StatusRow& row : detail::kStatusRows) {
        if (row.hr && *row.hr < 0) statuses.push_back(static_cast<ViStatus>(*row.hr));
    }
    return statuses;
}

TEST(StatusTexts, ErrorMessageKnowsEveryStatusTheFunctionsReturn) {
    for (const detail::StatusRow& row : detail::kStatusRows) EXPECT_EQ(ErrorMessage(row.status), row.text);
    for (const ViStatus status : StatusesFromElsewhere()) {
        const std::string text = ErrorMessage(status);
        EXPECT_FALSE(text.empty()) << std::hex << status;
        EXPECT_EQ(text.find(kUnknown), std::string::npos) << text;
    }
    EXPECT_EQ(ErrorMessage(static_cast<ViStatus>(0x80047010u)), ErrorMessage(IVI_ERROR_INVALID_VALUE));
    EXPECT_EQ(ErrorMessage(QUORDMM_ERROR_SESSION_NOT_LOCKED), "The calling thread does not hold the session's lock.");
}

// Another VISA status, an IVI warning and a COM code the driver never returns, a driver warning's HRESULT, which
// no function returns as it is, and a size.
TEST(StatusTexts, AStatusNoTableKnowsIsUnknownAndNamed) {
    struct Case {
        ViStatus status;
        const char* text;
    };
    for (const Case& c : {Case{static_cast<ViStatus>(0xBFFF0000u), "Unknown status 0xBFFF0000."},
                          Case{0x3FFA0001, "Unknown status 0x3FFA0001."},
                          Case{static_cast<ViStatus>(0x80004005u), "Unknown status 0x80004005."},
                          Case{0x00042001, "Unknown status 0x00042001."}, Case{12, "Unknown status 0x0000000C."}}) {
        EXPECT_EQ(ErrorMessage(c.status), c.text);
        EXPECT_EQ(QUORDmm_error_message(VI_NULL, c.status, nullptr), static_cast<ViStatus>(std::strlen(c.text) + 1));
    }
}

// One call on a session for each source of statuses: the session library, the C face's own tests, the driver's
// mapped results, its own codes returned as they are, a result without a status, and a refused init.
class StatusTextsOnSessions : public MemberDoubleTest {};

TEST_F(StatusTextsOnSessions, EveryFailureOfACallIsRecordedWithATextThatErrorMessageKnowsToo) {
    struct Case {
        const char* what;
        std::function<ViStatus(ViSession&)> call;
        ViStatus status;
        bool underNoSession;
    };
    const std::vector<Case> cases{
        {"unlock without the lock", [](ViSession& vi) { return QUORDmm_UnlockSession(vi, nullptr); },
         QUORDMM_ERROR_SESSION_NOT_LOCKED, false},
        {"a NULL output", [](ViSession& vi) { return QUORDmm_Read(vi, 0, nullptr); }, IVI_ERROR_NULL_POINTER, false},
        {"no such attribute", [](ViSession& vi) { return QUORDmm_SetAttributeViInt32(vi, "", 1, 0); },
         IVI_ERROR_INVALID_ATTRIBUTE, false},
        {"the driver refuses", [](ViSession& vi) { return QUORDmm_ConfigureMeasurement(vi, 1, 10.0, 0.001); },
         IVI_ERROR_INVALID_VALUE, false},
        {"a value test", [](ViSession& vi) { return QUORDmm_ConfigureTransducerType(vi, 1001); },
         static_cast<ViStatus>(0x80047010u), false},
        {"a result without a status", [](ViSession& vi) { return QUORDmm_Abort(vi); }, kUnmappedStatus, false},
        {"a refused init",
         [](ViSession& vi) {
             return QUORDmm_InitWithOptions(ResourceName("TCPIP0::127.0.0.1::INSTR"), VI_FALSE, VI_FALSE, "", &vi);
         },
         IVI_ERROR_BAD_OPTION_NAME, true},
    };
    script_.results["IIviDmm::Configure"] = static_cast<HRESULT>(0x80047010);
    script_.results["IIviDmmMeasurement::Abort"] = E_UNEXPECTED;
    script_.results["IIviDriver::Initialize"] = static_cast<HRESULT>(0x8004704B);
    script_.message = "the driver's text";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ViSession vi = vi_;
        ASSERT_EQ(c.call(vi), c.status);
        const SessionError recorded = TakeSessionError(c.underNoSession ? ViSession{VI_NULL} : vi_);
        EXPECT_EQ(recorded.code, c.status);
        EXPECT_FALSE(recorded.text.empty());
        EXPECT_EQ(ErrorMessage(c.status).find(kUnknown), std::string::npos);
    }
}

}  // namespace

/*
 * Checks how a COM result becomes a C status and what is recorded on the way. Most tests leave an
 * error object on the thread, call MapHResultToStatus, then take the session's error to see
 * whether it was replaced. The fixture records an earlier error first, so an untouched record can
 * be told from a new one. Taking an error empties the record, so a test that looks twice has to
 * record the earlier error again.
 */
#include "ivic/status_mapping.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <latch>
#include <thread>
#include <vector>

#include "driver/errors/error_object_reader.h"
#include "driver/errors/error_slot_test.h"
#include "ivic/status_table.h"
#include "platform/com/com_object_internal.h"
#include "session_error.h"
#include "support/watchdog.h"

namespace {

using detail::kStatusRows;

class StatusMappingTest : public ErrorSlotTest {
protected:
    void SetUp() override {
        ErrorSlotTest::SetUp();
        ASSERT_EQ(IviSession_New(&vi_), VI_SUCCESS);
        RecordEarlierError(vi_);
    }
    void TearDown() override {
        EXPECT_EQ(IviSession_Dispose(vi_), VI_SUCCESS);
        ErrorSlotTest::TearDown();
    }

    ViSession vi_ = VI_NULL;
};

// Gives each HRESULT its own text, so a message recorded for the wrong row shows up: 0x80047058
// gives "QUORDmm: driver text 80047058". That is 29 characters and the terminator, within the 40
// of the buffer.
std::string DriverText(HRESULT hr) {
    char text[40];
    std::snprintf(text, sizeof text, "QUORDmm: driver text %08X", static_cast<unsigned>(hr));
    return text;
}

// The table walked once: every driver HRESULT becomes its status, recorded with the driver's own text (not the
// standard one), and the error object is taken off the thread.
TEST_F(StatusMappingTest, EveryDriverHResultBecomesItsStatusWithTheDriversMessage) {
    for (const detail::StatusRow& row : kStatusRows) {
        // Rows without an HRESULT have nothing to map, and S_OK records nothing and leaves the
        // error object in place, so the expectations below would not hold for it.
        if (!row.hr || *row.hr == S_OK) continue;
        LeaveErrorObject(DriverText(*row.hr));
        EXPECT_EQ(MapHResultToStatus(vi_, *row.hr), row.status);
        EXPECT_EQ(TakeSessionError(vi_), (SessionError{row.status, DriverText(*row.hr)}));
        EXPECT_FALSE(TakePublishedError().present);
    }
}

TEST_F(StatusMappingTest, SuccessRecordsNothingAndLeavesAPendingErrorObject) {
    LeaveErrorObject("pending");
    EXPECT_EQ(MapHResultToStatus(vi_, S_OK), VI_SUCCESS);
    EXPECT_EQ(TakeSessionError(vi_), kEarlierError);
    EXPECT_EQ(TakePublishedError().description, "pending");
}

TEST_F(StatusMappingTest, AWarningIsRecordedLikeAnError) {
    LeaveErrorObject("QUORDmm: Over Range");
    // The top bit of 0x00042001 is clear, so COM counts it as a success; the mapping still has to
    // record it, and a plain test for failure would miss it.
    EXPECT_EQ(MapHResultToStatus(vi_, 0x00042001), IVIDMM_WARN_OVER_RANGE);
    EXPECT_EQ(TakeSessionError(vi_), (SessionError{IVIDMM_WARN_OVER_RANGE, "QUORDmm: Over Range"}));
}

TEST_F(StatusMappingTest, AnyOtherHResultIsUnmappedAndRecordedOnlyWithAnErrorObject) {
    // S_FALSE is a success code too, yet only S_OK maps to VI_SUCCESS without a table row.
    for (const HRESULT hr : {S_FALSE, E_UNEXPECTED, E_NOINTERFACE, E_OUTOFMEMORY}) {
        LeaveErrorObject("from COM");
        EXPECT_EQ(MapHResultToStatus(vi_, hr), kUnmappedStatus);
        EXPECT_EQ(TakeSessionError(vi_), (SessionError{kUnmappedStatus, "from COM"}));
        // The first mapping used up the error object, so the second call runs without one and this
        // earlier error must survive it.
        RecordEarlierError(vi_);
        EXPECT_EQ(MapHResultToStatus(vi_, hr), kUnmappedStatus);
        EXPECT_EQ(TakeSessionError(vi_), kEarlierError);
        RecordEarlierError(vi_);
    }
}

TEST_F(StatusMappingTest, AMappedFailureWithoutAnErrorObjectLeavesTheRecordAlone) {
    EXPECT_EQ(MapHResultToStatus(vi_, 0x80047058), IVI_ERROR_NULL_POINTER);
    EXPECT_EQ(TakeSessionError(vi_), kEarlierError);
}

// An error object whose description cannot be read.
class MuteErrorInfo final : public detail::RefCountedObject<IErrorInfo> {
public:
    HRESULT GetGUID(GUID*) override { return E_FAIL; }
    HRESULT GetSource(BSTR*) override { return E_FAIL; }
    HRESULT GetDescription(BSTR*) override { return E_FAIL; }
    HRESULT GetHelpFile(BSTR*) override { return E_FAIL; }
    HRESULT GetHelpContext(DWORD*) override { return E_FAIL; }
};

TEST_F(StatusMappingTest, AnUnreadableDescriptionIsRecordedAsTheEmptyText) {
    auto* info = new MuteErrorInfo();
    ASSERT_EQ(SetErrorInfo(0, info), S_OK);
    // SetErrorInfo holds its own reference, so the test gives back the one from new and the object
    // lives on until the mapping takes it.
    info->Release();
    EXPECT_EQ(MapHResultToStatus(vi_, 0x8004701D), IVI_ERROR_NOT_INITIALIZED);
    // An error object that cannot be read still replaces the earlier error, unlike no error object
    // at all, which leaves the record alone.
    EXPECT_EQ(TakeSessionError(vi_), (SessionError{IVI_ERROR_NOT_INITIALIZED, ""}));
}

TEST_F(StatusMappingTest, NoSessionRecordsUnderTheCallingThread) {
    EXPECT_EQ(SetSessionError(VI_NULL, IVI_ERROR_NULL_POINTER, "no pointer"), IVI_ERROR_NULL_POINTER);
    EXPECT_EQ(TakeSessionError(VI_NULL), (SessionError{IVI_ERROR_NULL_POINTER, "no pointer"}));
    // The record of the thread and that of the session are separate: writing under VI_NULL did not
    // touch vi_.
    EXPECT_EQ(TakeSessionError(vi_), kEarlierError);
}

TEST(StatusMessages, StandardTextsKeepTheirPlaceholdersAndOtherStatusesHaveNone) {
    EXPECT_STREQ(GetStatusMessage(VI_SUCCESS), "Success.");
    EXPECT_STREQ(GetStatusMessage(IVI_ERROR_INVALID_VALUE), "Invalid value (%1) for method %2, parameter %3.");
    EXPECT_STREQ(GetStatusMessage(IVI_ERROR_INVALID_SESSION_HANDLE), "Invalid session handle.");
    // A status without a text gives an empty string and not a null pointer, which EXPECT_STREQ
    // would tell apart.
    EXPECT_STREQ(GetStatusMessage(0x3FFA0001), "");
    EXPECT_STREQ(GetStatusMessage(static_cast<ViStatus>(0x80004005u)), "");
}

// Threads making their first calls at once each get their own status and text.
class StatusMappingThreads : public ErrorSlotTest {};

TEST_F(StatusMappingThreads, ThreadsMappingAtOnceEachGetTheirOwnStatusAndText) {
    const Watchdog watchdog;
    std::vector<const detail::StatusRow*> rows;
    for (const detail::StatusRow& row : kStatusRows) {
        if (row.hr && *row.hr != S_OK) rows.push_back(&row);
    }
    // The count equals the number of threads started below; with one arrival fewer, every thread
    // would wait for good.
    std::latch start(static_cast<std::ptrdiff_t>(rows.size()));
    // Both vectors have their full size before any thread starts, so each thread writes only its
    // own element and nothing is reallocated meanwhile.
    std::vector<SessionError> recorded(rows.size());
    std::vector<ViStatus> returned(rows.size());
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        threads.emplace_back([&, i] {
            // Error objects belong to a thread, so each one is left by the thread that maps it,
            // before the latch lets all of them map together.
            LeaveErrorObject(DriverText(*rows[i]->hr));
            start.arrive_and_wait();
            returned[i] = MapHResultToStatus(VI_NULL, *rows[i]->hr);
            // Under VI_NULL the record belongs to the calling thread, so it must be taken here;
            // the main thread would not find it.
            recorded[i] = TakeSessionError(VI_NULL);
        });
    }
    // Joining first makes the threads' writes visible to the checks that follow.
    for (std::thread& thread : threads) thread.join();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(returned[i], rows[i]->status);
        EXPECT_EQ(recorded[i], (SessionError{rows[i]->status, DriverText(*rows[i]->hr)}));
    }
}

}  // namespace

/*
 * Passes lambdas that return or throw to CallAtCBoundary, and checks the status that comes back
 * and the error then recorded for the session.
 */
#include "ivic/export_boundary.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "session_error.h"

namespace {

TEST(ExportBoundary, NoExceptionLeavesAndRunningOutOfMemoryIsRecorded) {
    ViSession vi = VI_NULL;
    ASSERT_EQ(IviSession_New(&vi), VI_SUCCESS);
    EXPECT_EQ(CallAtCBoundary(vi, [] { return IVIDMM_WARN_OVER_RANGE; }), IVIDMM_WARN_OVER_RANGE);

    // With an error already recorded, the two throws below show that an unmapped exception, even a
    // plain int, changes only the returned status and leaves that record as it was.
    RecordEarlierError(vi);
    EXPECT_EQ(CallAtCBoundary(vi, []() -> ViStatus { throw std::runtime_error("any"); }), kUnmappedStatus);
    EXPECT_EQ(CallAtCBoundary(vi, []() -> ViStatus { throw 1; }), kUnmappedStatus);
    EXPECT_EQ(TakeSessionError(vi), kEarlierError);

    EXPECT_EQ(CallAtCBoundary(vi, []() -> ViStatus { throw std::bad_alloc(); }), IVI_ERROR_OUT_OF_MEMORY);
    EXPECT_EQ(TakeSessionError(vi), (SessionError{IVI_ERROR_OUT_OF_MEMORY, "Could not allocate necessary memory."}));
    // With no session to hold it, the error is recorded under VI_NULL.
    EXPECT_EQ(CallAtCBoundary(VI_NULL, []() -> ViStatus { throw std::bad_alloc(); }), IVI_ERROR_OUT_OF_MEMORY);
    EXPECT_EQ(TakeSessionError(VI_NULL).code, IVI_ERROR_OUT_OF_MEMORY);
    EXPECT_EQ(IviSession_Dispose(vi), VI_SUCCESS);
}

}  // namespace

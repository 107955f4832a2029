/*
 * Checks one-dimensional SAFEARRAYs of doubles: their bounds, element access, locking, copying and
 * refusals. A test creates a vector, works on it through the API and destroys it, and the fixture
 * compares the count of live arrays before and after. A test that forgets to destroy an array or a
 * copy therefore fails in TearDown even if its own checks pass.
 */
#include "platform/com/safearray.h"

#include <gtest/gtest.h>

#include "platform/com/hresult.h"
#include "platform/com/testing.h"
#include "platform/com/variant.h"

namespace {

class SafeArrayTest : public ::testing::Test {
protected:
    // Compares with the count at the start rather than with zero, so arrays alive before the test
    // do not matter.
    void SetUp() override { liveAtStart_ = com_testing::LiveArrayCount(); }
    void TearDown() override { EXPECT_EQ(com_testing::LiveArrayCount(), liveAtStart_); }

    long liveAtStart_ = 0;
};

TEST_F(SafeArrayTest, EmptyVectorHasUpperBoundMinusOne) {
    SAFEARRAY* array = SafeArrayCreateVector(VT_R8, 0, 0);
    ASSERT_NE(array, nullptr);
    // 7 is neither expected bound, so a call that returns S_OK without writing its result is
    // noticed.
    LONG lower = 7;
    LONG upper = 7;
    EXPECT_EQ(SafeArrayGetLBound(array, 1, &lower), S_OK);
    EXPECT_EQ(SafeArrayGetUBound(array, 1, &upper), S_OK);
    EXPECT_EQ(lower, 0);
    // The upper bound is inclusive: lower + count - 1 = 0 + 0 - 1 = -1. A loop from lower to upper
    // then runs zero times.
    EXPECT_EQ(upper, -1);
    const LONG index = 0;
    double value = 0;
    EXPECT_EQ(SafeArrayGetElement(array, &index, &value), DISP_E_BADINDEX);
    EXPECT_EQ(SafeArrayDestroy(array), S_OK);
}

TEST_F(SafeArrayTest, ElementsRoundTripWithinTheBounds) {
    SAFEARRAY* array = SafeArrayCreateVector(VT_R8, 0, 3);
    ASSERT_NE(array, nullptr);
    EXPECT_EQ(SafeArrayGetDim(array), 1u);
    EXPECT_EQ(array->rgsabound[0].cElements, 3u);
    VARTYPE vt = VT_EMPTY;
    EXPECT_EQ(SafeArrayGetVartype(array, &vt), S_OK);
    EXPECT_EQ(vt, VT_R8);
    for (LONG i = 0; i < 3; ++i) {
        const double value = 1.5 * i;
        EXPECT_EQ(SafeArrayPutElement(array, &i, &value), S_OK);
    }
    // The nearest indexes outside the valid range 0 to 2.
    for (LONG outside : {-1, 3}) {
        const double value = 0;
        EXPECT_EQ(SafeArrayPutElement(array, &outside, &value), DISP_E_BADINDEX);
    }
    const LONG index = 2;
    double value = 0;
    EXPECT_EQ(SafeArrayGetElement(array, &index, &value), S_OK);
    EXPECT_EQ(value, 3.0);
    LONG bound = 0;
    // Dimensions count from 1, so for a vector both 2 and 0 are out of range.
    EXPECT_EQ(SafeArrayGetUBound(array, 2, &bound), DISP_E_BADINDEX);
    EXPECT_EQ(SafeArrayGetUBound(array, 0, &bound), DISP_E_BADINDEX);
    EXPECT_EQ(SafeArrayDestroy(array), S_OK);
}

TEST_F(SafeArrayTest, LockedArrayCannotBeDestroyed) {
    SAFEARRAY* array = SafeArrayCreateVector(VT_R8, 0, 2);
    void* data = nullptr;
    // Access locks the array until the matching SafeArrayUnaccessData. The refused destroy below
    // must leave the array intact, since it is copied and read afterwards.
    ASSERT_EQ(SafeArrayAccessData(array, &data), S_OK);
    static_cast<double*>(data)[1] = 4.0;
    EXPECT_EQ(SafeArrayDestroy(array), DISP_E_ARRAYISLOCKED);
    EXPECT_EQ(SafeArrayUnaccessData(array), S_OK);
    // The lock is already given back, so one unlock too many is an error.
    EXPECT_EQ(SafeArrayUnaccessData(array), E_UNEXPECTED);

    SAFEARRAY* copy = nullptr;
    ASSERT_EQ(SafeArrayCopy(array, &copy), S_OK);
    const LONG index = 1;
    double value = 0;
    EXPECT_EQ(SafeArrayGetElement(copy, &index, &value), S_OK);
    EXPECT_EQ(value, 4.0);
    EXPECT_EQ(SafeArrayDestroy(copy), S_OK);
    EXPECT_EQ(SafeArrayDestroy(array), S_OK);
}

TEST_F(SafeArrayTest, RefusesWhatItDoesNotHold) {
    EXPECT_EQ(SafeArrayCreateVector(VT_BSTR, 0, 1), nullptr);
    // Makes the next creation fail for want of memory; VT_R8 is otherwise accepted, as the tests
    // above show.
    com_testing::FailNextArrayAllocation();
    EXPECT_EQ(SafeArrayCreateVector(VT_R8, 0, 1), nullptr);
    EXPECT_EQ(SafeArrayDestroy(nullptr), S_OK);
    EXPECT_EQ(SafeArrayGetDim(nullptr), 0u);
    LONG bound = 0;
    EXPECT_EQ(SafeArrayGetUBound(nullptr, 1, &bound), E_INVALIDARG);
}

}  // namespace

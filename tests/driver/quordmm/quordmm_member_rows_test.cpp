// Every row of the driver class's implementation members, in simulation: each read-write property reads
// back what was put while all the others hold values of their own, and each member's call reaches the
// library operation its row names (the library's log names every operation it runs).
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "member_walk.h"

namespace {

template <class T>
class PropertyRowTest : public MemberDriverTest, public ::testing::WithParamInterface<PropertyRow<T>> {
protected:
    void SetUp() override {
        MemberDriverTest::SetUp();
        OpenSimulated();
        PutAll(kDoubleRows);
        PutAll(kLongRows);
        PutAll(kFlagRows);
    }

    template <class U, std::size_t N>
    void PutAll(const PropertyRow<U> (&rows)[N]) {
        for (const PropertyRow<U>& row : rows) {
            ASSERT_EQ((driver().*row.put)(row.value), S_OK) << row.name;
        }
    }
};

using DoubleRowTest = PropertyRowTest<double>;
using LongRowTest = PropertyRowTest<LONG>;
using FlagRowTest = PropertyRowTest<VARIANT_BOOL>;

TEST_P(DoubleRowTest, ReadsBackWhatWasPut) {
    double value = 0.0;
    ASSERT_EQ((driver().*GetParam().get)(&value), S_OK);
    EXPECT_EQ(value, GetParam().value);
}
TEST_P(LongRowTest, ReadsBackWhatWasPut) {
    LONG value = 0;
    ASSERT_EQ((driver().*GetParam().get)(&value), S_OK);
    EXPECT_EQ(value, GetParam().value);
}
TEST_P(FlagRowTest, ReadsBackTrueAsMinusOne) {
    VARIANT_BOOL value = VARIANT_FALSE;
    ASSERT_EQ((driver().*GetParam().get)(&value), S_OK);
    EXPECT_EQ(value, VARIANT_TRUE);
}

INSTANTIATE_TEST_SUITE_P(Members, DoubleRowTest, ::testing::ValuesIn(kDoubleRows), kRowName);
INSTANTIATE_TEST_SUITE_P(Members, LongRowTest, ::testing::ValuesIn(kLongRows), kRowName);
INSTANTIATE_TEST_SUITE_P(Members, FlagRowTest, ::testing::ValuesIn(kFlagRows), kRowName);

TEST_P(CallRowTest, ReachesTheOperationOfItsRow) {
    ExpectReachesTheOperationOfItsRow();
}

INSTANTIATE_TEST_SUITE_P(Members, CallRowTest, ::testing::ValuesIn(kCallRows), kCallRowName);

// Only a NaN from a connected DMM is over range; true goes out as -1.
TEST_F(MemberDriverTest, IsOverRangeGivesTheLibrarysAnswer) {
    OpenSimulated();
    VARIANT_BOOL over = VARIANT_FALSE;
    ASSERT_EQ(driver().IQUORDmmMeasurement_IsOverRange(std::numeric_limits<double>::quiet_NaN(), &over), S_OK);
    EXPECT_EQ(over, VARIANT_TRUE);
    ASSERT_EQ(driver().IQUORDmmMeasurement_IsOverRange(1.0, &over), S_OK);
    EXPECT_EQ(over, VARIANT_FALSE);
}

// A name the module does not hold: Exists answers false, GetFunction fails with the library's error and
// leaves its value alone.
TEST_F(MemberDriverTest, MissingConfigurationIsAbsentAndHasNoFunction) {
    OpenSimulated();
    BSTR name = SysAllocString(u"no such configuration");
    VARIANT_BOOL exists = VARIANT_TRUE;
    EXPECT_EQ(driver().IQUORDmmConfiguration_Exists(name, &exists), S_OK);
    EXPECT_EQ(exists, VARIANT_FALSE);
    LONG function = -1;
    EXPECT_LT(driver().IQUORDmmConfiguration_GetFunction(name, &function), 0);
    EXPECT_EQ(function, -1);
    SysFreeString(name);
}

}  // namespace

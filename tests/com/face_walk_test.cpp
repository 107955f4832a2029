// The walks of face_walk.h; the files of each group of interfaces instantiate them over their rows.
#include "face_walk.h"

namespace {

// Checks that a property or operation reached through its interface is the one its row names. The
// value tests share this helper, which makes no put itself: the driver must already hold the row's
// value, read first by the core's member, then through the interface. The setting test makes its
// own puts.
template <class T>
void ExpectBothWaysReadTheRowsValue(MemberDriver& driver, const PropertyRow<T>& row) {
    T core{};
    ASSERT_EQ((driver.*row.get)(&core), S_OK);
    EXPECT_EQ(core, ReadBack(row)) << "the put through the interface reached another property";
    T face{};
    ASSERT_EQ(row.faceGet(driver, &face), S_OK);
    EXPECT_EQ(face, ReadBack(row)) << "the get through the interface read another property";
}

TEST_P(FaceDoubleTest, ThroughItsInterfaceReachesItsOwnProperty) {
    ExpectBothWaysReadTheRowsValue(driver(), GetParam());
}
TEST_P(FaceLongTest, ThroughItsInterfaceReachesItsOwnProperty) {
    ExpectBothWaysReadTheRowsValue(driver(), GetParam());
}
TEST_P(FaceFlagTest, ThroughItsInterfaceReachesItsOwnProperty) {
    ExpectBothWaysReadTheRowsValue(driver(), GetParam());
}
// Only some groups of interfaces have flags.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(FaceFlagTest);

TEST_P(FaceSettingTest, ThroughItsInterfaceSwitchesBothWays) {
    const PropertyRow<VARIANT_BOOL>& row = GetParam();
    // Starting and ending with false shows the switch moving both ways, whatever it held before.
    for (const VARIANT_BOOL put : {VARIANT_FALSE, row.value, VARIANT_FALSE}) {
        ASSERT_EQ(row.facePut(driver(), put), S_OK);
        // Any nonzero put must read back as VARIANT_TRUE: 1 comes back as -1.
        const VARIANT_BOOL expected = put != 0 ? VARIANT_TRUE : VARIANT_FALSE;
        // 2 is neither VARIANT_BOOL value, so a getter that succeeds without writing is caught.
        VARIANT_BOOL value = 2;
        ASSERT_EQ((driver().*row.get)(&value), S_OK);
        EXPECT_EQ(value, expected);
        // Otherwise the core's answer would still stand here and hide an interface getter that
        // writes nothing.
        value = 2;
        ASSERT_EQ(row.faceGet(driver(), &value), S_OK);
        EXPECT_EQ(value, expected);
    }
}

TEST_P(FaceCallTest, ThroughItsInterfaceReachesTheOperationOfItsRow) {
    ExpectReachesTheOperationOfItsRow(GetParam().faceCall);
}

}  // namespace

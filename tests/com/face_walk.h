// The core's member rows (driver/quordmm/core_member_rows.h) walked through the interfaces, in simulation: each
// wrapper is shown to reach its own implementation. The tests are in face_walk_test.cpp; a test file
// instantiates them over the rows of its interfaces (RowsOf).
//   FacePropertyTest<T>: every property row holds its own value, put through its interface; the core and the
//                        interface both read back the row's value.
//   FaceSettingTest:     an inherent setting switched both ways through its interface.
//   FaceCallTest:        a member called through its interface reaches the library operation of its row.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <span>
#include <vector>

#include "driver/quordmm/core_member_rows.h"
#include "driver/quordmm/member_walk.h"

inline const char* InterfaceOf(const CallRow& row) {
    return row.member->interfaceName;
}
template <class T>
const char* InterfaceOf(const PropertyRow<T>& row) {
    return row.getter->interfaceName;
}

// The rows of a table whose members belong to one of `interfaces`.
template <class Row, std::size_t N>
std::vector<Row> RowsOf(const Row (&rows)[N], std::initializer_list<const char*> interfaces) {
    std::vector<Row> chosen;
    for (const Row& row : rows) {
        for (const char* name : interfaces) {
            if (std::strcmp(InterfaceOf(row), name) == 0) chosen.push_back(row);
        }
    }
    return chosen;
}

// What a property reads back after the row's value was put: flags come back as VARIANT_TRUE.
template <class T>
T ReadBack(const PropertyRow<T>& row) {
    if constexpr (std::is_same_v<T, VARIANT_BOOL>) {
        return row.value != 0 ? VARIANT_TRUE : VARIANT_FALSE;
    } else {
        return row.value;
    }
}

template <class T>
class FacePropertyTest : public MemberDriverTest, public ::testing::WithParamInterface<PropertyRow<T>> {
protected:
    void SetUp() override {
        MemberDriverTest::SetUp();
        OpenSimulated();
        PutAllThroughTheirInterfaces(kDoubleRows);
        PutAllThroughTheirInterfaces(kLongRows);
        PutAllThroughTheirInterfaces(kFlagRows);
    }

    template <class U, std::size_t N>
    void PutAllThroughTheirInterfaces(const PropertyRow<U> (&rows)[N]) {
        for (const PropertyRow<U>& row : rows) {
            ASSERT_EQ(row.facePut(driver(), row.value), S_OK) << row.name;
        }
    }
};

using FaceDoubleTest = FacePropertyTest<double>;
using FaceLongTest = FacePropertyTest<LONG>;
using FaceFlagTest = FacePropertyTest<VARIANT_BOOL>;

class FaceSettingTest : public MemberDriverTest, public ::testing::WithParamInterface<PropertyRow<VARIANT_BOOL>> {
protected:
    void SetUp() override {
        MemberDriverTest::SetUp();
        OpenSimulated();
    }
};

using FaceCallTest = CallRowTest;

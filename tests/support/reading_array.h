// The elements of an array of readings a member handed out, each array checked to be what every such array
// is: one dimension of doubles (VT_R8) from index 0.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

#include "platform/com/safearray.h"

inline std::vector<double> ReadingArrayElements(SAFEARRAY* array) {
    EXPECT_EQ(SafeArrayGetDim(array), 1u);
    LONG lower = -1;
    EXPECT_EQ(SafeArrayGetLBound(array, 1, &lower), S_OK);
    EXPECT_EQ(lower, 0);
    VARTYPE type = 0;
    EXPECT_EQ(SafeArrayGetVartype(array, &type), S_OK);
    EXPECT_EQ(type, VT_R8);
    std::vector<double> values(array->rgsabound[0].cElements);
    for (LONG i = 0; i < static_cast<LONG>(values.size()); ++i) {
        EXPECT_EQ(SafeArrayGetElement(array, &i, &values[static_cast<std::size_t>(i)]), S_OK);
    }
    return values;
}

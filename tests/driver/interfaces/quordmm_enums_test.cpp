/*
 * Compares how C and C++ read the enumeration header: the C unit exports sizes and values as
 * constants, and the test holds them against its own.
 */
#include "driver/interfaces/quordmm_enums.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>

// Read by the C99 translation unit of this test.
extern "C" {
// Without extern these would be definitions lacking an initializer. Types and the bound of 6 must
// follow the C unit by hand, as the linker does not compare them.
extern const std::size_t quordmm_c_function_enum_size;
extern const std::size_t quordmm_c_error_codes_enum_size;
extern const int quordmm_c_auto_range_once;
extern const int quordmm_c_rtd_type_user;
extern const int quordmm_c_error_codes[6];
}

namespace {

// A C client and the driver pass these values to each other as 32-bit signed integers.
TEST(EnumerationHeaderTest, CAndCppReadTheSameThirtyTwoBitValues) {
    EXPECT_EQ(quordmm_c_function_enum_size, sizeof(int32_t));
    EXPECT_EQ(quordmm_c_error_codes_enum_size, sizeof(int32_t));
    EXPECT_EQ(sizeof(QUORDmmFunctionEnum), sizeof(int32_t));
    EXPECT_EQ(sizeof(QUORDmmErrorCodesEnum), sizeof(int32_t));
    EXPECT_EQ(quordmm_c_auto_range_once, QUORDmmAutoRangeOnce);
    EXPECT_EQ(quordmm_c_rtd_type_user, QUORDmmRtdTypeUser);
    // Same order as the C array, since the two are compared by index.
    const QUORDmmErrorCodesEnum errorCodes[] = {E_QUORDMM_IO_GENERAL,
                                                E_QUORDMM_IO_TIMEOUT,
                                                E_QUORDMM_MODEL_NOT_SUPPORTED,
                                                E_QUORDMM_WRAPPED_DRIVER_ERROR,
                                                E_QUORDMM_NO_IVI_REPRESENTATION,
                                                E_QUORDMM_SPECIFIC_DRIVER_EXCEPTION};
    for (std::size_t i = 0; i < std::size(errorCodes); ++i) EXPECT_EQ(quordmm_c_error_codes[i], errorCodes[i]) << i;
}

}  // namespace

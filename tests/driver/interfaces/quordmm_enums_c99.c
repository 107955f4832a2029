/* The enumeration header as a C client compiles it: strict C99 with every warning an error. What it reads of the
   enumerations is handed to the C++ side of the test, which compares it with its own reading. */
#include <stddef.h>

#include "driver/interfaces/quordmm_enums.h"

const size_t quordmm_c_function_enum_size = sizeof(QUORDmmFunctionEnum);
const size_t quordmm_c_error_codes_enum_size = sizeof(QUORDmmErrorCodesEnum);
const int quordmm_c_auto_range_once = QUORDmmAutoRangeOnce;
const int quordmm_c_rtd_type_user = QUORDmmRtdTypeUser;
const int quordmm_c_error_codes[] = {E_QUORDMM_IO_GENERAL,
                                     E_QUORDMM_IO_TIMEOUT,
                                     E_QUORDMM_MODEL_NOT_SUPPORTED,
                                     E_QUORDMM_WRAPPED_DRIVER_ERROR,
                                     E_QUORDMM_NO_IVI_REPRESENTATION,
                                     E_QUORDMM_SPECIFIC_DRIVER_EXCEPTION};

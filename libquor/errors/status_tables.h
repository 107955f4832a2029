// Message texts of status codes. The texts are printf formats whose only conversions are %s.
#pragma once

#include <cstdint>

// Text of the first common-table row with the code, else "(undefined error)".
[[nodiscard]] const char* GetCommonErrorText(int32_t code) noexcept;

// Whether the common table holds the code. Messages of other codes are framed with their code.
[[nodiscard]] bool IsCommonError(int32_t code) noexcept;

// Text of the module-table row with the code, else GetCommonErrorText of the code.
[[nodiscard]] const char* GetErrorText(int32_t code) noexcept;

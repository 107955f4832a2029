// Status words of the whole driver: 0 success, negative an error, positive a warning (or a count).
#pragma once

#include <cstdint>

// Writes a documented hex code (0xBAAD001A, 0x80047058, ...) as the signed status it is.
[[nodiscard]] constexpr int32_t status_code(uint32_t hex) {
    return static_cast<int32_t>(hex);
}

[[nodiscard]] constexpr bool is_error_status(int32_t status) {
    return status < 0;
}
[[nodiscard]] constexpr bool is_warning_status(int32_t status) {
    return status > 0;
}

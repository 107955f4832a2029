// One row of a status code table: a code and its message text.
#pragma once

#include <cstdint>

namespace detail {

struct StatusRow {
  int32_t code;
  // A printf format whose only conversions are %s, filled from a record's inserts.
  const char* text;
};

// Codes are written as their 32-bit patterns (0xBAAD001A); this is the one place they become int32.
constexpr int32_t StatusCode(uint32_t bits) { return static_cast<int32_t>(bits); }

constexpr StatusRow Row(uint32_t bits, const char* text) { return {StatusCode(bits), text}; }

}  // namespace detail

// Small text helpers of the option parser and the connection manager.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Removes every occurrence of the character, in place.
void RemoveChar(std::string& text, char character);

// Lower-cases byte by byte, in place.
void ToLower(std::string& text);

std::string IntToString(int32_t value);

namespace detail {

// The leading decimal digits of the text (0 when there are none); false when they do not fit an int32.
[[nodiscard]] bool ReadLeadingNumber(std::string_view text, int32_t* value);

}  // namespace detail

/*
 * Edits strings in place and converts between int32 values and decimal text, sharing no state.
 */
#include "libquor/session/text_utils.h"

#include <algorithm>
#include <cctype>
#include <charconv>

void RemoveChar(std::string& text, char character) {
    std::erase(text, character);
}

void ToLower(std::string& text) {
    // Going through unsigned char keeps bytes above 127 from reaching std::tolower as negative
    // values, which it does not accept.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
}

std::string IntToString(int32_t value) {
    return std::to_string(value);
}

namespace detail {

bool ReadLeadingNumber(std::string_view text, int32_t* value) {
    // A text of digits only gives npos, which the minimum cuts to its length; "12ab" gives 2.
    const size_t digits = std::min(text.find_first_not_of("0123456789"), text.size());
    if (digits == 0) {
        *value = 0;
        return true;
    }
    const auto [end, error] = std::from_chars(text.data(), text.data() + digits, *value);
    return error == std::errc() && end == text.data() + digits;
}

}  // namespace detail

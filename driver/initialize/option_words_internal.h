// The words of option strings and DriverSetup texts: names compared lower-cased, truth values in words.
#pragma once

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <optional>
#include <string>
#include <string_view>

namespace detail {

inline std::string Lower(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

// "true", "VI_TRUE" or "1" is true and "false", "VI_FALSE" or "0" false, in any case; anything else is no word.
inline std::optional<bool> ParseTruthWord(const std::string& word) {
    for (const char* yes : {"true", "VI_TRUE", "1"}) {
        if (strcasecmp(word.c_str(), yes) == 0) return true;
    }
    for (const char* no : {"false", "VI_FALSE", "0"}) {
        if (strcasecmp(word.c_str(), no) == 0) return false;
    }
    return std::nullopt;
}

}  // namespace detail

// The module's version block: the texts its version resource carries, looked up by key.
#pragma once

#include <string_view>

struct VersionString {
    std::string_view key;
    std::string_view value;
};

inline constexpr VersionString kVersionStrings[] = {
    {"CompanyName", "Trelvik Instruments Corporation"},
};

// GUID: the 16-byte identifier of interfaces and classes. Constants are built at compile time from their
// text ("00000000-0000-0000-C000-000000000046"), so a malformed literal fails to compile.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

struct GUID {
    uint32_t Data1;
    uint16_t Data2;
    uint16_t Data3;
    uint8_t Data4[8];

    friend constexpr bool operator==(const GUID& a, const GUID& b) {
        if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3) return false;
        for (int i = 0; i < 8; ++i) {
            if (a.Data4[i] != b.Data4[i]) return false;
        }
        return true;
    }
};
static_assert(sizeof(GUID) == 16);

// The 16 bytes compared as they lie, for the lookups that every call makes: operator== goes field by field and
// byte by byte, and a miss is told here by the first word.
inline bool SameGuid(const GUID& a, const GUID& b) {
    return std::memcmp(&a, &b, sizeof(GUID)) == 0;
}

using IID = GUID;
using CLSID = GUID;
using REFIID = const IID&;
using REFCLSID = const CLSID&;
using REFGUID = const GUID&;

inline constexpr GUID GUID_NULL{};

namespace detail {

inline constexpr std::size_t kGuidTextLength = 36;
inline constexpr std::array<std::size_t, 4> kGuidDashes{8, 13, 18, 23};

// Throwing here inside a consteval call is what rejects a bad literal at compile time.
consteval uint8_t HexDigit(char c) {
    if (c >= '0' && c <= '9') return static_cast<uint8_t>(c - '0');
    if (c >= 'a' && c <= 'f') return static_cast<uint8_t>(c - 'a' + 10);
    if (c >= 'A' && c <= 'F') return static_cast<uint8_t>(c - 'A' + 10);
    throw "GUID text holds a character that is not a hex digit";
}

// Reads `digits` hex digits of the GUID text starting at `pos`, skipping the dashes.
consteval uint32_t HexField(std::string_view text, std::size_t pos, std::size_t digits) {
    uint32_t value = 0;
    for (std::size_t i = 0; i < digits; ++i) value = value << 4 | HexDigit(text[pos + i]);
    return value;
}

}  // namespace detail

// "xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx", without braces.
consteval GUID MakeGuid(std::string_view text) {
    if (text.size() != detail::kGuidTextLength) throw "GUID text must have 36 characters";
    for (std::size_t dash : detail::kGuidDashes) {
        if (text[dash] != '-') throw "GUID text has a dash out of place";
    }
    GUID guid{};
    guid.Data1 = detail::HexField(text, 0, 8);
    guid.Data2 = static_cast<uint16_t>(detail::HexField(text, 9, 4));
    guid.Data3 = static_cast<uint16_t>(detail::HexField(text, 14, 4));
    guid.Data4[0] = static_cast<uint8_t>(detail::HexField(text, 19, 2));
    guid.Data4[1] = static_cast<uint8_t>(detail::HexField(text, 21, 2));
    for (int i = 0; i < 6; ++i) guid.Data4[2 + i] = static_cast<uint8_t>(detail::HexField(text, 24 + 2 * i, 2));
    return guid;
}

inline bool IsEqualGUID(REFIID a, REFIID b) {
    return a == b;
}

// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}": upper case in braces, the form registry keys use.
std::string GuidToString(const GUID& guid);

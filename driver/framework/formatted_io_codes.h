// The codes by which the node's I/O helpers tell the I/O object an array's element type and a data width.
#pragma once

#include <array>
#include <optional>

#include "platform/com/types.h"
#include "platform/com/variant.h"

struct ArrayElementCode {
    VARTYPE type;
    LONG code;
};

// Text arrays are known to the array reads only.
inline constexpr std::array<ArrayElementCode, 6> kArrayElementCodes{{
    {VT_UI1, 0},
    {VT_I2, 1},
    {VT_I4, 2},
    {VT_R4, 4},
    {VT_R8, 5},
    {VT_BSTR, 6},
}};

struct WidthCode {
    LONG width;  // bits
    LONG code;
};

inline constexpr std::array<WidthCode, 3> kWidthCodes{{{16, 0}, {32, 1}, {48, 2}}};

namespace detail {
template <typename Row, std::size_t N, typename Key>
constexpr bool KeysUnique(const std::array<Row, N>& rows, Key Row::*key) {
    for (std::size_t i = 0; i < N; ++i) {
        for (std::size_t j = i + 1; j < N; ++j) {
            if (rows[i].*key == rows[j].*key) return false;
        }
    }
    return true;
}
}  // namespace detail

static_assert(detail::KeysUnique(kArrayElementCodes, &ArrayElementCode::type));
static_assert(detail::KeysUnique(kWidthCodes, &WidthCode::width));

// The code of an element type; none for a type the I/O object does not take (or text where it may not).
constexpr std::optional<LONG> ArrayElementCodeOf(VARTYPE type, bool textAllowed) {
    if (type == VT_BSTR && !textAllowed) return std::nullopt;
    for (const ArrayElementCode& row : kArrayElementCodes) {
        if (row.type == type) return row.code;
    }
    return std::nullopt;
}

constexpr std::optional<LONG> WidthCodeOf(LONG width) {
    for (const WidthCode& row : kWidthCodes) {
        if (row.width == width) return row.code;
    }
    return std::nullopt;
}

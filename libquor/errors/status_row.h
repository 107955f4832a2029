// One row of a status code table: a code and its message text.
#pragma once

#include <cstdint>

#include "libquor/stack/stack_status.h"

namespace detail {

struct StatusRow {
    int32_t code;
    // A printf format whose only conversions are %s, filled from a record's inserts.
    const char* text;
};

// Codes are written as their 32-bit patterns (0xBAAD001A); this is the one place they become int32.
constexpr int32_t StatusCode(uint32_t bits) {
    return static_cast<int32_t>(bits);
}

constexpr StatusRow Row(uint32_t bits, const char* text) {
    return {StatusCode(bits), text};
}

// A code of the RPC client, with the client's own text; a code the client does not know does not compile.
consteval StatusRow StackRow(uint32_t bits) {
    const char* text = stack_status_text(StatusCode(bits));
    if (text == nullptr) throw "not a status code of the RPC client";
    return {StatusCode(bits), text};
}

}  // namespace detail

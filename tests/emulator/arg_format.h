// The module side of the argument-format language: format texts ("%4 %a1") parsed into field shapes, and
// argument payloads encoded from and decoded into values.
//
// Wire layout of one field, all big-endian:
//   %D, %DE   one element of D bytes (D = 1, 2, 4, 8); %84 sends an 8-byte element as its low 32-bit half
//             and then its high half
//   %aD, %aDE a 4-byte element count, then that many elements as above
// Only the space separates tokens, and tokens may also follow each other directly ("%4%4" is two fields).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "emulator/value.h"

namespace emulator {

// Only this many leading characters of a format text are read.
inline constexpr size_t kMaxFormatLength = 1024;

// The shapes of a format's fields, or nothing for a text outside the grammar or an element size the wire
// cannot carry. A text that ends right after "%" ends the walk; one that ends right after "%a" ends it
// after the count, which then stands as a 4-byte field of its own.
std::optional<std::vector<Shape>> parse_format(std::string_view format);

std::vector<uint8_t> encode_values(std::span<const Value> values);

struct Decoded {
    std::vector<Value> values;  // the fields that the payload held completely, in order
    bool exact = false;         // every field was complete and no byte was left over
};

Decoded decode_values(std::span<const Shape> shapes, std::span<const uint8_t> payload);

// True when the values have exactly the given shapes, in order.
bool conforms(std::span<const Shape> shapes, std::span<const Value> values);

}  // namespace emulator

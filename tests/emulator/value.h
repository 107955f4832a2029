// One field of an argument payload as the module sees it: a scalar or a counted array of elements of one
// size. A value carries its own shape, so a reply encodes without a format and a decoded request field
// re-encodes to the same bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace emulator {

// Layout of one format token: %D (scalar), %aD (array), with E = 4 on an 8-byte element meaning the two
// 32-bit halves travel low half first.
struct Shape {
    bool array = false;
    uint8_t size = 4;     // element size in bytes: 1, 2, 4 or 8
    bool halves = false;  // only for size 8

    bool operator==(const Shape&) const = default;
};

class Value {
public:
    // Elements hold the value bits in their low `shape.size` bytes.
    Value(Shape shape, std::vector<uint64_t> elements);

    static Value byte(uint8_t value);
    // One byte, 0xFF for true and 0 for false.
    static Value boolean(bool value);
    static Value int16(int16_t value);
    static Value int32(int32_t value);
    static Value int64(int64_t value);
    // IEEE 754 bits as one 64-bit element.
    static Value real(double value);
    // A byte array with the terminating zero counted, as texts travel.
    static Value text(std::string_view text);
    static Value bytes(std::span<const uint8_t> bytes);
    static Value int32s(std::span<const int32_t> values);
    static Value reals(std::span<const double> values);

    const Shape& shape() const { return shape_; }
    const std::vector<uint64_t>& elements() const { return elements_; }

    // Scalar readers take the first element.
    int32_t as_int32() const;
    int64_t as_int64() const;
    double as_real() const;
    // Any nonzero byte is true.
    bool as_bool() const;
    // Array bytes up to the first zero.
    std::string as_text() const;

    bool operator==(const Value&) const = default;

private:
    Shape shape_;
    std::vector<uint64_t> elements_;
};

std::ostream& operator<<(std::ostream& out, const Value& value);

}  // namespace emulator

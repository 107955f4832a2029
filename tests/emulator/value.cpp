/*
 * Packs typed values into 64-bit elements beside a shape, and unpacks them again. The factories
 * choose the shape and keep sign bits from spilling above the element size; the scalar readers do
 * not check the shape, so the caller must pick the one that matches. Equality compares shape and
 * whole elements, so spilled bits would make equal values differ.
 */
#include "emulator/value.h"

#include <bit>

namespace emulator {

namespace {

constexpr Shape kByte{false, 1, false};
constexpr Shape kInt16{false, 2, false};
constexpr Shape kInt32{false, 4, false};
constexpr Shape kInt64{false, 8, false};
constexpr Shape kByteArray{true, 1, false};
constexpr Shape kInt32Array{true, 4, false};
constexpr Shape kInt64Array{true, 8, false};
constexpr uint8_t kTrueByte = 0xFF;

// Lets the scalar readers accept an empty array, which reads as 0, 0.0 or false.
uint64_t first(const std::vector<uint64_t>& elements) {
    return elements.empty() ? 0 : elements.front();
}

}  // namespace

Value::Value(Shape shape, std::vector<uint64_t> elements) : shape_(shape), elements_(std::move(elements)) {}

Value Value::byte(uint8_t value) {
    return Value(kByte, {value});
}

Value Value::boolean(bool value) {
    return byte(value ? kTrueByte : 0);
}

Value Value::int16(int16_t value) {
    // The cast to the unsigned type of the same width prevents sign extension: -1 is held as
    // 0xFFFF, not as sixty-four one bits.
    return Value(kInt16, {static_cast<uint16_t>(value)});
}

Value Value::int32(int32_t value) {
    return Value(kInt32, {static_cast<uint32_t>(value)});
}

Value Value::int64(int64_t value) {
    return Value(kInt64, {static_cast<uint64_t>(value)});
}

Value Value::real(double value) {
    // A double has the same shape as a 64-bit integer, so real(1.0) equals
    // int64(0x3FF0000000000000).
    return Value(kInt64, {std::bit_cast<uint64_t>(value)});
}

Value Value::text(std::string_view text) {
    std::vector<uint64_t> elements(text.begin(), text.end());
    for (uint64_t& element : elements) {
        element &= 0xFF;  // char may be signed
    }
    // "hi" becomes 0x68 0x69 0x0, and an empty text still has one element.
    elements.push_back(0);
    return Value(kByteArray, std::move(elements));
}

Value Value::bytes(std::span<const uint8_t> bytes) {
    return Value(kByteArray, std::vector<uint64_t>(bytes.begin(), bytes.end()));
}

Value Value::int32s(std::span<const int32_t> values) {
    std::vector<uint64_t> elements;
    for (int32_t value : values) {
        elements.push_back(static_cast<uint32_t>(value));
    }
    return Value(kInt32Array, std::move(elements));
}

Value Value::reals(std::span<const double> values) {
    std::vector<uint64_t> elements;
    for (double value : values) {
        elements.push_back(std::bit_cast<uint64_t>(value));
    }
    return Value(kInt64Array, std::move(elements));
}

int32_t Value::as_int32() const {
    return static_cast<int32_t>(static_cast<uint32_t>(first(elements_)));
}

int64_t Value::as_int64() const {
    return static_cast<int64_t>(first(elements_));
}

double Value::as_real() const {
    return std::bit_cast<double>(first(elements_));
}

bool Value::as_bool() const {
    return first(elements_) != 0;
}

std::string Value::as_text() const {
    std::string text;
    // Without a zero element the text runs to the end of the array.
    for (uint64_t element : elements_) {
        if (element == 0) {
            break;
        }
        text.push_back(static_cast<char>(element));
    }
    return text;
}

std::ostream& operator<<(std::ostream& out, const Value& value) {
    const Shape& shape = value.shape();
    // A uint8_t would be streamed as a character, hence int{}. The text "a" prints as %a1{0x61
    // 0x0}.
    out << '%' << (shape.array ? "a" : "") << int{shape.size} << (shape.halves ? "4" : "") << '{';
    const char* separator = "";
    for (uint64_t element : value.elements()) {
        out << separator << "0x" << std::hex << element << std::dec;
        separator = " ";
    }
    return out << '}';
}

}  // namespace emulator

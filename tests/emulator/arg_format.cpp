/*
 * Turns format texts into shapes and moves values to and from their wire bytes. parse_format walks
 * the text and leaves the size digits to parse_element; encode_values and decode_values go through
 * append_element and read_element, which have to mirror each other for a value to survive the
 * round trip. Malformed input is answered with an empty optional or an incomplete Decoded.
 */
#include "emulator/arg_format.h"

#include "emulator/big_endian.h"

namespace emulator {

namespace {

using detail::append_be;
using detail::read_be;

constexpr size_t kCountSize = 4;
constexpr size_t kHalfSize = 4;
constexpr uint64_t kHalfMask = 0xFFFFFFFF;
constexpr uint8_t kHalvesDigit = 4;
constexpr uint8_t kHalvesSize = 8;
constexpr Shape kCountShape{false, kCountSize, false};

bool is_digit_1_to_9(char c) {
    return c >= '1' && c <= '9';
}

bool is_encodable_size(uint8_t size) {
    return size == 1 || size == 2 || size == 4 || size == 8;
}

// Reads D and an optional E at `text[pos]`; nothing when no D stands there or D cannot be encoded.
std::optional<Shape> parse_element(std::string_view text, size_t& pos, bool array) {
    if (pos >= text.size() || !is_digit_1_to_9(text[pos])) {
        return std::nullopt;
    }
    Shape shape{array, static_cast<uint8_t>(text[pos++] - '0'), false};
    if (pos < text.size() && is_digit_1_to_9(text[pos])) {
        // A second digit is consumed whatever it is, but has an effect only as a 4 after an 8:
        // "%84" gives halves, "%88" a plain 8-byte element and "%44" a plain 4-byte one.
        shape.halves = shape.size == kHalvesSize && text[pos] - '0' == kHalvesDigit;
        ++pos;
    }
    if (!is_encodable_size(shape.size)) {
        return std::nullopt;
    }
    return shape;
}

void append_element(std::vector<uint8_t>& out, uint64_t element, const Shape& shape) {
    if (shape.halves) {
        // For example, 0x3FF0000000000000 goes out as 00 00 00 00 3F F0 00 00.
        append_be(out, element & kHalfMask, kHalfSize);
        append_be(out, element >> 32, kHalfSize);
    } else {
        append_be(out, element, shape.size);
    }
}

uint64_t read_element(const uint8_t* in, const Shape& shape) {
    if (shape.halves) {
        return read_be(in, kHalfSize) | (read_be(in + kHalfSize, kHalfSize) << 32);
    }
    return read_be(in, shape.size);
}

}  // namespace

std::optional<std::vector<Shape>> parse_format(std::string_view format) {
    // The cut may fall inside a token; the rest is then parsed as if the text ended there.
    const std::string_view text = format.substr(0, kMaxFormatLength);
    std::vector<Shape> shapes;
    size_t pos = 0;
    while (pos < text.size()) {
        const char c = text[pos++];
        if (c == ' ') {
            continue;
        }
        if (c != '%') {
            return std::nullopt;
        }
        if (pos == text.size()) {
            break;
        }
        const bool array = text[pos] == 'a';
        // The increment runs only for an array and steps over the 'a', so parse_element starts at
        // the digit in both cases.
        if (array && ++pos == text.size()) {
            shapes.push_back(kCountShape);
            break;
        }
        std::optional<Shape> shape = parse_element(text, pos, array);
        if (!shape) {
            return std::nullopt;
        }
        shapes.push_back(*shape);
    }
    return shapes;
}

std::vector<uint8_t> encode_values(std::span<const Value> values) {
    std::vector<uint8_t> out;
    for (const Value& value : values) {
        if (value.shape().array) {
            append_be(out, value.elements().size(), kCountSize);
        }
        for (uint64_t element : value.elements()) {
            append_element(out, element, value.shape());
        }
    }
    return out;
}

Decoded decode_values(std::span<const Shape> shapes, std::span<const uint8_t> payload) {
    Decoded decoded;
    size_t pos = 0;
    const auto left = [&] { return payload.size() - pos; };
    for (const Shape& shape : shapes) {
        size_t count = 1;
        if (shape.array) {
            if (left() < kCountSize) {
                return decoded;
            }
            // The count is signed: FF FF FF FF reads as -1 and ends the decoding.
            const auto received = static_cast<int32_t>(read_be(&payload[pos], kCountSize));
            pos += kCountSize;
            if (received < 0) {
                return decoded;
            }
            count = static_cast<size_t>(received);
        }
        // Dividing avoids the overflow that count * size could bring, and the check comes before
        // reserve, so a huge count in a short payload allocates nothing. With 6 bytes left and
        // size 4, 6 / 4 = 1 is enough for one element but not for two. The size must not be zero.
        if (left() / shape.size < count) {
            return decoded;
        }
        std::vector<uint64_t> elements;
        elements.reserve(count);
        for (size_t i = 0; i < count; ++i, pos += shape.size) {
            elements.push_back(read_element(&payload[pos], shape));
        }
        decoded.values.emplace_back(shape, std::move(elements));
    }
    // Reached only when no field was cut short; the earlier returns leave exact at false.
    decoded.exact = left() == 0;
    return decoded;
}

bool conforms(std::span<const Shape> shapes, std::span<const Value> values) {
    if (shapes.size() != values.size()) {
        return false;
    }
    for (size_t i = 0; i < shapes.size(); ++i) {
        // A scalar shape does not limit how many elements a value holds, so the count is checked
        // separately.
        if (values[i].shape() != shapes[i] || (!shapes[i].array && values[i].elements().size() != 1)) {
            return false;
        }
    }
    return true;
}

}  // namespace emulator

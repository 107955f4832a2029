// The one pair of big-endian helpers every wire field of the emulator goes through.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace emulator::detail {

// Appends the low `size` bytes of `value`, most significant first.
inline void append_be(std::vector<uint8_t>& out, uint64_t value, size_t size) {
    for (size_t i = size; i-- > 0;) {
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
    }
}

// Reads `size` bytes, most significant first.
inline uint64_t read_be(const uint8_t* in, size_t size) {
    uint64_t value = 0;
    for (size_t i = 0; i < size; ++i) {
        value = (value << 8) | in[i];
    }
    return value;
}

}  // namespace emulator::detail

// The one pair of helpers through which every big-endian wire field passes.
#pragma once

#include <concepts>
#include <cstdint>

template <std::unsigned_integral T>
void store_big_endian(uint8_t* bytes, T value) {
    for (int i = static_cast<int>(sizeof(T)) - 1; i >= 0; --i) {
        bytes[i] = static_cast<uint8_t>(value & 0xFF);
        value = static_cast<T>(value >> 8);
    }
}

template <std::unsigned_integral T>
[[nodiscard]] T load_big_endian(const uint8_t* bytes) {
    T value = 0;
    for (size_t i = 0; i < sizeof(T); ++i) value = static_cast<T>(value << 8 | bytes[i]);
    return value;
}

// Draws a fuzz target's values from its input, front to back; past the input's end every byte reads 0, so any
// input, however short, makes a whole run.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace fuzz {

class InputDraw {
public:
    explicit InputDraw(std::string_view input) : input_(input) {}

    bool Empty() const { return input_.empty(); }

    uint8_t Byte() {
        if (input_.empty()) return 0;
        const auto byte = static_cast<uint8_t>(input_.front());
        input_.remove_prefix(1);
        return byte;
    }

    template <typename T>
    T Raw() {
        std::array<char, sizeof(T)> bytes{};
        const std::string_view taken = Take(sizeof(T));
        std::copy(taken.begin(), taken.end(), bytes.begin());
        T value;
        std::memcpy(&value, bytes.data(), sizeof(T));
        return value;
    }

    // A value from the table, or (for a byte past it) the next raw value.
    template <typename T, size_t N>
    T From(const std::array<T, N>& table) {
        const uint8_t pick = Byte();
        return pick < N ? table[pick] : Raw<T>();
    }
    // A value from the table only.
    template <typename T, size_t N>
    T Only(const std::array<T, N>& table) {
        return table[Byte() % N];
    }

protected:
    // The next `count` bytes of the input, or what is left of it.
    std::string_view Take(size_t count) {
        const std::string_view taken = input_.substr(0, std::min(count, input_.size()));
        input_.remove_prefix(taken.size());
        return taken;
    }
    size_t Left() const { return input_.size(); }

private:
    std::string_view input_;
};

}  // namespace fuzz

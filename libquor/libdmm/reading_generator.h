// The pseudo-random source of simulated readings: 15-bit values 0..kMax from the linear congruential
// recurrence of the C standard's sample generator, starting from seed 1 as an unseeded generator does. It is
// written here because the C library's own generator has another range on this platform.
#pragma once

#include <cstdint>

class ReadingGenerator {
public:
    static constexpr int32_t kMax = 32767;

    int32_t Next() {
        state_ = state_ * kMultiplier + kIncrement;
        return static_cast<int32_t>((state_ / kDiscardedBits) % (kMax + 1));
    }

private:
    static constexpr uint32_t kMultiplier = 1103515245U;
    static constexpr uint32_t kIncrement = 12345U;
    static constexpr uint32_t kDiscardedBits = 65536U;

    uint32_t state_ = 1;
};

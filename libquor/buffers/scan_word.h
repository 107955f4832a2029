// Scan-list entry words: the 32-bit words a module's scan list is uploaded in.
//
//   bits 31..28  sequence value (4-bit rolling sequence, see NextScanSequence)
//        27..24  0
//        23..16  value byte V
//        15..8   count byte N
//        7       0
//        6       single-entry flag
//        5       last-entry flag
//        4       flag A
//        3..2    flag C, in both bits
//        1..0    flag B, in both bits
#pragma once

#include <cstdint>

namespace utils {

struct ScanWordFlags {
    bool single = false;
    bool last = false;
    bool a = false;
    bool b = false;
    bool c = false;
};

// Sequence value of the first entry word of a list.
inline constexpr int32_t kScanSequenceStart = 15;
// V and N are one byte each on the wire.
inline constexpr int32_t kScanByteMax = 0xFF;

// The sequence steps after every entry word: from 15 it runs 15, 14, 12, 8, 1, 2, 4, 9, 3, 6, 13, 10, 5, 11, 7
// and repeats.
[[nodiscard]] constexpr int32_t NextScanSequence(int32_t sequence) {
    return ((sequence << 1) & 0xF) | (((sequence >> 2) ^ (sequence >> 3)) & 1);
}

// Encodes one entry word with the current sequence value and steps the sequence. V is `second` when the
// count is non-zero, else `first`. A V or N outside 0..255 is refused with 0xBAAD0023: the word is not
// written and the sequence does not step.
[[nodiscard]] int32_t EncodeScanWord(int32_t* sequence, int32_t first, int32_t second, int32_t count,
                                     const ScanWordFlags& flags, uint32_t* word);

}  // namespace utils

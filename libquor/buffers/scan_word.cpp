/*
 * Packs one scan entry into a 32-bit word: the sequence number in bits 28 to 31, the value in 16
 * to 23, the count in 8 to 15 and the flags in the low seven. The sequence moves on only once a
 * word is built, so a refused entry uses up no number.
 */
#include "libquor/buffers/scan_word.h"

#include "libquor/stack/stack_status.h"

namespace utils {

namespace {

constexpr int kSequenceShift = 28;
constexpr int kValueShift = 16;
constexpr int kCountShift = 8;
constexpr uint32_t kSingleBit = 1u << 6;
constexpr uint32_t kLastBit = 1u << 5;
constexpr uint32_t kFlagABit = 1u << 4;
constexpr uint32_t kFlagCBits = 0x3u << 2;
constexpr uint32_t kFlagBBits = 0x3u;
constexpr uint32_t kSequenceMask = 0xF;

constexpr bool FitsByte(int32_t value) {
    return value >= 0 && value <= kScanByteMax;
}

}  // namespace

int32_t EncodeScanWord(int32_t* sequence, int32_t first, int32_t second, int32_t count, const ScanWordFlags& flags,
                       uint32_t* word) {
    const int32_t value = count != 0 ? second : first;
    // Tested before the shifts: a value of 256 would land in bit 24, outside its field.
    if (!FitsByte(value) || !FitsByte(count)) return kStackBadDataSize;
    *word = (static_cast<uint32_t>(*sequence) & kSequenceMask) << kSequenceShift |
            static_cast<uint32_t>(value) << kValueShift | static_cast<uint32_t>(count) << kCountShift |
            (flags.single ? kSingleBit : 0) | (flags.last ? kLastBit : 0) | (flags.a ? kFlagABit : 0) |
            (flags.c ? kFlagCBits : 0) | (flags.b ? kFlagBBits : 0);
    *sequence = NextScanSequence(*sequence);
    return 0;
}

}  // namespace utils

/*
 * Converts frame headers and operation headers between structs and big-endian wire bytes. The
 * converters judge nothing: marker, length bit 15 and check word pass through as they are, for the
 * caller to check. Encoding relies on append order and decoding on the offsets, so a layout change
 * must touch both.
 */
#include "emulator/frame.h"

#include "emulator/big_endian.h"
#include "libquor/stack/stack.h"

namespace emulator::detail {

namespace {

constexpr size_t kMarkerOffset = 0;
constexpr size_t kChannelOffset = 1;
constexpr size_t kLengthOffset = 2;
// From here on, offsets count from the start of the operation header, not of the frame.
constexpr size_t kCheckWordOffset = 0;
constexpr size_t kFlagsOffset = 2;
constexpr size_t kOpcodeOffset = 4;
constexpr size_t kWordSize = 2;
constexpr size_t kOpcodeSize = 4;

}  // namespace

uint16_t check_word(uint32_t frame_counter) {
    // The cast keeps the low 16 bits, so counters 65536 apart give the same word.
    return static_cast<uint16_t>(frame_counter ^ kRpcCheckConstant);
}

void append_frame_header(std::vector<uint8_t>& out, const FrameHeader& header) {
    out.push_back(header.marker);
    out.push_back(header.channel);
    append_be(out, header.length, kWordSize);
}

FrameHeader read_frame_header(std::span<const uint8_t, kFrameHeaderSize> bytes) {
    return {bytes[kMarkerOffset], bytes[kChannelOffset],
            static_cast<uint16_t>(read_be(&bytes[kLengthOffset], kWordSize))};
}

std::vector<uint8_t> encode_op_header(const OpHeader& header) {
    std::vector<uint8_t> out;
    append_be(out, header.check_word, kWordSize);
    append_be(out, header.flags, kWordSize);
    append_be(out, header.opcode, kOpcodeSize);
    return out;
}

OpHeader decode_op_header(std::span<const uint8_t, kOpHeaderSize> bytes) {
    return {static_cast<uint16_t>(read_be(&bytes[kCheckWordOffset], kWordSize)),
            static_cast<uint16_t>(read_be(&bytes[kFlagsOffset], kWordSize)),
            static_cast<uint32_t>(read_be(&bytes[kOpcodeOffset], kOpcodeSize))};
}

}  // namespace emulator::detail

// Frames and operation headers as they cross the wire.
//
// Frame: marker 0xB6 (1 byte), channel id (1 byte), payload length (2 bytes, 0-32767, bit 15 always clear),
// then exactly that many payload bytes.
// Operation header, the 8-byte payload of the first frame of every request and reply:
//   check word (2), flags (2; bit 0 = an argument frame follows), opcode (4; a reply carries the bitwise
//   NOT of its request's).
// Each side stamps a header frame with the number of frames it has sent on the connection before it, XOR
// the shared check constant, and expects on a received header the number of frames it received before.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace emulator::detail {

inline constexpr uint8_t kFrameMarker = 0xB6;
inline constexpr size_t kFrameHeaderSize = 4;
inline constexpr uint16_t kMaxPayload = 0x7FFF;
inline constexpr uint16_t kLengthBit15 = 0x8000;
inline constexpr size_t kOpHeaderSize = 8;
inline constexpr uint16_t kFlagArguments = 0x0001;

struct FrameHeader {
    uint8_t marker = kFrameMarker;
    uint8_t channel = 0;
    uint16_t length = 0;  // as carried, bit 15 included
};

struct OpHeader {
    uint16_t check_word = 0;
    uint16_t flags = 0;
    uint32_t opcode = 0;
};

// The check word for a header frame stamped with (or expected at) the given frame counter.
uint16_t check_word(uint32_t frame_counter);

void append_frame_header(std::vector<uint8_t>& out, const FrameHeader& header);
FrameHeader read_frame_header(std::span<const uint8_t, kFrameHeaderSize> bytes);

std::vector<uint8_t> encode_op_header(const OpHeader& header);
OpHeader decode_op_header(std::span<const uint8_t, kOpHeaderSize> bytes);

}  // namespace emulator::detail

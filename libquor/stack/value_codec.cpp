// Values in and out of a connection's buffers, big-endian on the wire.
#include <algorithm>
#include <cstring>

#include "libquor/stack/big_endian.h"
#include "libquor/stack/stack_internal.h"

using namespace stack_detail;

namespace {

// With this second digit an 8-byte value travels as its two 32-bit halves in memory order.
constexpr int32_t kHalvesDigit = 4;

template <typename T>
void encode_as(const uint8_t* source, uint8_t* wire) {
    T value;
    std::memcpy(&value, source, sizeof value);
    store_big_endian(wire, value);
}

template <typename T>
void decode_as(const uint8_t* wire, uint8_t* destination) {
    const T value = load_big_endian<T>(wire);
    std::memcpy(destination, &value, sizeof value);
}

// One element of 2, 4 or 8 bytes; false for any other size.
bool encode_element(const uint8_t* source, uint8_t* wire, int32_t size, int32_t second) {
    switch (size) {
        case 2:
            encode_as<uint16_t>(source, wire);
            return true;
        case 4:
            encode_as<uint32_t>(source, wire);
            return true;
        case 8:
            if (second == kHalvesDigit) {
                encode_as<uint32_t>(source, wire);
                encode_as<uint32_t>(source + 4, wire + 4);
            } else {
                encode_as<uint64_t>(source, wire);
            }
            return true;
        default:
            return false;
    }
}

bool decode_element(const uint8_t* wire, uint8_t* destination, int32_t size, int32_t second) {
    switch (size) {
        case 2:
            decode_as<uint16_t>(wire, destination);
            return true;
        case 4:
            decode_as<uint32_t>(wire, destination);
            return true;
        case 8:
            if (second == kHalvesDigit) {
                decode_as<uint32_t>(wire, destination);
                decode_as<uint32_t>(wire + 4, destination + 4);
            } else {
                decode_as<uint64_t>(wire, destination);
            }
            return true;
        default:
            return false;
    }
}

}  // namespace

int32_t marshal_values(StackContext* context, StackSocket* s, const void* source, int32_t count, int32_t size,
                       int32_t second) {
    if (source == nullptr) return kStackBadBuffer;
    if (context == nullptr) return kStackBadHandle;
    if (s == nullptr) return kStackBadIndex;
    const auto* from = static_cast<const uint8_t*>(source);
    int64_t remaining = static_cast<int64_t>(count) * size;
    int32_t written = 0;
    while (remaining > 0) {
        if (s->send_used + size > s->send_capacity) {
            const int32_t status = flush_sockets(context);
            if (status != 0) return status;
            if (s->send_used + size > s->send_capacity) return kStackInternal;
        }
        uint8_t* to = s->send_buffer + s->send_used;
        int32_t step = size;
        if (size == 1) {
            step = static_cast<int32_t>(std::min<int64_t>(remaining, s->send_capacity - s->send_used));
            std::memcpy(to, from, static_cast<size_t>(step));
        } else if (!encode_element(from, to, size, second)) {
            return kStackBadDataSize;
        }
        s->send_used += step;
        from += step;
        remaining -= step;
        written += step;
    }
    return written;
}

int32_t unmarshal_values(StackContext* context, StackSocket* s, void* destination, int32_t count, int32_t size,
                         int32_t second) {
    if (context == nullptr) return kStackBadHandle;
    if (s == nullptr) return kStackBadIndex;
    const int64_t bytes = size > 0 ? static_cast<int64_t>(count) * size : count;
    int64_t amount = std::min<int64_t>(bytes, s->pending_payload);
    if (size < 0 && amount > 0) return kStackBadDataSize;
    if (amount > 0 && destination == nullptr) return kStackBadBuffer;
    // Values are refused in payload order, and nothing past the payload is touched: a first value cut off by the
    // payload's end cannot be decoded, a whole one of a size without an encoding is unsupported, and so is a
    // later value cut off.
    if (size > 1 && amount > 0) {
        if (amount < size) return kStackDecodeFailed;
        if (!is_codable_size(size)) return kStackBadDataSize;
        if (amount % size != 0) return kStackDecodeFailed;
    }
    auto* to = static_cast<uint8_t*>(destination);
    int32_t taken = 0;
    while (amount > 0) {
        if (is_codable_size(size) && s->buffered == 0 && amount >= s->receive_capacity) {
            // A run of elements larger than the ring goes straight to the destination and is put in host order
            // there: one receive where the ring would take several, and no copy through it. What follows of the
            // payload comes into the ring with the run's last bytes.
            const auto run = static_cast<int32_t>(amount);
            const int32_t status = receive_payload_into(context, s, to, run);
            if (status != 0) return status;
            for (int32_t at = 0; size > 1 && at < run; at += size) decode_element(to + at, to + at, size, second);
            taken += run;
            break;
        }
        const int32_t status = fill_payload(context, s, std::max(size, 1));
        if (status != 0) return status;
        if (s->buffered < std::max(size, 1)) return fall_out_of_step(context, s, kStackTimeout);
        const uint8_t* wire = s->receive_ring + s->read_position;
        // Every whole element already buffered is decoded before the ring moves on: arrays arrive in runs.
        const auto step = static_cast<int32_t>(std::min<int64_t>({s->buffered, s->pending_payload, amount}));
        if (size <= 1) {
            std::memcpy(to, wire, static_cast<size_t>(step));
        } else {
            for (int32_t at = 0; at + size <= step; at += size) {
                if (!decode_element(wire + at, to + at, size, second)) return kStackBadDataSize;
            }
        }
        const int32_t decoded = size <= 1 ? step : step - step % size;
        consume_payload(s, decoded);
        to += decoded;
        amount -= decoded;
        taken += decoded;
    }
    end_payload_read(context, s);
    return taken;
}

int32_t marshal_on_channel(StackContext* context, int32_t channel, const void* source, int32_t count, int32_t size,
                           int32_t second) {
    const StackChannel* c = channel_at(context, channel);
    return marshal_values(context, c == nullptr ? nullptr : c->socket, source, count, size, second);
}

int32_t unmarshal_on_channel(StackContext* context, int32_t channel, void* destination, int32_t count, int32_t size,
                             int32_t second) {
    const StackChannel* c = channel_at(context, channel);
    return unmarshal_values(context, c == nullptr ? nullptr : c->socket, destination, count, size, second);
}

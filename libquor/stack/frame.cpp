// Frames: buffered writing of frame headers, and reading headers and payload bytes out of each connection's
// receive ring.
#include <algorithm>
#include <cstring>

#include "libquor/stack/big_endian.h"
#include "libquor/stack/stack_internal.h"

using namespace stack_detail;

namespace {

// Frames and unframes the byte streams of connections that several channels can share. Writing a
// header only queues it in the connection's send buffer; a flush stamps the queued requests and
// then sends. Reading starts in select_payload, which picks the connection, flushes if asked and
// reads a header unless a payload is still pending; the payload is then taken through fill_payload
// and consume_payload, and end_payload_read closes the pass. The ring's unread bytes lie in one
// stretch from read_position, buffered long, and pending_payload counts what the current frame
// still owes. Failures that lose the frame boundary mark the connection out of step, after which
// select_payload refuses it.
constexpr uint16_t kLengthFlagBit = 0x8000;
constexpr int32_t kLengthOffset = 2;

StackSocket* socket_of(const StackContext* context, int32_t index) {
    const StackChannel* channel = channel_at(context, index);
    return channel == nullptr ? nullptr : channel->socket;
}

// Moves the unconsumed bytes to the start of the ring.
void compact(StackSocket* s) {
    std::memmove(s->receive_ring, s->receive_ring + s->read_position, static_cast<size_t>(s->buffered));
    s->read_position = 0;
}

// Counts only the room behind the last buffered byte. With a capacity of 1000, read_position 900
// and 50 bytes buffered it is 50, though compact would raise it to 950.
int32_t ring_free_room(const StackSocket* s) {
    return s->receive_capacity - (s->read_position + s->buffered);
}

}  // namespace

void encode_frame_header(const FrameHeader& header, int32_t flag, uint8_t* bytes) {
    bytes[0] = kFrameMarker;
    bytes[1] = header.channel_id;
    // The flag shares the 16-bit length field: length 0x0123 goes out as 81 23 with the flag and
    // as 01 23 without. Both header readers here refuse a frame that has the bit set.
    const uint16_t length = flag != 0 ? static_cast<uint16_t>(header.length | kLengthFlagBit)
                                      : static_cast<uint16_t>(header.length & ~kLengthFlagBit);
    store_big_endian(bytes + kLengthOffset, length);
}

int32_t write_frame_header(StackContext* context, int32_t channel, int32_t length) {
    if (context == nullptr) return kStackBadHandle;
    const StackChannel* c = channel_at(context, channel);
    if (c == nullptr || c->socket == nullptr) return kStackBadIndex;
    // The unsigned comparison also refuses negative lengths: -1 becomes 4294967295.
    if (static_cast<uint32_t>(length) > static_cast<uint32_t>(kMaxFramePayload)) return kStackBadDataSize;
    StackSocket* s = c->socket;
    if (!can_frame(context, s)) return kStackOutOfStep;
    // Flushes even when the header would fill the buffer exactly. The flush does nothing while
    // pending_send is 0, so the room is checked again before anything is written.
    if (s->send_used + kFrameHeaderSize >= s->send_capacity) {
        const int32_t status = flush_stack_sends(context);
        if (status != 0) return status;
        if (s->send_capacity - s->send_used < kFrameHeaderSize) return kStackInternal;
    }
    encode_frame_header(FrameHeader{c->id, static_cast<uint16_t>(length)}, 0, s->send_buffer + s->send_used);
    s->send_used += kFrameHeaderSize;
    ++s->sent_frames;
    return 0;
}

int32_t flush_stack_sends(StackContext* context) {
    if (context == nullptr) return kStackBadHandle;
    if (context->pending_send == 0) return 0;
    return flush_sockets(context);
}

int32_t read_frame_header(StackContext* context, StackSocket* s, int32_t* channel) {
    // With a null context the budget is only a placeholder, since the callee returns before using
    // it; reply_budget would read through the context.
    StackTimeout own{};
    return read_frame_header_within(context, s, channel, context == nullptr ? &own : reply_budget(context, s, &own));
}

namespace stack_detail {

int32_t read_frame_header_within(StackContext* context, StackSocket* s, int32_t* channel, StackTimeout* budget) {
    if (context == nullptr) return kStackBadHandle;
    if (s == nullptr || channel == nullptr) return kStackBadIndex;
    if (s->pending_payload != 0) return kStackPartialMessage;
    // The header is decoded from one contiguous stretch, so it must fit between read_position and
    // the ring's end.
    if (s->receive_capacity - s->read_position < kFrameHeaderSize) compact(s);
    // Waits for data, then takes all that has arrived into the free room: a reply's frames come in one receive
    // and a reply already there costs no wait.
    while (s->buffered < kFrameHeaderSize) {
        const int32_t ready = socket_wait_readable(s, budget);
        if (ready < 0) return ready;
        if (ready == 0) break;
        const int32_t n =
            socket_receive_available(s, s->receive_ring + s->read_position + s->buffered, ring_free_room(s));
        if (n < 0) return receive_failed(context, s, n);
        s->buffered += n;
    }
    if (s->buffered < kFrameHeaderSize) {
        const int32_t status = s->error != 0 ? s->error : kStackTimeout;
        // Silence before a header is a late reply; silence inside one leaves the stream without a frame boundary.
        return s->buffered > 0 ? fall_out_of_step(context, s, status) : status;
    }

    // Stream position of the header's first byte, taken before buffered shrinks: 500 bytes
    // received with 120 unread put it at 380. Matching a reply to its request compares this with
    // the request's horizon, so that a reply which arrived before the request went out cannot
    // answer it.
    s->header_offset = s->received_bytes - static_cast<uint64_t>(s->buffered);
    const uint8_t* bytes = s->receive_ring + s->read_position;
    const uint8_t marker = bytes[0];
    const uint8_t id = bytes[1];
    const uint16_t length = load_big_endian<uint16_t>(bytes + kLengthOffset);
    s->buffered -= kFrameHeaderSize;
    // The remainder matters only when the header ends exactly at the ring's end; nothing is
    // buffered then, and reading resumes at 0.
    s->read_position = (s->read_position + kFrameHeaderSize) % s->receive_capacity;
    if (marker != kFrameMarker || (length & kLengthFlagBit) != 0) return kStackDecodeFailed;

    // An id without a channel leaves the caller's value in *channel, so that value alone does not
    // prove which channel the frame was for.
    if (s->id_table != nullptr && id < s->id_table_size && s->id_table[id] != nullptr)
        *channel = s->id_table[id]->index;
    context->current_receive_channel = *channel;
    // The check word of an operation header is compared with this count once its frame header has
    // been read, so each accepted header must be counted exactly once, and before that comparison.
    ++s->received_frames;
    s->pending_payload = length;
    return 0;
}

// Never waits, and leaves a frame in the middle of its payload alone. A receive error is not
// returned; a lost connection shows only in out_of_step, which settle_arrived tests after each
// call.
void take_arrived(StackContext* context, StackSocket* s) {
    if (s->pending_payload != 0 || socket_arrived_bytes(s) == 0) return;
    compact(s);
    const int32_t n = socket_receive_available(s, s->receive_ring + s->buffered, ring_free_room(s));
    if (n < 0) {
        static_cast<void>(receive_failed(context, s, n));
        return;
    }
    s->buffered += n;
}

// Looks `skip` bytes past the read position without consuming anything, so a caller can inspect an
// argument frame's header behind an operation header that is still unread.
bool peek_frame_header(const StackSocket& s, int32_t skip, FrameHeader* header) {
    if (s.buffered - skip < kFrameHeaderSize) return false;
    const uint8_t* bytes = s.receive_ring + s.read_position + skip;
    const uint16_t length = load_big_endian<uint16_t>(bytes + kLengthOffset);
    if (bytes[0] != kFrameMarker || (length & kLengthFlagBit) != 0) return false;
    *header = FrameHeader{bytes[1], length};
    return true;
}

int32_t flush_sockets(StackContext* context) {
    // Cleared before the attempt, so after a failed flush flush_stack_sends does nothing until a
    // later send sets it again.
    context->pending_send = 0;
    // Must come before the sending: the horizon marks the bytes that had arrived before these
    // requests left, and a reply starting below it is not theirs.
    stamp_queued_requests(context);
    StackTimeout own{};
    return socket_flush_all(&context->sockets, frame_budget(context, &own));
}

// A silence counts only within the call that met it: marked in call 7, it holds in call 7 and no
// longer in call 8. During a tear-down it holds whichever call marked it.
bool gave_up_in_call(const StackContext* context, const StackSocket* s) {
    return s != nullptr && s->silent && (context->closing || s->silent_call == context->call);
}

// A connection that already stayed silent gets a zero budget, so a read takes what is there and
// does not spend a second time-out.
StackTimeout* reply_budget(StackContext* context, const StackSocket* s, StackTimeout* own) {
    if (!gave_up_in_call(context, s)) return frame_budget(context, own);
    *own = StackTimeout{0, 0};
    return own;
}

// Outside a tear-down each use starts from a fresh copy of the context's timeout, held in `own`,
// which must outlive the returned pointer. During a tear-down all uses share the context's one
// closing budget.
StackTimeout* frame_budget(StackContext* context, StackTimeout* own) {
    if (context->closing) return &context->closing_budget;
    *own = context->timeout;
    return own;
}

int32_t fall_out_of_step(StackContext* context, StackSocket* s, int32_t status) {
    s->out_of_step = true;
    // Otherwise a receive that names no channel would keep returning to this connection and be
    // refused, although others may have data.
    if (socket_of(context, context->current_receive_channel) == s) context->current_receive_channel = -1;
    return status;
}

int32_t receive_failed(StackContext* context, StackSocket* s, int32_t status) {
    return status == kStackConnectionLost ? fall_out_of_step(context, s, status) : status;
}

// For a header queued without its whole payload. Unlike out_of_step alone, half_written stops
// writing even during a tear-down, as can_frame shows.
int32_t break_framing(StackContext* context, StackSocket* s, int32_t status) {
    s->half_written = true;
    // Frames still unsent would reach a peer that cannot tell where they start either.
    s->send_used = 0;
    return fall_out_of_step(context, s, status);
}

bool can_frame(const StackContext* context, const StackSocket* s) {
    return !s->half_written && (!s->out_of_step || context->closing);
}

int32_t next_payload_on(StackContext* context, StackSocket* s, int32_t* channel) {
    const int32_t status = flush_stack_sends(context);
    if (status != 0) return status;
    if (s->pending_payload > 0) return 0;
    return read_frame_header(context, s, channel);
}

int32_t select_payload(StackContext* context, int32_t* channel, StackSocket** chosen, bool flush) {
    if (context == nullptr) return kStackBadHandle;
    if (channel == nullptr) return kStackBadIndex;
    if (context->sockets.empty()) return kStackNothingToDo;
    StackSocket* s = nullptr;
    if (*channel >= 0) {
        s = socket_of(context, *channel);
        if (s == nullptr) return kStackBadIndex;
    }
    // What is queued leaves when a reply is awaited, also where no reply is read any more: a tear-down's requests
    // go out on a connection out of step all the same.
    if (flush) {
        const int32_t status = flush_stack_sends(context);
        if (status != 0) return status;
    }
    if (s != nullptr && s->out_of_step) return kStackOutOfStep;
    // No channel was named: a connection with a read in progress comes first, and only without one
    // is there a wait on all of them.
    if (s == nullptr) {
        if (StackSocket* current = socket_of(context, context->current_receive_channel)) {
            s = current;
            *channel = context->current_receive_channel;
        } else {
            StackTimeout own{};
            s = socket_receive_any(&context->sockets, frame_budget(context, &own));
            if (s == nullptr) return kStackTimeout;
        }
    }
    *chosen = s;
    if (s->pending_payload > 0) return 0;
    return read_frame_header(context, s, channel);
}

// Receives no more than the current frame still owes, and no more than fits behind the buffered
// bytes. With capacity 1000, read_position 900, 50 buffered and 300 pending it asks for min(50,
// 250) = 50; once the caller consumes those 100, read_position wraps to 0 and the next call can
// fetch the other 200. A positive `contiguous` first makes sure that many bytes fit in one
// stretch.
int32_t fill_payload(StackContext* context, StackSocket* s, int32_t contiguous) {
    if (contiguous > 0 && s->receive_capacity - s->read_position < contiguous) compact(s);
    if (s->pending_payload > s->buffered && ring_free_room(s) > 0) {
        StackTimeout own{};
        const int32_t want = std::min(ring_free_room(s), s->pending_payload - s->buffered);
        const int32_t n =
            socket_receive(s, s->receive_ring + s->read_position + s->buffered, want, frame_budget(context, &own));
        if (n < 0) return receive_failed(context, s, n);
        // Fewer bytes than asked: the budget ran out while the peer owed the rest of the frame.
        if (n < want) return fall_out_of_step(context, s, kStackTimeout);
        s->buffered += n;
    }
    return 0;
}

// Bypasses the ring for the first `length` bytes and lets the rest of the frame spill into it. The
// ring must be empty on entry, because it is overwritten from its start, and `length` must not
// exceed pending_payload. With 5000 pending, length 4096 and capacity 2048, at most 904 bytes
// spill.
int32_t receive_payload_into(StackContext* context, StackSocket* s, uint8_t* destination, int32_t length) {
    StackTimeout own{};
    s->read_position = 0;
    const int32_t rest = std::min(s->receive_capacity, s->pending_payload - length);
    int32_t spilled = 0;
    const int32_t n =
        socket_receive_spilling(s, destination, length, s->receive_ring, rest, &spilled, frame_budget(context, &own));
    if (n < 0) return receive_failed(context, s, n);
    if (n < length) return fall_out_of_step(context, s, kStackTimeout);
    s->pending_payload -= length;
    s->buffered = spilled;
    return 0;
}

// `bytes` must not exceed buffered or pending_payload; the callers here take the minimum of both.
void consume_payload(StackSocket* s, int32_t bytes) {
    s->buffered -= bytes;
    s->pending_payload -= bytes;
    s->read_position = (s->read_position + bytes) % s->receive_capacity;
}

void end_payload_read(StackContext* context, StackSocket* s) {
    // Bytes still buffered may belong to the next frame. Keeping the current channel makes a
    // receive that names none come back to this connection and read them first.
    if (s->buffered != 0) return;
    s->read_position = 0;
    if (s->pending_payload == 0) context->current_receive_channel = -1;
}

void drain_socket_payload(StackContext* context, StackSocket* s) {
    // The bytes did not come within one budget already; a second wait for them would find the same silence.
    if (s->out_of_step) return;
    s->error = 0;
    int32_t amount = std::min(s->pending_payload, kMaxFramePayload);
    while (amount > 0) {
        if (fill_payload(context, s, 0) != 0) break;
        const int32_t bytes = std::min({s->buffered, s->pending_payload, amount});
        // A pass that brought no bytes would otherwise repeat forever.
        if (bytes == 0) break;
        consume_payload(s, bytes);
        amount -= bytes;
    }
    end_payload_read(context, s);
}

}  // namespace stack_detail

int32_t next_payload(StackContext* context, int32_t* channel) {
    StackSocket* s = nullptr;
    return select_payload(context, channel, &s, true);
}

void drain_payload(StackContext* context) {
    if (context == nullptr) return;
    if (StackSocket* s = socket_of(context, context->current_receive_channel)) drain_socket_payload(context, s);
}

// The count belongs to the connection, so channels sharing one report the same number; -1 means
// the channel has no connection.
int32_t sent_frame_count(const StackContext* context, int32_t channel) {
    const StackSocket* s = socket_of(context, channel);
    return s == nullptr ? -1 : static_cast<int32_t>(s->sent_frames);
}

int32_t received_frame_count(const StackContext* context, int32_t channel) {
    const StackSocket* s = socket_of(context, channel);
    return s == nullptr ? -1 : static_cast<int32_t>(s->received_frames);
}

int32_t send_raw(StackContext* context, int32_t channel, const void* bytes, int32_t length) {
    if (context == nullptr) return kStackBadHandle;
    if (bytes == nullptr) return kStackBadBuffer;
    const int32_t status = write_frame_header(context, channel, length);
    if (status != 0) return status;
    const int32_t written = marshal_on_channel(context, channel, bytes, length, 1, 0);
    // write_frame_header does not set this, and without it flush_stack_sends would leave the frame
    // in the buffer.
    context->pending_send = 1;
    return written < 0 ? break_framing(context, socket_of(context, channel), written) : length;
}

// Returns at most the rest of one frame and does not flush queued sends first. With 300 bytes
// pending and a length of 100, it copies 100 and the next call continues with the remaining 200
// without reading a header. On a failure partway the code is returned instead of the number
// already copied.
int32_t receive_raw(StackContext* context, int32_t* channel, void* buffer, int32_t length) {
    StackSocket* s = nullptr;
    const int32_t status = select_payload(context, channel, &s, false);
    if (status != 0) return status;
    int32_t amount = std::min(s->pending_payload, length);
    if (amount > 0 && buffer == nullptr) return kStackBadBuffer;
    auto* out = static_cast<uint8_t*>(buffer);
    int32_t copied = 0;
    while (amount > 0) {
        // An empty ring restarts at 0, which gives fill_payload the whole capacity to receive
        // into.
        if (s->buffered == 0) s->read_position = 0;
        const int32_t filled = fill_payload(context, s, 0);
        if (filled != 0) return filled;
        if (s->buffered == 0) return fall_out_of_step(context, s, kStackTimeout);
        const int32_t bytes = std::min({s->buffered, s->pending_payload, amount});
        std::memcpy(out + copied, s->receive_ring + s->read_position, static_cast<size_t>(bytes));
        consume_payload(s, bytes);
        copied += bytes;
        amount -= bytes;
    }
    end_payload_read(context, s);
    return copied;
}

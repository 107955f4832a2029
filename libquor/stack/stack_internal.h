// The records behind the stack's handles and the helpers its modules share.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "libquor/stack/stack.h"
#include "platform/winsock/winsock.h"

inline constexpr int32_t kHostTextSize = 128;
// The received-frame counter before the first frame: the first header read makes it 0.
inline constexpr uint32_t kNoFramesRead = UINT32_MAX;

struct StackSocket : ListLink {
    char host[kHostTextSize];
    int32_t port;
    winsock::SOCKET socket = winsock::INVALID_SOCKET;
    uint8_t send_buffer[kStackBufferSize];
    int32_t send_used = 0;
    int32_t send_capacity = kStackBufferSize;
    // Linear buffer with compaction: unconsumed bytes are [read_position, read_position + buffered).
    uint8_t receive_ring[kStackBufferSize];
    int32_t read_position = 0;
    int32_t buffered = 0;
    int32_t receive_capacity = kStackBufferSize;
    // Frame counters wrap at 2^32; only their low 16 bits reach the wire.
    uint32_t sent_frames = 0;                  // frame headers written
    uint32_t received_frames = kNoFramesRead;  // frame headers read, less one
    int32_t turns = 0;                         // selections left before another connection takes the lead
    int32_t pending_payload = 0;               // unconsumed bytes of the current received frame
    int32_t error = 0;                         // connect result, then the outcome of the last send
    // Bytes taken from the connection so far: the stream offset just past the last byte received.
    uint64_t received_bytes = 0;
    // Stream offset of the last frame header read.
    uint64_t header_offset = 0;
    // Requests were queued since the last flush, to be stamped with `horizon` before they go out.
    bool requests_queued = false;
    // What the stream held, read or not, at the last flush that sent requests.
    uint64_t horizon = 0;
    bool dropped_from_flush = false;
    // A receive on this connection gave up waiting for a reply it was owed, in call `silent_call`, and no reply
    // to any request has come since: later waits of that call, and of a tear-down, do not wait on it.
    bool silent = false;
    uint32_t silent_call = 0;
    // Announced bytes that never came: which bytes the next reply starts at is unknown, so nothing more is read
    // there, and only a tear-down still sends, until the connection is made anew. So too once the peer closed it:
    // nothing more comes.
    bool out_of_step = false;
    // A frame the driver left half written: the peer cannot tell where the next frame starts, so nothing more is
    // sent either, a tear-down's requests included.
    bool half_written = false;
    // Indexed by channel id; size = highest id on this connection + 1.
    StackChannel** id_table = nullptr;
    int32_t id_table_size = 0;
};

// The horizon of a request still queued.
inline constexpr uint64_t kNotSent = UINT64_MAX;

// A request whose reply has not come yet. Replies on a channel come in request order, but a module may never
// send one: a reply belongs to the first owed request it can answer, and the requests before that one are
// settled, answered or lost.
struct OwedReply {
    uint32_t opcode;
    // A receive still waits for it; once given up on, its reply is discarded should it come after all.
    bool awaited;
    // A resynchronising query, sent after a give-up, or a request that went out alone for want of one, its opcode
    // owed by no request before it, while a receive waits for it, or a tear-down's request, whose reply nothing
    // judges: its answer settles every request before it.
    bool resync;
    // The stream offset up to which bytes had arrived when the request went out. A reply whose header starts
    // below it was sent before the module had the request: it answers neither this request nor a later one.
    uint64_t horizon = kNotSent;
};

// How many replies of one opcode a channel discarded because none of its requests could own them.
struct StrayReplies {
    uint32_t opcode;
    uint32_t count;
};

// Opcodes whose stray replies a channel counts apart.
inline constexpr size_t kStrayOpcodes = 8;

struct StackChannel : ListLink {
    StackSocket* socket;
    uint8_t id;
    int32_t index;
    // The requests sent on this channel whose replies have not come, in request order.
    std::vector<OwedReply> owed;
    // The resynchronising queries of the channel, in the order they are tried (set_resync_queries).
    std::span<const uint32_t> queries{kStackResyncQueries};
    // Stray replies, counted by opcode for the first opcodes met; those of opcodes met once the table is full
    // count for every opcode, so no stray goes uncounted.
    std::array<StrayReplies, kStrayOpcodes> strays{};
    size_t stray_opcodes = 0;
    uint32_t strays_of_any_opcode = 0;
};

struct StackContext {
    int32_t flags = 0;
    StackList<StackChannel> channels;  // newest first
    StackChannel** channel_table = nullptr;
    int32_t channel_count = 0;
    int32_t pending_send = 0;
    int32_t current_receive_channel = -1;
    StackTimeout timeout = kDefaultStackTimeout;
    StackList<StackSocket> sockets;  // newest first
    // Counts the calls begun on the context (begin_stack_call).
    uint32_t call = 0;
    // Set by begin_stack_close: the remaining waits all count down `closing_budget`.
    bool closing = false;
    StackTimeout closing_budget{0, 0};
};

using SocketList = StackList<StackSocket>;

// ---- Transport (one connection or a list of them) --------------------------------------------------------------

[[nodiscard]] int32_t socket_close(StackSocket* socket);
[[nodiscard]] int32_t socket_connect(StackSocket* socket);
[[nodiscard]] int32_t socket_connect_all(SocketList* sockets);
[[nodiscard]] int32_t socket_receive(StackSocket* socket, void* buffer, int32_t length, StackTimeout* budget);
// socket_receive into `buffer`, and what has arrived beyond it taken by the same receive into `spill`, up to
// `spill_length` bytes, their number in `spilled`: one receive where two would follow each other.
[[nodiscard]] int32_t socket_receive_spilling(StackSocket* socket, void* buffer, int32_t length, void* spill,
                                              int32_t spill_length, int32_t* spilled, StackTimeout* budget);
// Waits until the connection has data or has closed: 1, or 0 once the budget is spent (a spent budget waits not
// at all), or a code.
[[nodiscard]] int32_t socket_wait_readable(StackSocket* socket, StackTimeout* budget);
// One receive of whatever has arrived, up to `length` bytes: the bytes received (0: nothing yet), or a code
// (kStackConnectionLost once the peer has closed).
[[nodiscard]] int32_t socket_receive_available(StackSocket* socket, void* buffer, int32_t length);
// How many bytes have arrived on the connection that no receive took yet, without waiting (0 when unknown).
[[nodiscard]] uint64_t socket_arrived_bytes(StackSocket* socket);
[[nodiscard]] StackSocket* socket_receive_any(SocketList* sockets, StackTimeout* budget);
[[nodiscard]] int32_t socket_send(StackSocket* socket, const void* bytes, int32_t length);
[[nodiscard]] int32_t socket_flush_all(SocketList* sockets, StackTimeout* budget);
[[nodiscard]] int32_t socket_flush(StackSocket* socket);

namespace stack_detail {

inline constexpr int32_t kSliceMilliseconds = 250;
inline constexpr int32_t kSliceNanoseconds = 250'000'000;
inline constexpr int32_t kNanosecondsPerSecond = 1'000'000'000;
inline constexpr int32_t kNanosecondsPerMillisecond = 1'000'000;
// One wait covers at most this many connections.
inline constexpr int32_t kMaxWaitSockets = 63;
// Selections in a row that a busy connection may lead before the others go first.
inline constexpr int32_t kLeadTurns = 10;

// The element sizes values can be encoded in.
[[nodiscard]] constexpr bool is_codable_size(int32_t size) {
    return size == 1 || size == 2 || size == 4 || size == 8;
}

[[nodiscard]] inline bool budget_spent(const StackTimeout& budget) {
    return budget.seconds <= 0 && budget.nanoseconds <= 0;
}

// Charges the budget the time an idle slice took.
inline void charge_idle_slice(StackTimeout* budget, int64_t nanoseconds) {
    const int64_t left = budget->nanoseconds - nanoseconds;
    budget->seconds += static_cast<int32_t>(left / kNanosecondsPerSecond);
    budget->nanoseconds = static_cast<int32_t>(left % kNanosecondsPerSecond);
}

[[nodiscard]] StackChannel* channel_at(const StackContext* context, int32_t index);

// Whether the current call gave up waiting on the connection already (while closing: whether it gave up at all).
[[nodiscard]] bool gave_up_in_call(const StackContext* context, const StackSocket* socket);
// The budget of a wait for the next reply on a connection (null: on any): none after a give-up in this call,
// else the frame budget.
[[nodiscard]] StackTimeout* reply_budget(StackContext* context, const StackSocket* socket, StackTimeout* own);
// The budget of a wait for bytes already announced, or of a flush: a copy of the context timeout in `own`, or,
// while the context closes, the budget all its waits share.
[[nodiscard]] StackTimeout* frame_budget(StackContext* context, StackTimeout* own);

// An address entry read as "%s %d %d": host, then port and id, or the id alone (port 7117); id -1 when the text
// holds fewer than two fields.
struct ParsedAddress {
    char host[kHostTextSize] = {};
    int32_t port = kDefaultStackPort;
    int32_t id = -1;
};
[[nodiscard]] ParsedAddress parse_address(const char* text);

// read_frame_header within a budget of the caller's.
[[nodiscard]] int32_t read_frame_header_within(StackContext* context, StackSocket* socket, int32_t* channel,
                                               StackTimeout* budget);

// Marks the connection out of step (see kStackOutOfStep) and hands back `status`, the failure that caused it.
// Frames still unsent stay: they are whole, and a tear-down sends behind them.
int32_t fall_out_of_step(StackContext* context, StackSocket* socket, int32_t status);
// A receive on the connection failed with `status`: a connection the peer closed or reset never brings another
// byte, so it is lost for good, out of step as above.
int32_t receive_failed(StackContext* context, StackSocket* socket, int32_t status);
// The same for a frame left half written, which ends all sending on the connection: its unsent bytes go too.
int32_t break_framing(StackContext* context, StackSocket* socket, int32_t status);
// Whether a frame may still be written on the connection: never after a half-written one, and on a connection out
// of step only while the context closes, since a tear-down judges no reply.
[[nodiscard]] bool can_frame(const StackContext* context, const StackSocket* socket);

// Sends what every connection has buffered (flush_stack_sends without the pending-send test). The requests queued
// since the last flush are stamped first with what their connection had brought by then.
[[nodiscard]] int32_t flush_sockets(StackContext* context);
// Stamps the requests queued since the last flush with the horizon of their connection (request.cpp).
void stamp_queued_requests(StackContext* context);

// next_payload on a known connection: flushes, then continues its pending payload or reads the next header.
[[nodiscard]] int32_t next_payload_on(StackContext* context, StackSocket* socket, int32_t* channel);
// next_payload that also hands out the connection chosen (which an unknown channel id cannot name).
[[nodiscard]] int32_t select_payload(StackContext* context, int32_t* channel, StackSocket** socket, bool flush);
// Makes more of the pending payload available. Compacts first when fewer than `contiguous` bytes lie between
// the read position and the end of the ring (0: never).
[[nodiscard]] int32_t fill_payload(StackContext* context, StackSocket* socket, int32_t contiguous);
// Receives `length` bytes of the pending payload straight into `destination`, past an empty ring, which takes
// what of the rest of the payload came with them: 0, or a code.
[[nodiscard]] int32_t receive_payload_into(StackContext* context, StackSocket* socket, uint8_t* destination,
                                           int32_t length);
// Moves what has arrived on the connection into the ring's free room, without waiting; nothing while a frame's
// payload is being read.
void take_arrived(StackContext* context, StackSocket* socket);
// The header of the frame that starts `skip` bytes into what the ring holds unread: false when those bytes are not
// all there, or do not make a frame header the receive would take (a marker, bit 15 of the length clear).
[[nodiscard]] bool peek_frame_header(const StackSocket& socket, int32_t skip, FrameHeader* header);
void consume_payload(StackSocket* socket, int32_t bytes);
void end_payload_read(StackContext* context, StackSocket* socket);
void drain_socket_payload(StackContext* context, StackSocket* socket);

// The payload size of a format's values, or a code.
[[nodiscard]] int32_t measure_arguments(const char* format, ArgumentList arguments);

// Decodes a received payload on a known connection: the number of fields it held, or a code.
[[nodiscard]] int32_t unmarshal_arguments(StackContext* context, StackSocket* socket, const char* format,
                                          ArgumentList arguments);

}  // namespace stack_detail

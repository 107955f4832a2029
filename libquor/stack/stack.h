// Public header of the RPC client and its sockets transport.
//
// A StackContext owns TCP connections to chassis and a table of logical channels (one per address entry) that
// share them. Everything travels in frames:
//
//   offset 0  1 byte   marker 0xB6
//          1  1 byte   channel id
//          2  2 bytes  payload length, big-endian, 0..32767 (bit 15 always clear)
//          4  ...      payload
//
// Payloads are laid out by argument formats ("%4 %8", "%4 %a1", ...), every value big-endian. Operations return
// an int32 status: 0 or a positive count on success, a negative stack status code on failure. A context is used
// by one thread at a time; nothing here locks.
#pragma once

#include <cstdint>

#include "libquor/stack/address_request.h"
#include "libquor/stack/stack_status.h"
#include "libquor/stack/status.h"

// Fixed 16-bit value both peers combine with their frame counters to form the check word of every
// operation header; the module firmware uses the same value.
inline constexpr uint16_t kRpcCheckConstant = 0x3AC5;

inline constexpr int32_t kDefaultStackPort = 7117;
inline constexpr int32_t kMaxFramePayload = 0x7FFF;
inline constexpr int32_t kStackBufferSize = 4096;
inline constexpr uint8_t kFrameMarker = 0xB6;
inline constexpr int32_t kFrameHeaderSize = 4;

// Context flags. The first two are fixed at creation; the last two may change at any time.
inline constexpr int32_t STACK_NO_CONNECT = 0x01;
inline constexpr int32_t STACK_PRIVATE_SOCKETS = 0x02;
inline constexpr int32_t STACK_SIMULATE = 0x10;
inline constexpr int32_t STACK_SKIP_UNMATCHED = 0x20;

// What every exchange on a connection that fell out of step answers at once, without sending: announced bytes
// that did not arrive within the budget leave no telling where the next frame starts, and a connection the peer
// closed brings nothing more. The link counts as lost until the connection is made anew (reconnect_channel) or
// closed. A tear-down still sends there, reading nothing, unless a frame was left half written: then the peer cannot
// tell where a frame starts.
inline constexpr int32_t kStackOutOfStep = kStackConnectionLost;

// A network time budget. Waits count it down only while the peer is silent.
struct StackTimeout {
    int32_t seconds;
    int32_t nanoseconds;
};
inline constexpr StackTimeout kDefaultStackTimeout{25, 0};

struct StackContext;
struct StackSocket;
struct StackChannel;

// ---- Contexts -------------------------------------------------------------------------------------------------

// Builds a context from the entries of `requests` ("host [port] id", taken from the front); each entry ends in
// `succeeded` or `failed` with its result. Entries that fail do not fail the call. Connections need the sockets
// library started (socket_startup); without it every entry fails with kStackNotInitialized.
[[nodiscard]] int32_t create_stack_context(StackContext** context, int32_t flags, AddressRequestList* requests,
                                           AddressRequestList* succeeded, AddressRequestList* failed);
int32_t destroy_stack_context(StackContext* context);
[[nodiscard]] int32_t close_channel(StackContext* context, int32_t channel);
[[nodiscard]] int32_t reconnect_channel(StackContext* context, int32_t channel);

[[nodiscard]] int32_t set_stack_flags(StackContext* context, int32_t value);
[[nodiscard]] int32_t clear_stack_flags(StackContext* context, int32_t value);
[[nodiscard]] int32_t get_stack_flags(const StackContext* context);
[[nodiscard]] int32_t check_stack_flags(const StackContext* context, int32_t value);

[[nodiscard]] int32_t set_stack_timeout(StackContext* context, const StackTimeout* timeout);
void get_stack_timeout(const StackContext* context, StackTimeout* timeout);

// Waiting is bounded per call. Once a receive of a call gave up waiting on a connection (its budget ran out in
// silence), the rest of that call neither waits on that connection again nor sends there: such a send gives
// kStackTimeout at once. A call begins with begin_stack_call; in the next one the connection is waited on again,
// for one budget, until a reply comes.
void begin_stack_call(StackContext* context);
// The context is being closed: requests still go out (a connection that gave up or fell out of step included,
// one with a frame half written excepted), but none is resynchronised, a connection that gave up waiting and has
// heard no reply since or fell out of step is not waited on, and all the other waits of the context together get
// one budget, a copy of the timeout now.
void begin_stack_close(StackContext* context);

// The error of the next channel whose connection holds one (that channel moves to the end of the walk), else 0.
[[nodiscard]] int32_t next_socket_error(StackContext* context, int32_t* channel);
void discard_stack_sends(StackContext* context);

// ---- Transport start-up ---------------------------------------------------------------------------------------

// Starts the sockets library (version 2.0 exactly); pair every call with socket_cleanup.
[[nodiscard]] int32_t socket_startup();
int32_t socket_cleanup();
// Stack status code of a Winsock error number.
[[nodiscard]] int32_t map_socket_error(int32_t socket_error);
// The calling thread's last Winsock error.
[[nodiscard]] int32_t last_socket_error();

// ---- Frames ---------------------------------------------------------------------------------------------------

struct FrameHeader {
    uint8_t channel_id;
    uint16_t length;
};

// Writes the 4 wire bytes of a frame header; bit 15 of the length is set when `flag` is nonzero.
void encode_frame_header(const FrameHeader& header, int32_t flag, uint8_t* bytes);

// Appends a frame header to the channel's send buffer (frames leave on the next flush).
[[nodiscard]] int32_t write_frame_header(StackContext* context, int32_t channel, int32_t length);
// Sends every buffered frame of every connection.
[[nodiscard]] int32_t flush_stack_sends(StackContext* context);
// Reads the next frame header of a connection; `channel` becomes the channel its id names, if any.
[[nodiscard]] int32_t read_frame_header(StackContext* context, StackSocket* socket, int32_t* channel);
// Makes a payload ready to read on `channel` (-1: whichever channel has one; it receives the channel read).
[[nodiscard]] int32_t next_payload(StackContext* context, int32_t* channel);
// Discards the rest of the current payload.
void drain_payload(StackContext* context);
// The frame counters of the channel's connection (counted modulo 2^32, read as int32), or -1 without a channel.
[[nodiscard]] int32_t sent_frame_count(const StackContext* context, int32_t channel);
[[nodiscard]] int32_t received_frame_count(const StackContext* context, int32_t channel);

// ---- Argument formats -----------------------------------------------------------------------------------------
//
//   " "    separator (may be left out: "%4%4" is two fields)
//   %D     one value of D bytes (D = 1, 2, 4, 8); %DE the same, where E = 4 sends a %8 as two 32-bit halves in
//          memory order
//   %aD    an int32 count, then that many elements of D bytes (two fields, two arguments: the count's address and
//          the address of the element pointer)
//
// Every argument is the address of the caller's variable. On receive an array count holds the caller's capacity
// on entry (0 or less: none, with a null element pointer, which then receives a block that the caller releases
// with free_received_array). Only the first 1024 characters of a format are read.

inline constexpr int32_t kMaxFormatLength = 1024;

// The caller's argument addresses in format order.
struct ArgumentList {
    void* const* items;
    int32_t count;
};

namespace stack_detail {
template <typename T>
void* argument(T* value) {
    return const_cast<void*>(static_cast<const void*>(value));
}
}  // namespace stack_detail

// Called per field with (element count, element size D, second digit E or 0, value or element pointer, data);
// a negative result ends the walk.
using FieldCallback = int32_t (*)(int32_t count, int32_t size, int32_t second, void* pointer, void* data);

// Walks a format: the number of fields, or the first negative code.
[[nodiscard]] int32_t parse_argument_format(const char* format, ArgumentList arguments, FieldCallback callback,
                                            void* data);

// Writes one frame of values: the number of fields, or a code.
[[nodiscard]] int32_t send_arguments(StackContext* context, int32_t channel, const char* format,
                                     ArgumentList arguments);
template <typename... Values>
[[nodiscard]] int32_t send_arguments(StackContext* context, int32_t channel, const char* format, Values*... values) {
    void* const items[] = {stack_detail::argument(values)..., nullptr};
    return send_arguments(context, channel, format, ArgumentList{items, sizeof...(Values)});
}

// Reads one frame of values: the number of fields the payload held, or a code. Fields past the payload's end are
// not counted and keep what the caller put there.
[[nodiscard]] int32_t receive_arguments(StackContext* context, int32_t* channel, const char* format,
                                        ArgumentList arguments);
template <typename... Values>
[[nodiscard]] int32_t receive_arguments(StackContext* context, int32_t* channel, const char* format,
                                        Values*... values) {
    void* const items[] = {stack_detail::argument(values)..., nullptr};
    return receive_arguments(context, channel, format, ArgumentList{items, sizeof...(Values)});
}

// Value codec over a connection's buffers: bytes written or read, or a code.
[[nodiscard]] int32_t marshal_values(StackContext* context, StackSocket* socket, const void* source, int32_t count,
                                     int32_t size, int32_t second);
[[nodiscard]] int32_t unmarshal_values(StackContext* context, StackSocket* socket, void* destination, int32_t count,
                                       int32_t size, int32_t second);
[[nodiscard]] int32_t marshal_on_channel(StackContext* context, int32_t channel, const void* source, int32_t count,
                                         int32_t size, int32_t second);
[[nodiscard]] int32_t unmarshal_on_channel(StackContext* context, int32_t channel, void* destination, int32_t count,
                                           int32_t size, int32_t second);

// Releases an array or text that a receive allocated.
void free_received_array(void* block);

// ---- Raw frames -----------------------------------------------------------------------------------------------

// Writes only the frame header for the payload the values would take.
[[nodiscard]] int32_t send_header_only(StackContext* context, int32_t channel, const char* format,
                                       ArgumentList arguments);
// Writes a frame holding `length` bytes unchanged: the number of bytes, or a code.
[[nodiscard]] int32_t send_raw(StackContext* context, int32_t channel, const void* bytes, int32_t length);
// Reads up to `length` payload bytes of the next frame: the number of bytes copied, or a code.
[[nodiscard]] int32_t receive_raw(StackContext* context, int32_t* channel, void* buffer, int32_t length);

// ---- Requests and replies -------------------------------------------------------------------------------------
//
// A request is two frames on its channel: an operation header, then its values by the request format. A reply is
// an operation header, then, when its flags say so, its values by the reply format. The operation header is
// "%2 %2 %4":
//
//   check word   the sender's frame counter of the connection (frames sent before this one, resp. frames
//                received before it on the receiving side) XOR kRpcCheckConstant, low 16 bits
//   flags        bit 0: an argument frame follows (always set on requests)
//   opcode       the operation; a reply carries its bitwise NOT
//
// Requests are buffered and leave together when the first reply is awaited; replies come in request order.

struct OpHeader {
    uint16_t check_word;
    uint16_t flags;
    uint32_t opcode;
};

inline constexpr uint16_t kOpHeaderArgumentsFollow = 0x0001;

// Queries every channel answers without effect on its module: module type, slot populated, slot name, slot
// identity and error count. After a receive gave up on a channel, the next request there goes out behind the
// first of the channel's queries (these, unless set_resync_queries gave it more) that no reply still owed on the
// channel carries, and every reply before that query's answer is discarded: a reply that never came costs nothing
// more, and a late one never passes for a later request's. Replies that have arrived whole by then settle what they
// answer first, so the late replies of a module that answers again free their queries. Once all of them are owed,
// a request of an opcode that no owed reply carries goes out alone and serves as the query; any other is refused
// with kStackTimeout, unsent, the connection left as it is, until replies come that settle enough.
inline constexpr uint32_t kStackResyncQueries[] = {0x7FFF0003, 0x7FFF0007, 0x7FFF0006, 0x7FFF0005, 0x7FFF000C};
// The header frame's payload: the three fields above, big-endian.
inline constexpr int32_t kOpHeaderSize = 8;

// The check word a frame is stamped with, from the frame counter of its side.
[[nodiscard]] constexpr uint16_t op_check_word(uint32_t frame_counter) {
    return static_cast<uint16_t>(frame_counter ^ kRpcCheckConstant);
}

[[nodiscard]] int32_t send_op_header(StackContext* context, int32_t channel, uint32_t opcode);
// Reads the header of the reply to `expected_opcode` on `channel` (-1: any; it receives the reply's channel).
[[nodiscard]] int32_t receive_op_header(StackContext* context, int32_t* channel, uint16_t* flags,
                                        uint32_t expected_opcode);

// The number of request fields written, or a code. Nothing leaves before the next receive. The values are measured
// before anything is queued, so a request that no frame can hold is refused whole (kStackBadDataSize).
[[nodiscard]] int32_t send_request(StackContext* context, int32_t channel, uint32_t opcode, const char* format,
                                   ArgumentList arguments);
template <typename... Values>
[[nodiscard]] int32_t send_request(StackContext* context, int32_t channel, uint32_t opcode, const char* format,
                                   Values*... values) {
    void* const items[] = {stack_detail::argument(values)..., nullptr};
    return send_request(context, channel, opcode, format, ArgumentList{items, sizeof...(Values)});
}

// The number of reply fields decoded (0 when the reply had no argument frame, or when simulating), or a code.
// Whatever the format leaves of the reply's payload is discarded. A reply that arrives after its receive gave
// up waiting is discarded by a later receive on its channel, which goes on to the reply it awaits; one that never
// comes is settled by the answer to a later request. A reply that had arrived by the last look before a request
// went out never answers it, nor does one that comes before the answer to the resynchronising query sent ahead of
// it: a reply that none of the requests its channel owes can own is discarded as a stray (and counted), as a
// reply for another request is. A receive on a channel whose owed replies were all given up on gives
// kStackTimeout at once.
[[nodiscard]] int32_t receive_response(StackContext* context, int32_t* channel, uint32_t expected_opcode,
                                       const char* format, ArgumentList arguments);
template <typename... Results>
[[nodiscard]] int32_t receive_response(StackContext* context, int32_t* channel, uint32_t expected_opcode,
                                       const char* format, Results*... results) {
    void* const items[] = {stack_detail::argument(results)..., nullptr};
    return receive_response(context, channel, expected_opcode, format, ArgumentList{items, sizeof...(Results)});
}

// The replies carrying `reply_opcode` that the channel discarded as strays so far, none of its requests able to
// own them (counted modulo 2^32, read as int32; beyond the first few opcodes met, a stray counts for every
// opcode), or -1 without a channel. Opcodes alone cannot tell a copy of a reply from the one a receive awaits, so
// an exchange that took a reply of that opcode before such a one showed up may have taken it in place of its own.
[[nodiscard]] int32_t stray_reply_count(const StackContext* context, int32_t channel, uint32_t reply_opcode);

// Gives `channel` the queries its module answers at once and without effect, tried in this order after a
// give-up: the more there are, the more calls in a row a silent module may leave unanswered before a request of an
// opcode given up on must wait for late replies. `queries` is a table of the caller's that outlives the context;
// `count` above 0. 0, or a code.
[[nodiscard]] int32_t set_resync_queries(StackContext* context, int32_t channel, const uint32_t* queries,
                                         int32_t count);

// The channel owes a reply to `opcode` that no receive waits for: one that a copy of another reply displaced, which
// may still come. It is owed as a reply given up on is, so it answers nothing when it comes, and the next request
// on the channel goes out behind a resynchronising query. 0, or a code.
[[nodiscard]] int32_t owe_displaced_reply(StackContext* context, int32_t channel, uint32_t opcode);

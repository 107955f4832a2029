// Remote operations: a request is an operation header frame and an argument frame; the reply's header is checked
// against the receiving side's frame counter and the expected opcode before its values are read.
#include <algorithm>
#include <new>

#include "libquor/stack/big_endian.h"
#include "libquor/stack/stack_internal.h"

using namespace stack_detail;

namespace {

constexpr char kOpHeaderFormat[] = "%2 %2 %4";
constexpr int32_t kOpHeaderFields = 3;
constexpr int32_t kNoOwedReply = -1;

// Makes the argument frame that a reply header announced ready to read. Silence in its place leaves the
// connection out of step: the frame may still come and would be taken for the next reply's header.
int32_t announced_arguments(StackContext* context, StackSocket* s, int32_t* channel) {
    if (s->pending_payload > 0) return 0;
    StackTimeout own{};
    const int32_t status = read_frame_header_within(context, s, channel, frame_budget(context, &own));
    return status == kStackTimeout ? fall_out_of_step(context, s, status) : status;
}

// Discards the rest of a reply whose header was read.
void discard_reply(StackContext* context, StackSocket* s, int32_t channel, uint16_t flags) {
    if ((flags & kOpHeaderArgumentsFollow) == 0) return;
    if (announced_arguments(context, s, &channel) == 0) drain_socket_payload(context, s);
}

// The owed request a reply whose header starts at `offset` answers: the first one whose complement it carries,
// looking past requests given up on (whose replies may never come) but not past one a receive still waits for,
// nor past one that went out after the reply had arrived. Behind a resynchronising query it answers only a
// query, or a request that went out as one: whatever comes before that query's answer belongs to the requests
// before it. kNoOwedReply when none.
int32_t answered_request(const StackChannel& c, uint32_t reply_opcode, uint64_t offset) {
    bool behind_query = false;
    for (size_t i = 0; i < c.owed.size(); ++i) {
        const OwedReply& r = c.owed[i];
        if (offset < r.horizon) break;
        if (~r.opcode == reply_opcode) return behind_query && !r.resync ? kNoOwedReply : static_cast<int32_t>(i);
        if (r.awaited) break;
        behind_query = behind_query || r.resync;
    }
    return kNoOwedReply;
}

// The place of `reply_opcode` among the opcodes whose strays the channel counts apart: stray_opcodes when none.
size_t stray_slot(const StackChannel& c, uint32_t reply_opcode) {
    size_t i = 0;
    while (i < c.stray_opcodes && c.strays[i].opcode != reply_opcode) ++i;
    return i;
}

void count_stray(StackChannel* c, uint32_t reply_opcode) {
    const size_t i = stray_slot(*c, reply_opcode);
    if (i < c->stray_opcodes) {
        ++c->strays[i].count;
    } else if (i < c->strays.size()) {
        c->strays[c->stray_opcodes++] = StrayReplies{reply_opcode, 1};
    } else {
        ++c->strays_of_any_opcode;
    }
}

// A reply answers `owed[answered]`: the module answers, and the requests before that one will never be answered
// now. Whether a receive awaited it.
bool settle(StackChannel* c, StackSocket* s, int32_t answered) {
    s->silent = false;
    const bool awaited = c->owed[static_cast<size_t>(answered)].awaited;
    c->owed.erase(c->owed.begin(), c->owed.begin() + answered + 1);
    return awaited;
}

void owe_reply(StackChannel* c, const OwedReply& reply) {
    c->owed.push_back(reply);
    c->socket->requests_queued = true;
}

bool awaits_any(const StackChannel& c) {
    return std::any_of(c.owed.begin(), c.owed.end(), [](const OwedReply& r) { return r.awaited; });
}

bool owes(const StackChannel& c, uint32_t opcode) {
    return std::any_of(c.owed.begin(), c.owed.end(), [opcode](const OwedReply& r) { return r.opcode == opcode; });
}

// A receive on `channel` ended without its reply: no receive waits for the channel's owed replies any more.
// Silence (a time-out) also marks the connection, so that the rest of the call does not wait on it again.
void give_up(StackContext* context, int32_t channel, StackSocket* s, int32_t status) {
    StackChannel* c = channel_at(context, channel);
    if (c == nullptr || !awaits_any(*c)) return;
    for (OwedReply& r : c->owed) {
        // A request that went out as the query serves as one only while it is awaited: its answer may never come,
        // so the next request needs a query of its own.
        if (r.awaited) r.resync = false;
        r.awaited = false;
    }
    if (status == kStackTimeout && s != nullptr) {
        s->silent = true;
        s->silent_call = context->call;
    }
}

// Decodes the operation header frame whose payload is pending on `s`: the number of its fields, or a code.
int32_t read_op_header(StackContext* context, StackSocket* s, OpHeader* header) {
    void* const fields[] = {&header->check_word, &header->flags, &header->opcode};
    return unmarshal_arguments(context, s, kOpHeaderFormat, ArgumentList{fields, kOpHeaderFields});
}

// Reads one reply header; hands out the connection it came on, which a channel id without a channel cannot name.
int32_t read_reply_header(StackContext* context, int32_t* channel, uint16_t* flags, uint32_t expected,
                          StackSocket** reply_socket) {
    const int32_t requested = *channel;
    for (;;) {
        int32_t working = requested;
        OpHeader header{0, 0, 0};
        StackSocket* s = nullptr;
        int32_t status = select_payload(context, &working, &s, true);
        if (status != 0) return status;
        *channel = working;
        if (s->pending_payload != kOpHeaderSize) {
            drain_socket_payload(context, s);
            return kStackBadResponse;
        }
        status = read_op_header(context, s, &header);
        if (status < 0) return status;
        if (flags != nullptr) *flags = header.flags;
        if (status != kOpHeaderFields || header.check_word != op_check_word(s->received_frames)) {
            return kStackBadResponse;
        }
        StackChannel* replied = channel_at(context, working);
        const int32_t answered =
            replied == nullptr ? kNoOwedReply : answered_request(*replied, header.opcode, s->header_offset);
        // A reply that none of the requests its channel owes can own (one the module sent unasked, one that had
        // arrived before they went out, or one ahead of a resynchronising query's answer) answers nothing,
        // whatever its opcode.
        const bool stray = answered == kNoOwedReply && replied != nullptr;
        if (stray && !replied->owed.empty()) {
            count_stray(replied, header.opcode);
            discard_reply(context, s, working, header.flags);
            if ((context->flags & STACK_SKIP_UNMATCHED) == 0) return kStackResponseMismatch;
            continue;
        }
        // A reply that came after its receive gave up, or a resynchronising query's answer, is discarded.
        if (answered != kNoOwedReply && !settle(replied, s, answered)) {
            discard_reply(context, s, working, header.flags);
            continue;
        }
        if (header.opcode == expected && (requested < 0 || working == requested)) {
            *reply_socket = s;
            return 0;
        }
        // The reply of another request: discard it whole.
        if (stray) count_stray(replied, header.opcode);
        discard_reply(context, s, working, header.flags);
        if ((context->flags & STACK_SKIP_UNMATCHED) == 0) return kStackResponseMismatch;
    }
}

// The next reply on a connection, as far as the ring shows it without taking anything.
struct ArrivedReply {
    uint8_t id;
    uint32_t opcode;
    uint64_t size;  // bytes from its header frame to the end of its argument frame, if one is announced
};

// Whether the next reply has arrived whole, with headers a receive would take: an operation header frame in step
// with the connection's frame counter and, if it announces one, the header of its argument frame.
bool arrived_whole(StackSocket* s, ArrivedReply* reply) {
    FrameHeader frame{};
    if (!peek_frame_header(*s, 0, &frame) || frame.length != kOpHeaderSize ||
        s->buffered < kFrameHeaderSize + kOpHeaderSize) {
        return false;
    }
    const uint8_t* op = s->receive_ring + s->read_position + kFrameHeaderSize;
    if (load_big_endian<uint16_t>(op) != op_check_word(s->received_frames + 1)) return false;
    *reply = ArrivedReply{frame.channel_id, load_big_endian<uint32_t>(op + 4), kFrameHeaderSize + kOpHeaderSize};
    if ((load_big_endian<uint16_t>(op + 2) & kOpHeaderArgumentsFollow) != 0) {
        FrameHeader arguments{};
        if (!peek_frame_header(*s, kFrameHeaderSize + kOpHeaderSize, &arguments)) return false;
        reply->size += kFrameHeaderSize + arguments.length;
    }
    return static_cast<uint64_t>(s->buffered) + socket_arrived_bytes(s) >= reply->size;
}

// Before a request goes out behind a give-up, what the replies that have arrived whole on its connection answer
// is settled: they came before the request, so they answer only requests before it (a late reply, a query's
// answer, or none: a stray), and read first, they free the queries whose answers came. Nothing a receive must judge
// is taken (a reply it awaits, a header it refuses, a reply no channel owes anything, bytes not yet whole), and
// nothing waits.
void settle_arrived(StackContext* context, StackSocket* s) {
    ArrivedReply reply{};
    for (take_arrived(context, s); !s->out_of_step && arrived_whole(s, &reply); take_arrived(context, s)) {
        StackChannel* replied = reply.id < s->id_table_size && s->id_table != nullptr ? s->id_table[reply.id] : nullptr;
        if (replied == nullptr || replied->owed.empty()) return;
        const int32_t answered = answered_request(*replied, reply.opcode, s->received_bytes - s->buffered);
        const bool stray = answered == kNoOwedReply;
        if (stray ? (context->flags & STACK_SKIP_UNMATCHED) == 0
                  : replied->owed[static_cast<size_t>(answered)].awaited) {
            return;
        }
        // The reply is whole and in step: none of this waits.
        int32_t channel = replied->index;
        StackTimeout none{0, 0};
        OpHeader header{0, 0, 0};
        if (read_frame_header_within(context, s, &channel, &none) != 0 ||
            read_op_header(context, s, &header) != kOpHeaderFields) {
            return;
        }
        if (stray) {
            count_stray(replied, header.opcode);
        } else {
            settle(replied, s, answered);
        }
        discard_reply(context, s, channel, header.flags);
    }
}

// Whether a request given up on waits for no resynchronising query behind it.
bool needs_resync(const StackChannel& c) {
    for (auto r = c.owed.rbegin(); r != c.owed.rend(); ++r) {
        if (r->resync) return false;
        if (!r->awaited) return true;
    }
    return false;
}

// Queues the channel's first resynchronising query that no owed request carries, other than the request's own
// opcode. When none is left, the request of `opcode` goes out alone unless a late reply could answer it: then it
// stays unsent, and the connection as it is, until replies come that settle the requests it could be taken for.
int32_t queue_resync(StackContext* context, StackChannel* c, uint32_t opcode) {
    const auto query = std::find_if(c->queries.begin(), c->queries.end(),
                                    [c, opcode](uint32_t q) { return q != opcode && !owes(*c, q); });
    if (query == c->queries.end()) {
        // No owed request carries its opcode, so no late reply passes for its answer: like a query's, that answer
        // settles every request before it.
        return owes(*c, opcode) ? kStackTimeout : 0;
    }
    int32_t status = send_op_header(context, c->index, *query);
    // Without its query the request could be answered by a late reply.
    if (status < 0) return fall_out_of_step(context, c->socket, status);
    // A header without its argument frame would make the peer take the next frame for them.
    status = send_arguments(context, c->index, "");
    if (status < 0) return break_framing(context, c->socket, status);
    owe_reply(c, OwedReply{*query, false, true});
    return 0;
}

}  // namespace

namespace stack_detail {

void stamp_queued_requests(StackContext* context) {
    bool queued = false;
    for (StackSocket* s = context->sockets.first(); s != nullptr; s = context->sockets.after(s)) {
        if (!s->requests_queued) continue;
        // One look, without waiting, per connection and flush: what has arrived by now was sent before the module
        // could read these requests.
        s->horizon = s->received_bytes + socket_arrived_bytes(s);
        queued = true;
    }
    if (!queued) return;
    for (StackChannel* c = context->channels.first(); c != nullptr; c = context->channels.after(c)) {
        if (c->socket == nullptr || !c->socket->requests_queued) continue;
        for (auto r = c->owed.rbegin(); r != c->owed.rend() && r->horizon == kNotSent; ++r)
            r->horizon = c->socket->horizon;
    }
    for (StackSocket* s = context->sockets.first(); s != nullptr; s = context->sockets.after(s)) {
        s->requests_queued = false;
    }
}

}  // namespace stack_detail

int32_t send_op_header(StackContext* context, int32_t channel, uint32_t opcode) {
    const StackChannel* c = channel_at(context, channel);
    if (c == nullptr || c->socket == nullptr) return context == nullptr ? kStackBadHandle : kStackBadIndex;
    uint16_t check_word = op_check_word(c->socket->sent_frames);
    uint16_t flags = kOpHeaderArgumentsFollow;
    return send_arguments(context, channel, kOpHeaderFormat, &check_word, &flags, &opcode);
}

int32_t receive_op_header(StackContext* context, int32_t* channel, uint16_t* flags, uint32_t expected_opcode) {
    if (context == nullptr) return kStackBadHandle;
    if (channel == nullptr) return kStackBadIndex;
    StackSocket* s = nullptr;
    return read_reply_header(context, channel, flags, expected_opcode, &s);
}

int32_t send_request(StackContext* context, int32_t channel, uint32_t opcode, const char* format,
                     ArgumentList arguments) {
    if (context == nullptr) return kStackBadHandle;
    if ((context->flags & STACK_SIMULATE) != 0) return 0;
    StackChannel* c = channel_at(context, channel);
    if (c == nullptr || c->socket == nullptr) return kStackBadIndex;
    if (!can_frame(context, c->socket)) return kStackOutOfStep;
    // The call gave up waiting on this connection: it starts nothing more there. A tear-down still sends.
    if (!context->closing && gave_up_in_call(context, c->socket)) return kStackTimeout;
    // A header queued without its arguments would make the peer take the next request for them.
    const int32_t size = measure_arguments(format, arguments);
    if (size < 0) return size;
    try {
        c->owed.reserve(c->owed.size() + 2);
    } catch (const std::bad_alloc&) {
        return kStackNoMemory;
    }
    // A tear-down judges no reply, so it does not resynchronise.
    if (!context->closing && needs_resync(*c)) {
        settle_arrived(context, c->socket);
        if (!can_frame(context, c->socket)) return kStackOutOfStep;
        const int32_t queued = needs_resync(*c) ? queue_resync(context, c, opcode) : 0;
        if (queued < 0) return queued;
    }
    int32_t status = send_op_header(context, channel, opcode);
    if (status < 0) return status;
    status = send_arguments(context, channel, format, arguments);
    // The header is queued: without its argument frame the peer would take the next frame for them.
    if (status < 0) return break_framing(context, c->socket, status);
    // Still no query behind the last request given up on: none was left, and this request goes out as the query. A
    // tear-down's request is taken as one too: it judges no reply, so its answer may settle whatever came before it,
    // and behind a query owed since a silence it is still told from a stray, which it would wait for in vain.
    owe_reply(c, OwedReply{opcode, true, context->closing || needs_resync(*c)});
    return status;
}

int32_t receive_response(StackContext* context, int32_t* channel, uint32_t expected_opcode, const char* format,
                         ArgumentList arguments) {
    if (context == nullptr) return kStackBadHandle;
    if ((context->flags & STACK_SIMULATE) != 0) return 0;
    if (channel == nullptr) return kStackBadIndex;
    const int32_t requested = *channel;
    const StackChannel* c = channel_at(context, requested);
    // Every reply the channel owes was given up on already: there is nothing left to wait for.
    if (c != nullptr && c->socket != nullptr && !c->socket->out_of_step && !c->owed.empty() && !awaits_any(*c)) {
        return kStackTimeout;
    }
    uint16_t flags = 0;
    StackSocket* s = nullptr;
    int32_t status = read_reply_header(context, channel, &flags, expected_opcode, &s);
    if (status < 0) {
        if (requested >= 0) {
            StackChannel* waited = channel_at(context, requested);
            give_up(context, requested, waited == nullptr ? nullptr : waited->socket, status);
        }
        return status;
    }
    if ((flags & kOpHeaderArgumentsFollow) == 0) return 0;
    status = announced_arguments(context, s, channel);
    if (status == 0) status = unmarshal_arguments(context, s, format, arguments);
    // Whatever the format left of the payload goes too, so that the next reply starts at a frame boundary.
    drain_socket_payload(context, s);
    return status;
}

int32_t owe_displaced_reply(StackContext* context, int32_t channel, uint32_t opcode) {
    if (context == nullptr) return kStackBadHandle;
    StackChannel* c = channel_at(context, channel);
    if (c == nullptr) return kStackBadIndex;
    try {
        // It may have come already, waiting unread: no horizon keeps it from answering this entry.
        c->owed.push_back(OwedReply{opcode, false, false, 0});
    } catch (const std::bad_alloc&) {
        return kStackNoMemory;
    }
    return 0;
}

int32_t set_resync_queries(StackContext* context, int32_t channel, const uint32_t* queries, int32_t count) {
    if (context == nullptr) return kStackBadHandle;
    StackChannel* c = channel_at(context, channel);
    if (c == nullptr) return kStackBadIndex;
    if (queries == nullptr || count < 1) return kStackBadBuffer;
    c->queries = std::span(queries, static_cast<size_t>(count));
    return 0;
}

int32_t stray_reply_count(const StackContext* context, int32_t channel, uint32_t reply_opcode) {
    const StackChannel* c = channel_at(context, channel);
    if (c == nullptr) return -1;
    const size_t i = stray_slot(*c, reply_opcode);
    return static_cast<int32_t>((i < c->stray_opcodes ? c->strays[i].count : 0) + c->strays_of_any_opcode);
}

// Remote operations: a request is an operation header frame and an argument frame; the reply's header is checked
// against the receiving side's frame counter and the expected opcode before its values are read.
#include "libquor/stack/stack_internal.h"

using namespace stack_detail;

namespace {

constexpr char kOpHeaderFormat[] = "%2 %2 %4";
constexpr int32_t kOpHeaderFields = 3;

// Makes the argument frame that a reply header announced ready to read. Silence in its place leaves the
// connection out of step: the frame may still come and would be taken for the next reply's header.
int32_t announced_arguments(StackContext* context, StackSocket* s, int32_t* channel) {
    if (s->pending_payload > 0) return 0;
    const int32_t status = read_frame_header(context, s, channel);
    return status == kStackTimeout ? fall_out_of_step(context, s, status) : status;
}

// Discards the rest of a reply whose header was read.
void discard_reply(StackContext* context, StackSocket* s, int32_t channel, uint16_t flags) {
    if ((flags & kOpHeaderArgumentsFollow) == 0) return;
    if (announced_arguments(context, s, &channel) == 0) drain_socket_payload(context, s);
}

// A receive that waited in vain for the reply owed on `channel`: that reply is still to come, late.
void give_up(StackContext* context, int32_t channel) {
    StackChannel* c = channel_at(context, channel);
    if (c == nullptr || c->awaited == 0) return;
    --c->awaited;
    ++c->abandoned;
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
        if (status == kStackTimeout && requested >= 0 && s != nullptr && !s->out_of_step) give_up(context, requested);
        if (status != 0) return status;
        *channel = working;
        if (s->pending_payload != kOpHeaderSize) {
            drain_socket_payload(context, s);
            return kStackBadResponse;
        }
        void* const fields[] = {&header.check_word, &header.flags, &header.opcode};
        status = unmarshal_arguments(context, s, kOpHeaderFormat, ArgumentList{fields, kOpHeaderFields});
        if (status < 0) return status;
        if (flags != nullptr) *flags = header.flags;
        if (status != kOpHeaderFields || header.check_word != op_check_word(s->received_frames)) {
            return kStackBadResponse;
        }
        StackChannel* replied = channel_at(context, working);
        if (replied != nullptr && replied->abandoned > 0) {
            // Replies on a channel come in request order: this one belongs to a request whose receive gave up.
            --replied->abandoned;
            discard_reply(context, s, working, header.flags);
            continue;
        }
        if (replied != nullptr && replied->awaited > 0) --replied->awaited;
        if (header.opcode == expected && (requested < 0 || working == requested)) {
            *reply_socket = s;
            return 0;
        }
        // The reply of another request: discard it whole.
        discard_reply(context, s, working, header.flags);
        if ((context->flags & STACK_SKIP_UNMATCHED) == 0) return kStackResponseMismatch;
    }
}

}  // namespace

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
    if (c->socket->out_of_step) return kStackOutOfStep;
    // A header queued without its arguments would make the peer take the next request for them.
    const int32_t size = measure_arguments(format, arguments);
    if (size < 0) return size;
    int32_t status = send_op_header(context, channel, opcode);
    if (status < 0) return status;
    status = send_arguments(context, channel, format, arguments);
    if (status < 0) return fall_out_of_step(context, c->socket, status);
    ++c->awaited;
    return status;
}

int32_t receive_response(StackContext* context, int32_t* channel, uint32_t expected_opcode, const char* format,
                         ArgumentList arguments) {
    if (context == nullptr) return kStackBadHandle;
    if ((context->flags & STACK_SIMULATE) != 0) return 0;
    if (channel == nullptr) return kStackBadIndex;
    uint16_t flags = 0;
    StackSocket* s = nullptr;
    int32_t status = read_reply_header(context, channel, &flags, expected_opcode, &s);
    if (status < 0) return status;
    if ((flags & kOpHeaderArgumentsFollow) == 0) return 0;
    status = announced_arguments(context, s, channel);
    if (status == 0) status = unmarshal_arguments(context, s, format, arguments);
    // Whatever the format left of the payload goes too, so that the next reply starts at a frame boundary.
    drain_socket_payload(context, s);
    return status;
}

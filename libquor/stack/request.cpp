// Remote operations: a request is an operation header frame and an argument frame; the reply's header is checked
// against the receiving side's frame counter and the expected opcode before its values are read.
#include "libquor/stack/stack_internal.h"

using namespace stack_detail;

namespace {

constexpr char kOpHeaderFormat[] = "%2 %2 %4";
constexpr int32_t kOpHeaderFields = 3;
constexpr int32_t kOpHeaderSize = 8;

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
        void* const fields[] = {&header.check_word, &header.flags, &header.opcode};
        status = unmarshal_arguments(context, s, kOpHeaderFormat, ArgumentList{fields, kOpHeaderFields});
        if (status < 0) return status;
        if (flags != nullptr) *flags = header.flags;
        if (status != kOpHeaderFields || header.check_word != op_check_word(s->received_frames)) {
            return kStackBadResponse;
        }
        if (header.opcode == expected && (requested < 0 || working == requested)) {
            *reply_socket = s;
            return 0;
        }
        // The reply of another request: discard it whole.
        if ((header.flags & kOpHeaderArgumentsFollow) != 0) {
            int32_t argument_channel = working;
            if (next_payload_on(context, s, &argument_channel) == 0) drain_socket_payload(context, s);
        }
        if ((context->flags & STACK_SKIP_UNMATCHED) == 0) return kStackResponseMismatch;
    }
}

}  // namespace

int32_t send_op_header(StackContext* context, int32_t channel, uint32_t opcode) {
    // A channel without a connection counts -1 here; send_arguments refuses it.
    uint16_t check_word = op_check_word(sent_frame_count(context, channel));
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
    const int32_t status = send_op_header(context, channel, opcode);
    if (status < 0) return status;
    return send_arguments(context, channel, format, arguments);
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
    status = next_payload_on(context, s, channel);
    if (status == 0) status = unmarshal_arguments(context, s, format, arguments);
    // Whatever the format left of the payload goes too, so that the next reply starts at a frame boundary.
    drain_socket_payload(context, s);
    return status;
}

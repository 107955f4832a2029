// The argument-format language: one walker over the format text drives measuring, writing and reading a frame's
// values.
#include <bit>
#include <cstring>

#include "libquor/stack/stack_internal.h"
#include "platform/heap/heap.h"

using namespace stack_detail;

namespace {

enum class WalkState { kBetween, kAfterPercent, kAfterArray };

// Checks a received array before anything is allocated or written for it; `count_taken` is what the count's
// field took from the payload (0: the payload ended before it, and the count is the caller's own).
using ArrayCheck = int32_t (*)(int32_t capacity, int32_t length, int32_t size, const void* elements,
                               int32_t count_taken, void* data);

struct Walk {
    FieldCallback field;
    ArrayCheck check_array;  // null in the sending passes
    void* data;
};

struct ChannelData {
    StackContext* context;
    StackSocket* socket;
};

// Reading keeps count of the fields the payload held: once it ends, the fields after it are not read.
struct ReceiveData : ChannelData {
    int32_t present = 0;
    bool ended = false;
};

bool is_size_digit(char c) {
    return c >= '1' && c <= '9';
}

int32_t walk_format(const char* format, ArgumentList arguments, const Walk& walk) {
    if (format == nullptr) return 0;
    if (arguments.items == nullptr) return kStackBadBuffer;
    int32_t next_argument = 0;
    const auto take_argument = [&]() -> void* {
        return next_argument < arguments.count ? arguments.items[next_argument++] : nullptr;
    };
    const size_t length = strnlen(format, kMaxFormatLength);
    // The optional second digit directly follows the size digit, within the characters read.
    const auto second_digit = [&](size_t& i) -> int32_t {
        if (i + 1 < length && is_size_digit(format[i + 1])) return format[++i] - '0';
        return 0;
    };

    WalkState state = WalkState::kBetween;
    int32_t fields = 0;
    int32_t capacity = 0;
    int32_t array_length = 0;
    int32_t count_taken = 0;
    for (size_t i = 0; i < length; ++i) {
        const char c = format[i];
        switch (state) {
            case WalkState::kBetween:
                if (c == '%')
                    state = WalkState::kAfterPercent;
                else if (c != ' ')
                    return kStackBadFormat;
                break;

            case WalkState::kAfterPercent:
                if (c == 'a') {
                    auto* count = static_cast<int32_t*>(take_argument());
                    if (count == nullptr) return kStackBadBuffer;
                    capacity = *count;
                    const int32_t status = walk.field(1, sizeof(int32_t), 0, count, walk.data);
                    ++fields;
                    if (status < 0) return status;
                    count_taken = status;
                    if (capacity > 0 && capacity < *count) return kStackArrayTooLong;
                    array_length = *count;
                    state = WalkState::kAfterArray;
                } else if (is_size_digit(c)) {
                    const int32_t size = c - '0';
                    const int32_t second = second_digit(i);
                    void* value = take_argument();
                    ++fields;
                    const int32_t status = walk.field(1, size, second, value, walk.data);
                    if (status < 0) return status;
                    state = WalkState::kBetween;
                } else {
                    return kStackBadFormat;
                }
                break;

            case WalkState::kAfterArray: {
                if (!is_size_digit(c)) return kStackBadFormat;
                const int32_t size = c - '0';
                const int32_t second = second_digit(i);
                auto* elements = static_cast<void**>(take_argument());
                ++fields;
                if (elements == nullptr) return kStackBadBuffer;
                if (walk.check_array != nullptr) {
                    const int32_t status =
                        walk.check_array(capacity, array_length, size, *elements, count_taken, walk.data);
                    if (status < 0) return status;
                }
                if (array_length > 0 && *elements == nullptr) {
                    // Zero-filled; a byte array gets one more zero, uncounted, so that a text is always terminated.
                    const int64_t bytes = static_cast<int64_t>(array_length) * size + (size == 1 ? 1 : 0);
                    *elements =
                        heap::HeapAlloc(heap::GetProcessHeap(), heap::HEAP_ZERO_MEMORY, static_cast<size_t>(bytes));
                    if (*elements == nullptr) return kStackNoMemory;
                }
                const int32_t status = walk.field(array_length, size, second, *elements, walk.data);
                if (status < 0) return status;
                state = WalkState::kBetween;
                break;
            }
        }
    }
    return fields;
}

int32_t measure_field(int32_t count, int32_t size, int32_t /*second*/, void* pointer, void* data) {
    auto* total = static_cast<int32_t*>(data);
    const int64_t product = static_cast<int64_t>(count) * size;
    if (product < 0) return kStackBadDataSize;
    if (size > static_cast<int32_t>(sizeof(uint64_t)) || !std::has_single_bit(static_cast<uint32_t>(size))) {
        return kStackBadDataSize;
    }
    if (product > 0 && pointer == nullptr) return kStackBadBuffer;
    // Anything beyond one frame's payload is refused here, before the running total could overflow.
    if (*total + product > kMaxFramePayload) return kStackBadDataSize;
    *total += static_cast<int32_t>(product);
    return *total;
}

int32_t marshal_field(int32_t count, int32_t size, int32_t second, void* pointer, void* data) {
    const auto* channel = static_cast<const ChannelData*>(data);
    return marshal_values(channel->context, channel->socket, pointer, count, size, second);
}

int32_t unmarshal_field(int32_t count, int32_t size, int32_t second, void* pointer, void* data) {
    auto* receive = static_cast<ReceiveData*>(data);
    if (static_cast<int64_t>(count) * size > 0 && receive->socket->pending_payload == 0) receive->ended = true;
    if (receive->ended) return 0;
    const int32_t taken = unmarshal_values(receive->context, receive->socket, pointer, count, size, second);
    if (taken >= 0) ++receive->present;
    return taken;
}

// The peer announces array lengths: one that the rest of the payload cannot hold is refused before anything is
// allocated, and a caller's buffer is written only when its capacity is known. A reply that ended before the
// count leaves the array as the caller preset it.
int32_t check_received_array(int32_t capacity, int32_t length, int32_t size, const void* elements, int32_t count_taken,
                             void* data) {
    if (count_taken == 0) return 0;
    const auto* channel = static_cast<const ChannelData*>(data);
    // Elements of a size without an encoding are refused before their number is weighed against the payload.
    int32_t refused = 0;
    if (length > 0 && !is_codable_size(size)) {
        refused = kStackBadDataSize;
    } else if (length < 0 || static_cast<int64_t>(length) * size > channel->socket->pending_payload) {
        refused = kStackDecodeFailed;
    }
    if (refused != 0) {
        drain_socket_payload(channel->context, channel->socket);
        return refused;
    }
    if (length > 0 && elements != nullptr && capacity <= 0) return kStackBadBuffer;
    return 0;
}

}  // namespace

namespace stack_detail {

int32_t measure_arguments(const char* format, ArgumentList arguments) {
    int32_t total = 0;
    const int32_t status = walk_format(format, arguments, Walk{measure_field, nullptr, &total});
    return status < 0 ? status : total;
}

int32_t unmarshal_arguments(StackContext* context, StackSocket* socket, const char* format, ArgumentList arguments) {
    ReceiveData receive{{context, socket}};
    const int32_t status = walk_format(format, arguments, Walk{unmarshal_field, check_received_array, &receive});
    return status < 0 ? status : receive.present;
}

}  // namespace stack_detail

int32_t parse_argument_format(const char* format, ArgumentList arguments, FieldCallback callback, void* data) {
    return walk_format(format, arguments, Walk{callback, nullptr, data});
}

int32_t send_arguments(StackContext* context, int32_t channel, const char* format, ArgumentList arguments) {
    if (context == nullptr) return kStackBadHandle;
    const int32_t total = measure_arguments(format, arguments);
    if (total < 0) return total;
    const int32_t status = write_frame_header(context, channel, total);
    if (status != 0) return status;
    ChannelData data{context, channel_at(context, channel)->socket};
    const int32_t fields = walk_format(format, arguments, Walk{marshal_field, nullptr, &data});
    context->pending_send = 1;
    // Measured values can only fail to go out with a flush: the frame stays short of what its header announced.
    return fields < 0 ? break_framing(context, data.socket, fields) : fields;
}

int32_t receive_arguments(StackContext* context, int32_t* channel, const char* format, ArgumentList arguments) {
    StackSocket* s = nullptr;
    const int32_t status = select_payload(context, channel, &s, true);
    if (status != 0) return status;
    return unmarshal_arguments(context, s, format, arguments);
}

int32_t send_header_only(StackContext* context, int32_t channel, const char* format, ArgumentList arguments) {
    if (context == nullptr) return kStackBadHandle;
    const int32_t total = measure_arguments(format, arguments);
    if (total < 0) return total;
    const int32_t status = write_frame_header(context, channel, total);
    if (status == 0) context->pending_send = 1;
    return status;
}

void free_received_array(void* block) {
    if (block != nullptr) heap::HeapFree(heap::GetProcessHeap(), 0, block);
}

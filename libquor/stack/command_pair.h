// The shape of every remote operation: a send half and a receive half around send_request / receive_response.
//
//   send_command(context, channel, opcode, "%4 %1", value, flag)          -> 0 or a code
//   receive_command(context, channel, opcode, "%4 %8", reading)           -> the reply's status word, or a code
//
// The reply format starts with the status word ("%4"), which the receive half supplies itself and presets to 0, so
// a reply without an argument frame reads as success with the results as preset. Booleans travel as one byte
// (0xFF true, 0 false; any nonzero byte reads true). A text result (char*) travels as "%a1": a null text is
// allocated by the receive (release it with free_received_array); otherwise its capacity is its current length + 1.
// A reply or request whose field count is neither 0 nor that of the format gives kStackArgumentMismatch, except
// a reply of its status alone whose status is an error: that error is the result.
#pragma once

#include <array>
#include <cstring>
#include <tuple>
#include <type_traits>

#include "libquor/stack/stack.h"

namespace stack_detail {

inline constexpr uint8_t kWireTrue = 0xFF;
inline constexpr uint8_t kWireFalse = 0x00;

// One request value as the argument pointers of its fields.
template <typename T>
struct RequestSlot {
    static constexpr int32_t kFields = 1;
    const T* value;
    explicit RequestSlot(const T& v) : value(&v) {}
    void** put(void** out) {
        *out = argument(value);
        return out + 1;
    }
};

template <>
struct RequestSlot<bool> {
    static constexpr int32_t kFields = 1;
    uint8_t byte;
    explicit RequestSlot(bool v) : byte(v ? kWireTrue : kWireFalse) {}
    void** put(void** out) {
        *out = &byte;
        return out + 1;
    }
};

// A text goes with its terminating zero, which the peer's count includes.
template <>
struct RequestSlot<const char*> {
    static constexpr int32_t kFields = 2;
    int32_t count;
    const char* text;
    explicit RequestSlot(const char* v) : count(static_cast<int32_t>(std::strlen(v)) + 1), text(v) {}
    void** put(void** out) {
        out[0] = &count;
        out[1] = &text;
        return out + 2;
    }
};

// One reply result as the argument pointers of its fields; finish() hands a received value back.
template <typename T>
struct ReplySlot {
    static constexpr int32_t kFields = 1;
    T* result;
    explicit ReplySlot(T& r) : result(&r) {}
    void** put(void** out) {
        *out = result;
        return out + 1;
    }
    void finish() {}
};

template <>
struct ReplySlot<bool> {
    static constexpr int32_t kFields = 1;
    bool* result;
    uint8_t byte;
    explicit ReplySlot(bool& r) : result(&r), byte(r ? kWireTrue : kWireFalse) {}
    void** put(void** out) {
        *out = &byte;
        return out + 1;
    }
    void finish() { *result = byte != 0; }
};

// The receive leaves the count that arrived in `count`. A peer text that fills the caller's buffer without its
// closing zero is cut to the buffer, so the text never runs past it; an allocated text is always terminated.
template <>
struct ReplySlot<char*> {
    static constexpr int32_t kFields = 2;
    char** text;
    int32_t capacity;
    int32_t count;
    explicit ReplySlot(char*& r)
        : text(&r), capacity(r == nullptr ? 0 : static_cast<int32_t>(std::strlen(r)) + 1), count(capacity) {}
    void** put(void** out) {
        out[0] = &count;
        out[1] = text;
        return out + 2;
    }
    void finish() {
        if (capacity > 0 && *text != nullptr) (*text)[count >= 0 && count < capacity ? count : capacity - 1] = '\0';
    }
};

template <typename T>
using RequestSlotOf =
    RequestSlot<std::conditional_t<std::is_same_v<std::decay_t<T>, char*>, const char*, std::decay_t<T>>>;

// The argument pointers of all slots, in order.
template <int32_t N, typename Tuple>
std::array<void*, N + 1> pointers_of(Tuple& slots, void* first = nullptr) {
    std::array<void*, N + 1> items{};
    void** out = items.data();
    if (first != nullptr) *out++ = first;
    std::apply([&out](auto&... slot) { ((out = slot.put(out)), ...); }, slots);
    return items;
}

[[nodiscard]] constexpr bool field_count_matches(int32_t result, int32_t fields) {
    return result == 0 || result == fields;
}

// The field count of a reply that held its status word and nothing more.
inline constexpr int32_t kStatusOnly = 1;

}  // namespace stack_detail

// Whether a send half failed because its values cannot be laid out in one frame (too large, a format outside
// the grammar, a missing value). Such a request is refused before any of it is queued, so no reply can come
// and its receive half would only wait out the network timeout.
[[nodiscard]] constexpr bool request_refused(int32_t sent) {
    return sent == kStackBadDataSize || sent == kStackBadFormat || sent == kStackBadBuffer;
}

// The two calls under a command pair. Tests put in their own to get field counts the wire cannot produce.
struct CommandWire {
    int32_t (*send)(StackContext* context, int32_t channel, uint32_t opcode, const char* format,
                    ArgumentList arguments);
    int32_t (*receive)(StackContext* context, int32_t* channel, uint32_t expected_opcode, const char* format,
                       ArgumentList arguments);
};

inline constexpr CommandWire kStackWire{send_request, receive_response};

template <typename... Values>
[[nodiscard]] int32_t send_command(const CommandWire& wire, StackContext* context, int32_t channel, uint32_t opcode,
                                   const char* format, const Values&... values) {
    std::tuple<stack_detail::RequestSlotOf<Values>...> slots{stack_detail::RequestSlotOf<Values>(values)...};
    constexpr int32_t kFields = (0 + ... + stack_detail::RequestSlotOf<Values>::kFields);
    auto items = stack_detail::pointers_of<kFields>(slots);
    const int32_t result = wire.send(context, channel, opcode, format, ArgumentList{items.data(), kFields});
    if (result < 0) return result;
    return stack_detail::field_count_matches(result, kFields) ? 0 : kStackArgumentMismatch;
}

template <typename... Values>
[[nodiscard]] int32_t send_command(StackContext* context, int32_t channel, uint32_t opcode, const char* format,
                                   const Values&... values) {
    return send_command(kStackWire, context, channel, opcode, format, values...);
}

template <typename... Results>
[[nodiscard]] int32_t receive_command(const CommandWire& wire, StackContext* context, int32_t channel, uint32_t opcode,
                                      const char* format, Results&... results) {
    int32_t reply_channel = channel;
    int32_t status = 0;
    std::tuple<stack_detail::ReplySlot<Results>...> slots{stack_detail::ReplySlot<Results>(results)...};
    constexpr int32_t kFields = 1 + (0 + ... + stack_detail::ReplySlot<Results>::kFields);
    auto items = stack_detail::pointers_of<kFields>(slots, &status);
    const int32_t result = wire.receive(context, &reply_channel, ~opcode, format, ArgumentList{items.data(), kFields});
    if (result < 0) return result;
    std::apply([](auto&... slot) { (slot.finish(), ...); }, slots);
    // A module that refuses an operation may answer with its status alone; its error is the result.
    if (result == stack_detail::kStatusOnly && is_error_status(status)) return status;
    return stack_detail::field_count_matches(result, kFields) ? status : kStackArgumentMismatch;
}

template <typename... Results>
[[nodiscard]] int32_t receive_command(StackContext* context, int32_t channel, uint32_t opcode, const char* format,
                                      Results&... results) {
    return receive_command(kStackWire, context, channel, opcode, format, results...);
}

// What the receive-path targets check of one receive. The exchange's own reply, read apart from the stack by
// BodyReader, says what the receive must give (CheckReply); whether it must give that, may or must fail instead as
// a receive that got no reply, must fail with the lost connection, or may give anything, follows from what the
// module did before (link_model.h).
#pragma once

#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string_view>
#include <type_traits>
#include <vector>

#include "libquor/stack/big_endian.h"
#include "libquor/stack/stack.h"
#include "scripted_module.h"

namespace fuzz {

// How far an exchange's receive can be judged, and the reply the module answered its request with.
struct Reply {
    enum Judging : uint8_t {
        kNothing,    // the module sent what could pass for frames of any reply: anything may come
        kOwnOrNone,  // the receive gets its own reply or none
        // The receive gets its own reply, read as far as the bytes that came, or fails with a code of the stack:
        // the reply announced more than came, so the decoding may stop at the missing bytes.
        kOwnOrFailure,
        kOwn,   // the receive gets its own reply
        kNone,  // the receive gets no reply: its own never came, or it met a refused header first
        kLost,  // the connection is lost for good: the receive fails with the lost connection
    };
    Judging judging;
    // The argument bytes of the exchange's own reply, when the receive may get it (none for a reply without
    // argument frame).
    std::string_view body;
};

// A reply's argument bytes as the protocol lays them out: every value big-endian, "%84" as two big-endian
// 32-bit halves in memory order, an array as an int32 count and then its elements. Each read is false once the
// bytes do not hold the whole field.
class BodyReader {
public:
    explicit BodyReader(std::string_view body) : rest_(body) {}

    template <typename T>
    bool Value(T& value) {
        using Bits = std::conditional_t<
            sizeof(T) == 1, uint8_t,
            std::conditional_t<sizeof(T) == 2, uint16_t, std::conditional_t<sizeof(T) == 4, uint32_t, uint64_t>>>;
        if (rest_.size() < sizeof(T)) return false;
        value = std::bit_cast<T>(load_big_endian<Bits>(Bytes(rest_)));
        rest_.remove_prefix(sizeof(T));
        return true;
    }
    bool Halves(double& value) {
        uint32_t first = 0;
        uint32_t second = 0;
        if (!Value(first) || !Value(second)) return false;
        const uint32_t halves[] = {first, second};
        std::memcpy(&value, halves, sizeof value);
        return true;
    }
    // The elements of an array of `capacity` at most (0: any count); `halves` for "%a84".
    template <typename T>
    bool Array(std::vector<T>& elements, int32_t capacity = 0, bool halves = false) {
        int32_t count = 0;
        if (!Value(count) || count < 0 || (capacity > 0 && count > capacity)) return false;
        if (rest_.size() / sizeof(T) < static_cast<size_t>(count)) return false;
        elements.resize(static_cast<size_t>(count));
        for (T& element : elements) {
            if constexpr (std::is_same_v<T, double>) {
                if (halves) {
                    Halves(element);
                    continue;
                }
            }
            Value(element);
        }
        return true;
    }

private:
    std::string_view rest_;
};

inline void Expect(bool holds, const char* what) {
    if (holds) return;
    std::fprintf(stderr, "the stack does not do what the module's replies call for: %s\n", what);
    std::abort();
}

// The values of two reads are the same, bit for bit (a NaN is a value like any other).
template <typename T>
bool Same(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}
template <typename T>
bool Same(std::span<const T> a, const std::vector<T>& b) {
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size_bytes()) == 0);
}

inline constexpr size_t kStatusWordSize = sizeof(int32_t);

// What a receive that got no reply gives: a failure of the link or of a reply's header, with every result as the
// caller preset it.
inline bool NoReply(int32_t result, bool preset) {
    return (result == kStackTimeout || result == kStackConnectionLost || result == kStackBadResponse) && preset;
}

// Judges a receive that gave `result`: `mismatch` says why it does not give what the exchange's own reply gives
// (null: it does), `preset` whether every result is as the caller preset it.
inline void Judge(const Reply& reply, const char* mismatch, int32_t result, bool preset) {
    switch (reply.judging) {
        case Reply::kNothing:
            return;
        case Reply::kOwn:
            Expect(mismatch == nullptr, mismatch);
            return;
        case Reply::kOwnOrNone:
            Expect(mismatch == nullptr || NoReply(result, preset),
                   "an exchange got neither its own reply nor the failure of a receive that got none");
            return;
        case Reply::kOwnOrFailure:
            Expect(mismatch == nullptr || (result < 0 && stack_status_text(result) != nullptr),
                   "an exchange that met a reply cut short got neither its own reply nor a failure of the stack");
            return;
        case Reply::kNone:
            Expect(NoReply(result, preset), "an exchange that got no reply did not fail as a receive that got none");
            return;
        case Reply::kLost:
            Expect(result == kStackConnectionLost && preset,
                   "an exchange on a connection lost for good did not fail with the lost connection");
            return;
    }
}

// One receive of a command pair against the exchange's own reply: an empty argument frame reads as success with
// every result as the caller preset it; one that holds every field of the format (`whole`; more bytes are ignored)
// gives its status word and exactly the values that BodyReader read (`same()`, asked only once the result is that
// status word: only then did the receive take this reply). One of its status word alone gives that status when it
// is an error, else the stack's argument mismatch, and leaves the results as preset; any other is refused by the
// stack.
template <typename SameValues>
void CheckReply(const Reply& reply, int32_t result, bool whole, int32_t status, SameValues same, bool preset) {
    const char* mismatch = nullptr;
    if (reply.body.empty()) {
        if (result != 0 || !preset) mismatch = "an empty reply not read as success with the results as preset";
    } else if (whole) {
        if (result != status) {
            mismatch = "the status word of a whole reply";
        } else if (!same()) {
            mismatch = "the values of a whole reply";
        }
    } else if (reply.body.size() == kStatusWordSize) {
        if (result != (is_error_status(status) ? status : kStackArgumentMismatch)) {
            mismatch = "a reply of its status alone";
        } else if (!preset) {
            mismatch = "the results of a reply of its status alone";
        }
    } else if (stack_status_text(result) == nullptr) {
        mismatch = "a reply cut short not refused by the stack";
    }
    Judge(reply, mismatch, result, preset);
}

}  // namespace fuzz

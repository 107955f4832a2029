// The receive-path targets' link and what they check. A stack context of two channels (ids 1 and 2) on one
// connection of the memory network, whose module answers each request with the next reply of a script
// (scripted_module.h). Input: one byte of module behaviour (bits 0-5: the most bytes one receive takes, 0 for no
// limit; bit 6: once the script is spent, a request closes the connection, else it goes unanswered), then the
// script. Replies may be as long as a frame's payload, far beyond the receive ring.
//
// While every reply so far was well-formed, the link is in step and the reply's bytes, read apart from the stack
// by BodyReader, say what the receive must give (CheckReply).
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

#include "fuzz_support.h"
#include "libquor/stack/big_endian.h"
#include "libquor/stack/command_pair.h"
#include "libquor/stack/stack.h"
#include "scripted_module.h"

namespace fuzz {

class Link {
public:
    static constexpr int32_t kChannels = 2;
    // Each wait that finds nothing is charged a slice of this budget, so a receive gives up after a few.
    static constexpr StackTimeout kBudget{1, 0};

    Link() {
        static const bool kStarted = socket_startup() == 0;
        if (!kStarted) abort();
        AddressRequestList requests;
        AddressRequestList succeeded;
        AddressRequestList failed;
        for (const char* entry : {"127.0.0.9 7117 1", "127.0.0.9 7117 2"}) {
            if (new_address_request(&requests, entry) == nullptr) abort();
        }
        if (create_stack_context(&context_, STACK_SKIP_UNMATCHED, &requests, &succeeded, &failed) != 0 ||
            first_address_request(&failed) != nullptr || set_stack_timeout(context_, &kBudget) != 0) {
            abort();
        }
        free_address_requests(&succeeded);
    }
    Link(const Link&) = delete;
    Link& operator=(const Link&) = delete;
    ~Link() { destroy_stack_context(context_); }

    StackContext* get() const { return context_; }

private:
    StackContext* context_ = nullptr;
};

// The reply an exchange receives: its bytes are known only while every reply so far was well-formed.
struct Reply {
    bool known;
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
    std::fprintf(stderr, "the receive does not give what the module sent: %s\n", what);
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

// One receive of a command pair against a known reply: an empty argument frame reads as success with every
// result as the caller preset it; one that holds every field of the format (`whole`; more bytes are ignored)
// gives its status word and exactly the values that BodyReader read (`same`). One of its status word alone gives
// that status when it is an error, else the stack's argument mismatch, and leaves the results as preset; any
// other is refused by the stack.
inline void CheckReply(const Reply& reply, int32_t result, bool whole, int32_t status, bool same, bool preset) {
    if (!reply.known) return;
    if (reply.body.empty()) {
        Expect(result == 0 && preset, "an empty reply");
    } else if (whole) {
        Expect(result == status, "the status word of a whole reply");
        Expect(same, "the values of a whole reply");
    } else if (reply.body.size() == kStatusWordSize) {
        Expect(result == (is_error_status(status) ? status : kStackArgumentMismatch), "a reply of its status alone");
        Expect(preset, "the results of a reply of its status alone");
    } else {
        Expect(stack_status_text(result) != nullptr, "a reply cut short not refused by the stack");
    }
}

// Runs `exchange(context, channel, reply)` for the script's replies (and one request past them), on both
// channels in turn, each after sending its request.
template <typename Exchange>
int RunExchanges(const uint8_t* data, size_t size, uint32_t opcode, Exchange exchange) {
    constexpr uint8_t kChunkMask = 0x3F;
    constexpr uint8_t kCloses = 0x40;
    constexpr int kMostExchanges = 6;
    if (size == 0) return 0;
    const std::string_view script = Text(data + 1, size - 1);
    ScriptedModule module(script, data[0] & kChunkMask, (data[0] & kCloses) != 0);
    Link link;
    std::string_view records = script;
    bool inStep = true;
    for (int i = 0; i < kMostExchanges; ++i) {
        const bool spent = records.empty();
        const int32_t channel = i % Link::kChannels;
        const bool sent = send_command(link.get(), channel, opcode, "") == 0;
        const ScriptRecord record = TakeRecord(records);
        inStep = inStep && sent && !spent && record.mode == ScriptedModule::kWellFormed;
        exchange(link.get(), channel, Reply{inStep, record.body});
        if (spent) break;
    }
    return 0;
}

}  // namespace fuzz

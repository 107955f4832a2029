// Shared pieces of the stack's tests: the sockets library started per test, contexts built from entry texts,
// and wire bytes written the way the peer sees them.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "libquor/stack/stack.h"
#include "libquor/stack/stack_internal.h"
#include "stack/loopback_peer.h"

// Every wait for data gets seconds: a peer thread starved on a busy machine still answers within it.
inline constexpr StackTimeout kDataTimeout{5, 0};
// A budget of one idle slice, for a test that waits for a time-out: it ends after a quarter of a second.
inline constexpr StackTimeout kShortTimeout{0, 1};

inline Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

inline Bytes be16(uint16_t v) {
    return {static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)};
}
inline Bytes be32(uint32_t v) {
    return be16(static_cast<uint16_t>(v >> 16)) + be16(static_cast<uint16_t>(v));
}

// One frame as it travels: marker, channel id, big-endian length, payload.
inline Bytes frame(uint8_t id, const Bytes& payload) {
    return Bytes{kFrameMarker, id} + be16(static_cast<uint16_t>(payload.size())) + payload;
}

class StackTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(socket_startup(), 0); }

    void TearDown() override {
        destroy_stack_context(context_);
        free_address_requests(&requests_);
        free_address_requests(&succeeded_);
        free_address_requests(&failed_);
        socket_cleanup();
    }

    // Builds the context from entry texts; every entry ends in succeeded_ or failed_.
    int32_t create(std::initializer_list<std::string> entries, int32_t flags = 0) {
        for (const std::string& e : entries) new_address_request(&requests_, e.c_str());
        const int32_t status = create_stack_context(&context_, flags, &requests_, &succeeded_, &failed_);
        if (context_ != nullptr) {
            EXPECT_EQ(set_stack_timeout(context_, &timeout_), 0);
        }
        return status;
    }

    // The result of the entry that was taken at `index`, from whichever list holds it.
    int32_t result_of(int32_t index) {
        for (AddressRequestList* list : {&succeeded_, &failed_}) {
            if (const AddressRequest* e = find_address_request_by_index(list, index)) return e->result;
        }
        ADD_FAILURE() << "no entry with index " << index;
        return 0;
    }

    StackSocket* socket_of(int32_t channel) { return stack_detail::channel_at(context_, channel)->socket; }

    // What waits unsent in a channel's send buffer.
    Bytes unsent(int32_t channel) {
        const StackSocket* s = socket_of(channel);
        return Bytes(s->send_buffer, s->send_buffer + s->send_used);
    }

    StackContext* context_ = nullptr;
    AddressRequestList requests_;
    AddressRequestList succeeded_;
    AddressRequestList failed_;
    StackTimeout timeout_ = kDataTimeout;
};

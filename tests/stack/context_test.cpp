/*
 * Checks how address texts become the connections and channels of a stack context, and how that
 * context is then changed and taken apart. The first tests run the parser and the request lists
 * alone. The fixture's tests create a context from a list of entries, then compare the result left
 * in each entry, the succeeded and failed lists and the sockets the context holds. An entry's
 * position in the list is its channel index, counted from 0, and an entry that fails still uses up
 * its index. Creation returns 0 even when some entries fail, so the outcome has to be read per
 * entry.
 */
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "stack/stack_fixture.h"

namespace {

// ---- Address entries ------------------------------------------------------------------------------------------

struct EntryCase {
    const char* name;
    const char* text;
    const char* host;
    int32_t port;
    int32_t id;
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of EntryCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const EntryCase& c, std::ostream* os) {
    *os << c.name;
}

class EntryTextTest : public ::testing::TestWithParam<EntryCase> {};

TEST_P(EntryTextTest, ReadsHostPortAndId) {
    const stack_detail::ParsedAddress parsed = stack_detail::parse_address(GetParam().text);
    EXPECT_STREQ(parsed.host, GetParam().host);
    EXPECT_EQ(parsed.port, GetParam().port);
    EXPECT_EQ(parsed.id, GetParam().id);
}

INSTANTIATE_TEST_SUITE_P(Texts, EntryTextTest,
                         ::testing::Values(EntryCase{"PortAndId", "10.1.2.3 7117 5", "10.1.2.3", 7117, 5},
                                           EntryCase{"IdAlone", "10.1.2.3 5", "10.1.2.3", kDefaultStackPort, 5},
                                           EntryCase{"OwnPort", "localhost 4000 255", "localhost", 4000, 255},
                                           EntryCase{"HostAlone", "10.1.2.3", "10.1.2.3", kDefaultStackPort, -1},
                                           EntryCase{"IdNotANumber", "10.1.2.3 x", "10.1.2.3", kDefaultStackPort, -1}),
                         [](const auto& info) { return info.param.name; });

TEST(AddressRequests, ListsHoldEntriesInOrder) {
    AddressRequestList list;
    EXPECT_EQ(new_address_request(nullptr, "a 1"), nullptr);
    EXPECT_EQ(new_address_request(&list, nullptr), nullptr);
    // A text of exactly kAddressTextSize characters is already too long. Refused texts add nothing
    // to the list, as the check on the first entry below relies on.
    EXPECT_EQ(new_address_request(&list, std::string(kAddressTextSize, 'x').c_str()), nullptr);
    AddressRequest* a = new_address_request(&list, "alpha 1");
    AddressRequest* b = new_address_request(&list, "beta 2");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(a->index, -1);
    EXPECT_EQ(a->result, 0);
    EXPECT_EQ(first_address_request(&list), a);
    EXPECT_EQ(next_address_request(&list, a), b);
    EXPECT_EQ(next_address_request(&list, b), nullptr);
    EXPECT_EQ(previous_address_request(&list, b), a);
    // The search matches any part of the text: "eta" lies inside "beta 2" but not in "alpha 1".
    EXPECT_EQ(find_address_request_by_text(&list, "eta"), b);
    // Both entries carry index -1 at this point, yet neither is found, because -1 means that no
    // index has been given.
    EXPECT_EQ(find_address_request_by_index(&list, -1), nullptr);
    b->index = 4;
    b->result = kStackDuplicate;
    EXPECT_EQ(find_address_request_by_index(&list, 4), b);
    EXPECT_EQ(find_address_request_by_result(&list, kStackDuplicate), b);
    AddressRequestList other;
    // Moving unlinks the entry from its old list as well as adding it to the new one. That is why
    // freeing each list at the end counts one entry, not two and one.
    EXPECT_EQ(move_address_request(a, &other), 0);
    EXPECT_EQ(move_address_request(nullptr, &other), kStackBadHandle);
    EXPECT_EQ(last_address_request(&other), a);
    EXPECT_EQ(free_address_requests(&list), 1);
    EXPECT_EQ(free_address_requests(&other), 1);
}

// ---- Creating contexts ----------------------------------------------------------------------------------------

class ContextTest : public StackTest {
protected:
    [[nodiscard]] size_t connections() const { return context_->sockets.size(); }
    // Tells an index that has a channel from one whose entry failed, was empty or has been closed.
    [[nodiscard]] bool channel_open(int32_t index) const {
        return stack_detail::channel_at(context_, index) != nullptr;
    }

    // A port on 127.0.0.1 that refuses connections: bound, never listening.
    std::string refused_entry(int id) {
        refused_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        // The port is still 0 from the initialiser, so bind picks a free one and getsockname reads
        // back which. The socket stays open until TearDown, which keeps the port from being given
        // to a listener while the test runs.
        EXPECT_EQ(::bind(refused_, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        EXPECT_EQ(::getsockname(refused_, reinterpret_cast<sockaddr*>(&address), &length), 0);
        return "127.0.0.1 " + std::to_string(ntohs(address.sin_port)) + " " + std::to_string(id);
    }

    void TearDown() override {
        if (refused_ >= 0) ::close(refused_);
        StackTest::TearDown();
    }

    LoopbackPeer peer_;
    // Stays -1 in tests that never ask for a refused entry, so TearDown has nothing to close.
    int refused_ = -1;
};

// Two ids at one host and port need two channels but a single socket, and both entries count as
// succeeded.
TEST_F(ContextTest, EntriesOfOneHostAndPortShareAConnection) {
    ASSERT_EQ(create({peer_.entry(1), peer_.entry(2)}), 0);
    EXPECT_EQ(connections(), 1u);
    EXPECT_EQ(socket_of(0), socket_of(1));
    EXPECT_EQ(result_of(0), 0);
    EXPECT_EQ(result_of(1), 0);
    EXPECT_EQ(succeeded_.size(), 2u);
}

TEST_F(ContextTest, PrivateSocketsGiveEachEntryItsOwnConnection) {
    ASSERT_EQ(create({peer_.entry(1), peer_.entry(2)}, STACK_PRIVATE_SOCKETS), 0);
    EXPECT_EQ(connections(), 2u);
    EXPECT_NE(socket_of(0), socket_of(1));
}

TEST_F(ContextTest, RefusedPortFailsOnlyItsOwnEntries) {
    // The peer's port plus 2^16 must not reach the peer by being cut to 16 bits.
    const std::string beyond_16_bits = "127.0.0.1 " + std::to_string(peer_.port() + 65536) + " 4";
    // Good and bad entries are mixed so that a failure in the middle would show if it stopped or
    // shifted the later ones. Id 256 is one above the largest id a byte holds, and the bare host
    // has no id at all.
    ASSERT_EQ(
        create({peer_.entry(1), refused_entry(2), peer_.entry(3), "127.0.0.1 7117 256", "127.0.0.1", beyond_16_bits}),
        0);
    EXPECT_EQ(result_of(0), 0);
    EXPECT_EQ(result_of(1), kStackConnectionRefused);
    EXPECT_EQ(result_of(2), 0);
    EXPECT_EQ(result_of(3), kStackBadAddress);
    EXPECT_EQ(result_of(4), kStackBadAddress);
    EXPECT_EQ(result_of(5), kStackBadAddress);
    // Entries 1, 3, 4 and 5 fail. Entries 0 and 2 share the one connection that is left.
    EXPECT_EQ(failed_.size(), 4u);
    EXPECT_EQ(connections(), 1u);
    EXPECT_FALSE(channel_open(1));
    int32_t value = 0;
    EXPECT_EQ(send_arguments(context_, 1, "%4", &value), kStackBadIndex);
    // The return value is the number of arguments sent, so 1 shows that channel 2 works although
    // channel 1 before it failed.
    EXPECT_EQ(send_arguments(context_, 2, "%4", &value), 1);
}

TEST_F(ContextTest, HostsDifferingOnlyInLengthAreDifferentConnections) {
    const std::string other_host = "127.0.0.12 " + std::to_string(peer_.port()) + " 2";
    ASSERT_EQ(create({peer_.entry(1), other_host}), 0);
    EXPECT_EQ(result_of(0), 0);
    EXPECT_EQ(result_of(1), kStackConnectionRefused);  // nothing listens there: a connection of its own
}

// Both entries name the same host, port and id. The earlier one loses its channel and moves to the
// failed list with index 0, while the later one keeps the shared connection.
TEST_F(ContextTest, LaterDuplicateKeepsTheChannel) {
    ASSERT_EQ(create({peer_.entry(4), peer_.entry(4)}), 0);
    EXPECT_EQ(result_of(0), kStackDuplicate);
    EXPECT_EQ(result_of(1), 0);
    EXPECT_EQ(first_address_request(&failed_)->index, 0);
    EXPECT_FALSE(channel_open(0));
    EXPECT_TRUE(channel_open(1));
    EXPECT_EQ(connections(), 1u);
}

// An empty text counts as a success, so callers can leave a gap in the numbering: the peer's entry
// lands on channel 1.
TEST_F(ContextTest, EmptyEntryTakesAnIndexWithoutAChannel) {
    ASSERT_EQ(create({"", peer_.entry(1)}), 0);
    EXPECT_EQ(result_of(0), 0);
    EXPECT_EQ(succeeded_.size(), 2u);
    EXPECT_FALSE(channel_open(0));
    EXPECT_TRUE(channel_open(1));
}

TEST_F(ContextTest, NoConnectTakesNoEntry) {
    ASSERT_EQ(create({peer_.entry(1)}, STACK_NO_CONNECT | STACK_SIMULATE), 0);
    EXPECT_EQ(connections(), 0u);
    EXPECT_EQ(context_->channel_count, 0);
    // The entry is still in the request list, in neither the succeeded nor the failed one, since
    // creation did not process it.
    EXPECT_EQ(requests_.size(), 1u);
    EXPECT_EQ(get_stack_flags(context_), STACK_NO_CONNECT | STACK_SIMULATE);
}

TEST_F(ContextTest, CreationRefusesNullArguments) {
    StackContext* context = nullptr;
    EXPECT_EQ(create_stack_context(nullptr, 0, &requests_, &succeeded_, &failed_), kStackBadHandle);
    EXPECT_EQ(create_stack_context(&context, 0, nullptr, &succeeded_, &failed_), kStackBadHandle);
    EXPECT_EQ(context, nullptr);
    EXPECT_EQ(destroy_stack_context(nullptr), kStackBadHandle);
}

TEST_F(ContextTest, FlagsChangeOnlyTheRuntimeBits) {
    ASSERT_EQ(create({}, STACK_NO_CONNECT), 0);
    // Bit 0x10 alone may be set at run time, as the 0x50 below shows, so it is 0x01 that gets the
    // call refused. The refusal covers the whole value: 0x10 is not set either.
    EXPECT_EQ(set_stack_flags(context_, 0x11), kStackInitOnly);
    EXPECT_EQ(get_stack_flags(context_), STACK_NO_CONNECT);
    EXPECT_EQ(set_stack_flags(context_, 0x50), 0);
    EXPECT_EQ(get_stack_flags(context_), STACK_NO_CONNECT | 0x50);
    EXPECT_EQ(clear_stack_flags(context_, STACK_SIMULATE), 0);
    EXPECT_EQ(get_stack_flags(context_), STACK_NO_CONNECT | 0x40);
    // Bit 0x40 is still on after the clear, and setting a bit that is already on is an error, not
    // a no-op.
    EXPECT_EQ(set_stack_flags(context_, 0x40), kStackInvalidCall);
    EXPECT_EQ(check_stack_flags(context_, STACK_SKIP_UNMATCHED), 0);
    EXPECT_EQ(set_stack_flags(nullptr, STACK_SIMULATE), kStackBadHandle);
    EXPECT_EQ(get_stack_flags(nullptr), 0);
}

TEST_F(ContextTest, TimeoutIsCheckedAndKept) {
    ASSERT_EQ(create({}, STACK_NO_CONNECT), 0);
    // Nanoseconds may exceed one second and are kept as given, not carried over into seconds. The
    // refused values that follow must leave this one in place.
    const StackTimeout long_nanoseconds{0, 2'000'000'000};
    EXPECT_EQ(set_stack_timeout(context_, &long_nanoseconds), 0);
    const StackTimeout negative{-1, 0};
    EXPECT_EQ(set_stack_timeout(context_, &negative), kStackBadTime);
    EXPECT_EQ(set_stack_timeout(context_, nullptr), kStackBadTime);
    StackTimeout stored{};
    get_stack_timeout(context_, &stored);
    EXPECT_EQ(stored.seconds, 0);
    EXPECT_EQ(stored.nanoseconds, 2'000'000'000);
}

// A shared connection lives as long as one channel uses it: closing channel 0 leaves it open for
// channel 1, and closing channel 1 then ends it.
TEST_F(ContextTest, ClosingTheLastChannelOfAConnectionClosesIt) {
    ASSERT_EQ(create({peer_.entry(1), peer_.entry(2)}), 0);
    EXPECT_EQ(close_channel(context_, 0), 0);
    EXPECT_EQ(connections(), 1u);
    EXPECT_EQ(close_channel(context_, 0), kStackBadIndex);
    EXPECT_EQ(close_channel(context_, 1), 0);
    EXPECT_EQ(connections(), 0u);
    EXPECT_EQ(close_channel(nullptr, 1), kStackBadHandle);
}

TEST_F(ContextTest, ReconnectStartsANewStream) {
    ASSERT_EQ(create({peer_.entry(1)}), 0);
    // Leaves an unsent header and a raised frame count behind, so the checks after the reconnect
    // have something to see reset.
    ASSERT_EQ(write_frame_header(context_, 0, 0), 0);
    // A silent connection out of step, with a reply given up on, is whole again once it is made anew.
    socket_of(0)->out_of_step = true;
    socket_of(0)->silent = true;
    stack_detail::channel_at(context_, 0)->owed.push_back(OwedReply{1, false, false});
    // Proves that the broken state really blocks sending before the reconnect lifts it.
    EXPECT_EQ(send_request(context_, 0, 1, ""), kStackOutOfStep);
    EXPECT_EQ(reconnect_channel(context_, 0), 0);
    EXPECT_FALSE(socket_of(0)->out_of_step);
    EXPECT_FALSE(socket_of(0)->silent);
    EXPECT_TRUE(stack_detail::channel_at(context_, 0)->owed.empty());
    EXPECT_EQ(result_of(0), 0);
    EXPECT_EQ(socket_of(0)->error, 0);
    EXPECT_EQ(sent_frame_count(context_, 0), 0);
    EXPECT_EQ(received_frame_count(context_, 0), -1);
    EXPECT_TRUE(unsent(0).empty());
    EXPECT_EQ(reconnect_channel(context_, 3), kStackBadIndex);
}

TEST_F(ContextTest, SocketErrorsAreReportedChannelByChannel) {
    // Private sockets are needed here because the error is kept on the socket. On a shared one the
    // second assignment would overwrite the first.
    ASSERT_EQ(create({peer_.entry(1), peer_.entry(2)}, STACK_PRIVATE_SOCKETS), 0);
    int32_t channel = -1;
    EXPECT_EQ(next_socket_error(context_, &channel), 0);
    socket_of(0)->error = kStackPartlySent;
    socket_of(1)->error = kStackNotSent;
    EXPECT_EQ(next_socket_error(context_, &channel), kStackNotSent);  // channels are walked newest first
    EXPECT_EQ(channel, 1);
    EXPECT_EQ(next_socket_error(context_, &channel), kStackPartlySent);
    EXPECT_EQ(channel, 0);
    // After channel 0 the walk wraps round to channel 1. Its error is reported again because
    // reporting does not clear it.
    EXPECT_EQ(next_socket_error(context_, &channel), kStackNotSent);
}

}  // namespace

/*
 * Checks the lower layer of the stack: how a time budget runs out, how Winsock errors become stack
 * codes, and how single sockets connect, receive, send and take turns. The budget and error tests
 * call plain functions and need no network. The transport tests build on the fixture, which starts
 * the sockets library before each test, and talk to loopback peers through a context made by
 * create. Sends go in two steps, send_raw into a channel's buffer and then flush_stack_sends, so
 * failures of the connection are looked for after the flush.
 */
#include <chrono>
#include <cstring>

#include "stack/stack_fixture.h"
#include "support/own_time.h"

namespace {

struct BudgetCase {
    const char* name;
    StackTimeout budget;
    int idle_slices;  // until spent
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// BudgetCase; failures then show the case's name instead of its raw bytes.
void PrintTo(const BudgetCase& c, std::ostream* os) {
    *os << c.name;
}

class BudgetTest : public ::testing::TestWithParam<BudgetCase> {};

TEST_P(BudgetTest, SpentAfterItsIdleSlices) {
    StackTimeout budget = GetParam().budget;
    int slices = 0;
    while (!stack_detail::budget_spent(budget)) {
        stack_detail::charge_idle_slice(&budget, stack_detail::kSliceNanoseconds);
        // Bounds the loop, so a budget that charging never uses up fails the test instead of
        // hanging it.
        ASSERT_LE(++slices, 1000);
    }
    EXPECT_EQ(slices, GetParam().idle_slices);
}

// A slice is a quarter of a second and a started slice counts whole: 500,000,000 ns take 2, one
// second and 1 ns takes 4 + 1 = 5. Nanoseconds of a full second or more are valid too:
// 2,000,000,000 take 8.
INSTANTIATE_TEST_SUITE_P(Budgets, BudgetTest,
                         ::testing::Values(BudgetCase{"Default", kDefaultStackTimeout, 100},
                                           BudgetCase{"HalfSecond", {0, 500'000'000}, 2}, BudgetCase{"Zero", {0, 0}, 0},
                                           BudgetCase{"OneNanosecond", {0, 1}, 1},
                                           BudgetCase{"LongNanoseconds", {0, 2'000'000'000}, 8},
                                           BudgetCase{"SecondAndABit", {1, 1}, 5}),
                         [](const auto& info) { return info.param.name; });

TEST(SocketErrors, WinsockNumbersMapToStackCodes) {
    EXPECT_EQ(map_socket_error(0), 0);
    EXPECT_EQ(map_socket_error(winsock::WSAEWOULDBLOCK), kStackWouldBlock);
    EXPECT_EQ(map_socket_error(winsock::WSAECONNRESET), kStackConnectionLost);
    EXPECT_EQ(map_socket_error(winsock::WSAECONNREFUSED), kStackConnectionRefused);
    EXPECT_EQ(map_socket_error(winsock::WSANOTINITIALISED), kStackNotInitialized);
    // Numbers without a stack code of their own, and numbers that are no Winsock error at all,
    // share the unknown code.
    EXPECT_EQ(map_socket_error(winsock::WSAEHOSTDOWN), kStackUnknownNetworkError);
    EXPECT_EQ(map_socket_error(-5), kStackUnknownNetworkError);
}

// A plain TEST, because the fixture's SetUp would already have started the library. It also relies
// on every earlier startup having been matched by a cleanup.
TEST(SocketStartup, SocketsNeedAStartup) {
    StackSocket s;
    std::strcpy(s.host, "127.0.0.1");
    s.port = kDefaultStackPort;
    EXPECT_EQ(socket_connect(&s), kStackNotInitialized);
    ASSERT_EQ(socket_startup(), 0);
    EXPECT_EQ(socket_cleanup(), 0);
}

class TransportTest : public StackTest {
protected:
    // Belongs to no context, so the fixture's TearDown does not close it.
    StackSocket socket_;
};

TEST_F(TransportTest, UnusableAddressesAreRefusedBeforeAnySocket) {
    std::strcpy(socket_.host, "::1");  // resolves, but to no IPv4 address
    socket_.port = kDefaultStackPort;
    EXPECT_EQ(socket_connect(&socket_), kStackBadAddress);
    std::strcpy(socket_.host, "127.0.0.1");
    socket_.port = 0;
    EXPECT_EQ(socket_connect(&socket_), kStackBadAddress);
    EXPECT_EQ(socket_.socket, winsock::INVALID_SOCKET);
    EXPECT_EQ(socket_connect(nullptr), kStackBadHandle);
    EXPECT_EQ(socket_close(nullptr), kStackBadHandle);
}

TEST_F(TransportTest, ZeroBudgetIsOneAttemptWithoutWaiting) {
    LoopbackPeer peer;
    ASSERT_EQ(create({peer.entry(1)}), 0);
    uint8_t byte = 0;
    StackTimeout budget{0, 0};
    const OwnTime time;
    // Zero here means that no byte had come, which is not an error; the peer was never started.
    EXPECT_EQ(socket_receive(socket_of(0), &byte, 1, &budget), 0);
    EXPECT_LT(time.Own(), std::chrono::milliseconds(100));
}

TEST_F(TransportTest, ClosedPeerEndsAWaitingReceiveAtOnce) {
    LoopbackPeer peer;
    peer.write({1, 2}).close().start();
    ASSERT_EQ(create({peer.entry(1)}), 0);
    uint8_t bytes[4] = {};
    StackTimeout budget{5, 0};
    const OwnTime time;
    // Two of the four bytes arrive, yet the loss is reported rather than a count of 2.
    EXPECT_EQ(socket_receive(socket_of(0), bytes, 4, &budget), kStackConnectionLost);
    EXPECT_LT(time.Own(), std::chrono::seconds(2));
}

// A send to a peer that has gone away must come back as a lost connection, never as a signal.
TEST_F(TransportTest, SendingToAClosedPeerLosesTheConnection) {
    LoopbackPeer peer;
    peer.close().start();
    ASSERT_EQ(create({peer.entry(1)}), 0);
    ASSERT_EQ(peer.finish(), "");
    const Bytes chunk(1000, 0x22);
    int32_t status = 0;
    // The first sends after the close can still succeed, since TCP takes bytes locally until the
    // peer's reset arrives; hence repeated rounds up to the first failure.
    for (int i = 0; i < 100 && status >= 0; ++i) {
        status = send_raw(context_, 0, chunk.data(), static_cast<int32_t>(chunk.size()));
        if (status >= 0) status = flush_stack_sends(context_);
    }
    EXPECT_EQ(status, kStackConnectionLost);
}

// A connection whose sends fail for another reason than a lost peer is given up by the flush, its bytes kept;
// the others still go out.
TEST_F(TransportTest, FailingConnectionIsDroppedFromTheFlush) {
    LoopbackPeer first;
    LoopbackPeer second;
    second.expect(frame(2, {7})).start();
    ASSERT_EQ(create({first.entry(1), second.entry(2)}), 0);
    // Closing our own end makes the later send fail with a bad socket, not a lost peer. The
    // send_raw below still returns 1, as it only fills the buffer.
    ASSERT_EQ(socket_close(socket_of(0)), 0);
    const uint8_t byte = 7;
    ASSERT_EQ(send_raw(context_, 0, &byte, 1), 1);
    ASSERT_EQ(send_raw(context_, 1, &byte, 1), 1);
    EXPECT_EQ(flush_stack_sends(context_), kStackNodeErrors);
    EXPECT_EQ(socket_of(0)->error, kStackBadSocket);
    EXPECT_EQ(unsent(0), frame(1, {7}));
    EXPECT_TRUE(unsent(1).empty());
    EXPECT_EQ(second.finish(), "");
}

TEST_F(TransportTest, BusyConnectionLeadsForTenSelections) {
    LoopbackPeer first;
    LoopbackPeer second;
    first.write({1}).start();
    second.write({2}).start();
    ASSERT_EQ(create({first.entry(1), second.entry(2)}), 0);
    SocketList& sockets = context_->sockets;
    StackTimeout budget{5, 0};
    // Either peer's byte may arrive first, so the checks concern whichever socket was chosen.
    StackSocket* chosen = socket_receive_any(&sockets, &budget);
    ASSERT_NE(chosen, nullptr);
    // Its first selection spends its turns: it goes to the back, with ten turns to lead next time.
    EXPECT_EQ(chosen->turns, 10);
    EXPECT_EQ(sockets.last(), chosen);
    EXPECT_EQ(socket_receive_any(nullptr, &budget), nullptr);
}

}  // namespace

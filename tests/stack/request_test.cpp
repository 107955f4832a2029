#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "emulator/module_emulator.h"
#include "libquor/stack/command_pair.h"
#include "stack/stack_fixture.h"
#include "support/own_time.h"
#include "support/wait_until.h"

namespace {

constexpr uint32_t kSlotOpen = 0x7FFF0001;
constexpr uint32_t kQuery = 0x00020010;
constexpr uint32_t kResync = kStackResyncQueries[0];
// A request without values: its operation header frame and an empty argument frame.
constexpr size_t kRequestSize = 2 * kFrameHeaderSize + kOpHeaderSize;
constexpr uint8_t kId = 5;
constexpr int32_t kChannel = 0;

Bytes op_header(uint32_t counter, uint16_t flags, uint32_t opcode) {
    return be16(op_check_word(counter)) + be16(flags) + be32(opcode);
}

// A request with no values, stamped with the client's frame counter.
Bytes request(uint8_t id, uint32_t counter, uint32_t opcode) {
    return frame(id, op_header(counter, 1, opcode)) + frame(id, {});
}

// A reply with an argument frame, stamped with the peer's frame counter.
Bytes reply(uint8_t id, uint32_t counter, uint32_t opcode, const Bytes& values) {
    return frame(id, op_header(counter, 1, ~opcode)) + frame(id, values);
}

Bytes bare_reply(uint8_t id, uint32_t counter, uint32_t opcode) {
    return frame(id, op_header(counter, 0, ~opcode));
}

class RequestTest : public StackTest {
protected:
    // A budget for waits that expect data, long enough for a busy machine.
    void lengthen() { ASSERT_EQ(set_stack_timeout(context_, &kDataTimeout), 0); }

    int32_t exchange(int32_t channel, uint32_t opcode, int32_t* status) {
        const int32_t sent = send_request(context_, channel, opcode, "");
        if (sent != 0) return sent;
        return receive_response(context_, &channel, ~opcode, "%4", status);
    }

    // Waits until `count` bytes wait unread on the channel's connection, so that they are in the driver's look
    // when the next request goes out.
    [[nodiscard]] bool arrived(int32_t channel, uint64_t count) {
        return WaitUntil([&] { return socket_arrived_bytes(socket_of(channel)) >= count; });
    }

    LoopbackPeer peer_;
};

TEST_F(RequestTest, FirstExchangeOnANewConnectionByteForByte) {
    const Bytes expected_request{0xB6, 0x05, 0x00, 0x08, 0x3A, 0xC5, 0x00, 0x01,
                                 0x7F, 0xFF, 0x00, 0x01, 0xB6, 0x05, 0x00, 0x00};
    const Bytes sent_reply{0xB6, 0x05, 0x00, 0x08, 0x3A, 0xC5, 0x00, 0x01, 0x80, 0x00,
                           0xFF, 0xFE, 0xB6, 0x05, 0x00, 0x04, 0x00, 0x00, 0x00, 0x00};
    peer_.expect(expected_request).write(sent_reply).start();
    ASSERT_EQ(create({peer_.entry(kId)}), 0);
    EXPECT_EQ(send_request(context_, kChannel, kSlotOpen, ""), 0);
    int32_t status = -1;
    int32_t channel = kChannel;
    EXPECT_EQ(receive_response(context_, &channel, ~kSlotOpen, "%4", &status), 1);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(peer_.finish(), "");
}

// Each side stamps a header with the frames it sent before it and checks against the frames it received.
TEST_F(RequestTest, CheckWordsFollowBothFrameCounters) {
    peer_.expect(request(kId, 0, kQuery))
        .write(reply(kId, 0, kQuery, be32(0)))
        .expect(request(kId, 2, kQuery))
        .write(bare_reply(kId, 2, kQuery))  // no argument frame: the next header is the peer's frame 3
        .expect(request(kId, 4, kQuery))
        .write(reply(kId, 3, kQuery, be32(0x7FFF4001)))
        .start();
    ASSERT_EQ(create({peer_.entry(kId)}), 0);
    int32_t status = -1;
    EXPECT_EQ(exchange(kChannel, kQuery, &status), 1);
    EXPECT_EQ(status, 0);
    status = -1;
    EXPECT_EQ(exchange(kChannel, kQuery, &status), 0);
    EXPECT_EQ(status, -1);
    EXPECT_EQ(exchange(kChannel, kQuery, &status), 1);
    EXPECT_EQ(status, 0x7FFF4001);
    EXPECT_EQ(peer_.finish(), "");
}

// An answered request is owed no more, with or without an argument frame: the owed list does not grow by one per
// request, which would also spend resync queries on replies that came.
TEST_F(RequestTest, AnsweredExchangesLeaveNothingOwed) {
    peer_.expect(request(kId, 0, kQuery))
        .write(reply(kId, 0, kQuery, be32(0)))
        .expect(request(kId, 2, kQuery))
        .write(bare_reply(kId, 2, kQuery))
        .start();
    ASSERT_EQ(create({peer_.entry(kId)}), 0);
    int32_t status = -1;
    EXPECT_EQ(exchange(kChannel, kQuery, &status), 1);
    EXPECT_EQ(exchange(kChannel, kQuery, &status), 0);
    EXPECT_TRUE(stack_detail::channel_at(context_, kChannel)->owed.empty());
}

struct BadHeaderCase {
    const char* name;
    Bytes reply;
};

void PrintTo(const BadHeaderCase& c, std::ostream* os) {
    *os << c.name;
}

class BadHeaderTest : public RequestTest, public ::testing::WithParamInterface<BadHeaderCase> {};

TEST_P(BadHeaderTest, IsRefused) {
    peer_.expect(request(kId, 0, kQuery)).write(GetParam().reply).start();
    ASSERT_EQ(create({peer_.entry(kId)}), 0);
    int32_t status = -1;
    EXPECT_EQ(exchange(kChannel, kQuery, &status), kStackBadResponse);
    EXPECT_EQ(status, -1);
}

INSTANTIATE_TEST_SUITE_P(
    Replies, BadHeaderTest,
    ::testing::Values(BadHeaderCase{"WrongCheckWord", reply(kId, 1, kQuery, be32(0))},
                      BadHeaderCase{"ShortHeaderFrame", frame(kId, be16(op_check_word(0)) + be16(1) + be16(0))},
                      BadHeaderCase{"LongHeaderFrame", frame(kId, op_header(0, 1, ~kQuery) + be16(0))}),
    [](const auto& info) { return info.param.name; });

TEST_F(RequestTest, ReplyToAnotherOperationIsRefusedUnlessSkipped) {
    // The peer echoes the opcode instead of its complement, then answers properly.
    const auto echoed = [](int32_t counter) { return frame(kId, op_header(counter, 1, kQuery)) + frame(kId, be32(1)); };
    peer_.expect(request(kId, 0, kQuery))
        .write(echoed(0) + reply(kId, 2, kQuery, be32(0)))
        .expect(request(kId, 2, kQuery))
        .write(echoed(4))
        .start();
    ASSERT_EQ(create({peer_.entry(kId)}), 0);
    ASSERT_EQ(set_stack_flags(context_, STACK_SKIP_UNMATCHED), 0);
    int32_t status = -1;
    EXPECT_EQ(exchange(kChannel, kQuery, &status), 1);
    EXPECT_EQ(status, 0);
    ASSERT_EQ(clear_stack_flags(context_, STACK_SKIP_UNMATCHED), 0);
    EXPECT_EQ(exchange(kChannel, kQuery, &status), kStackResponseMismatch);
}

TEST_F(RequestTest, StaleReplyForAnotherChannelIsDrainedAndTheNextAccepted) {
    peer_.expect(request(kId, 0, kQuery)).write(reply(2, 0, kQuery, be32(99)) + reply(kId, 2, kQuery, be32(0))).start();
    ASSERT_EQ(create({peer_.entry(kId), peer_.entry(2)}), 0);
    ASSERT_EQ(set_stack_flags(context_, STACK_SKIP_UNMATCHED), 0);
    int32_t status = -1;
    EXPECT_EQ(exchange(kChannel, kQuery, &status), 1);
    EXPECT_EQ(status, 0);
}

TEST_F(RequestTest, AnyChannelTakesTheFirstMatchingReplyAndNamesIt) {
    peer_.write(reply(2, 0, kQuery, be32(8))).start();
    ASSERT_EQ(create({peer_.entry(kId), peer_.entry(2)}), 0);
    int32_t channel = -1;
    int32_t status = -1;
    EXPECT_EQ(receive_response(context_, &channel, ~kQuery, "%4", &status), 1);
    EXPECT_EQ(channel, 1);
    EXPECT_EQ(status, 8);
}

// Requests to several channels leave in one flush when the first reply is awaited.
TEST_F(RequestTest, BatchedRequestsLeaveTogetherAndRepliesComeInOrder) {
    peer_.expect(request(kId, 0, kQuery) + request(2, 2, kQuery))
        .write(reply(kId, 0, kQuery, be32(1)) + reply(2, 2, kQuery, be32(2)))
        .start();
    ASSERT_EQ(create({peer_.entry(kId), peer_.entry(2)}), 0);
    EXPECT_EQ(send_request(context_, 0, kQuery, ""), 0);
    EXPECT_EQ(send_request(context_, 1, kQuery, ""), 0);
    int32_t first = 0;
    int32_t second = 0;
    int32_t channel = 0;
    EXPECT_EQ(receive_response(context_, &channel, ~kQuery, "%4", &first), 1);
    channel = 1;
    EXPECT_EQ(receive_response(context_, &channel, ~kQuery, "%4", &second), 1);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 2);
    EXPECT_EQ(peer_.finish(), "");
}

// A reply that fails to decode, and one longer than its format, both leave the link at a frame boundary.
TEST_F(RequestTest, DecodeErrorsAndLongerRepliesKeepTheLinkInStep) {
    peer_.write(reply(kId, 0, kQuery, be32(0) + be32(20) + Bytes(20, 'x')))
        .write(reply(kId, 2, kQuery, be32(0) + be32(0xDEAD) + be32(0xBEEF)))
        .write(reply(kId, 4, kQuery, be32(5)))
        .start();
    ASSERT_EQ(create({peer_.entry(kId)}), 0);
    int32_t status = -1;
    char buffer[8] = {};
    char* text = buffer;
    int32_t capacity = sizeof buffer;
    int32_t channel = kChannel;
    EXPECT_EQ(receive_response(context_, &channel, ~kQuery, "%4 %a1", &status, &capacity, &text), kStackArrayTooLong);
    int32_t value = 0;
    EXPECT_EQ(receive_response(context_, &channel, ~kQuery, "%4 %4", &status, &value), 2);
    EXPECT_EQ(value, 0xDEAD);
    EXPECT_EQ(receive_response(context_, &channel, ~kQuery, "%4", &status), 1);
    EXPECT_EQ(status, 5);
}

// Past 2^31 frames the counters go on (unsigned, wrapping at 2^32) and the check words still match.
TEST_F(RequestTest, CheckWordsCarryOnPastTheSignedRange) {
    constexpr uint32_t kLast = 0x7FFFFFFF;
    peer_.expect(request(kId, kLast, kQuery))
        .write(reply(kId, kLast, kQuery, be32(1)))
        .expect(request(kId, kLast + 2, kQuery))
        .write(reply(kId, kLast + 2, kQuery, be32(2)))
        .start();
    ASSERT_EQ(create({peer_.entry(kId)}), 0);
    socket_of(kChannel)->sent_frames = kLast;
    socket_of(kChannel)->received_frames = kLast - 1;
    int32_t status = -1;
    EXPECT_EQ(exchange(kChannel, kQuery, &status), 1);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(exchange(kChannel, kQuery, &status), 1);
    EXPECT_EQ(status, 2);
    EXPECT_EQ(peer_.finish(), "");
}

// ---- Replies given up on ---------------------------------------------------------------------------------------

// The peer answers the first request only once the next call's have come: the first reply arrives after its
// receive gave up, and must not pass for the answer to the second request, which went out behind a resync query.
TEST_F(RequestTest, ReplyThatComesAfterItsReceiveGaveUpIsDiscarded) {
    timeout_ = kShortTimeout;
    peer_.expect(request(kId, 0, kQuery))
        .expect(request(kId, 2, kResync) + request(kId, 4, kQuery))
        .write(reply(kId, 0, kQuery, be32(1)) + reply(kId, 2, kResync, be32(0)) + reply(kId, 4, kQuery, be32(2)))
        .start();
    ASSERT_EQ(create({peer_.entry(kId)}), 0);
    int32_t status = -1;
    int32_t channel = kChannel;
    // A receive that no request preceded owes nothing, so its silence leaves nothing to discard.
    EXPECT_EQ(receive_response(context_, &channel, ~kQuery, "%4", &status), kStackTimeout);
    EXPECT_EQ(exchange(kChannel, kQuery, &status), kStackTimeout);
    begin_stack_call(context_);
    lengthen();
    EXPECT_EQ(exchange(kChannel, kQuery, &status), 1);
    EXPECT_EQ(status, 2);
    EXPECT_EQ(peer_.finish(), "");
}

// The late reply comes three times over, all before the query's answer: no copy passes for the answer to the
// request behind the query, and each is counted as a stray.
TEST_F(RequestTest, CopiesOfALateReplyNeverAnswerTheRequestBehindTheQuery) {
    timeout_ = kShortTimeout;
    const Bytes late = reply(kId, 0, kQuery, be32(1)) + reply(kId, 2, kQuery, be32(1)) + reply(kId, 4, kQuery, be32(1));
    peer_.expect(request(kId, 0, kQuery))
        .expect(request(kId, 2, kResync) + request(kId, 4, kQuery))
        .write(late + reply(kId, 6, kResync, be32(0)) + reply(kId, 8, kQuery, be32(2)))
        .start();
    ASSERT_EQ(create({peer_.entry(kId)}, STACK_SKIP_UNMATCHED), 0);
    int32_t status = -1;
    EXPECT_EQ(exchange(kChannel, kQuery, &status), kStackTimeout);
    begin_stack_call(context_);
    lengthen();
    EXPECT_EQ(exchange(kChannel, kQuery, &status), 1);
    EXPECT_EQ(status, 2);
    EXPECT_EQ(stray_reply_count(context_, kChannel, ~kQuery), 2);
    EXPECT_EQ(peer_.finish(), "");
}

// A query whose answer never came (the peer echoed its opcode) bars nothing once a later query is answered: the
// request behind the later one gets its own reply.
TEST_F(RequestTest, AQueryLeftUnansweredGivesWayToALaterOne) {
    constexpr uint32_t kSecondResync = kStackResyncQueries[1];
    timeout_ = kShortTimeout;
    peer_.expect(request(kId, 0, kQuery))
        .expect(request(kId, 2, kResync) + request(kId, 4, kQuery))
        .write(frame(kId, op_header(0, 1, kResync)) + frame(kId, be32(0)))
        .expect(request(kId, 6, kSecondResync) + request(kId, 8, kQuery))
        .write(reply(kId, 2, kQuery, be32(1)) + reply(kId, 4, kSecondResync, be32(0)) + reply(kId, 6, kQuery, be32(3)))
        .start();
    ASSERT_EQ(create({peer_.entry(kId)}, STACK_SKIP_UNMATCHED), 0);
    int32_t status = -1;
    EXPECT_EQ(exchange(kChannel, kQuery, &status), kStackTimeout);
    begin_stack_call(context_);
    EXPECT_EQ(exchange(kChannel, kQuery, &status), kStackTimeout);
    begin_stack_call(context_);
    lengthen();
    EXPECT_EQ(exchange(kChannel, kQuery, &status), 1);
    EXPECT_EQ(status, 3);
    EXPECT_EQ(peer_.finish(), "");
}

// The reply to the first request never comes. The next call's request goes out behind a resync query, whose
// answer settles the lost one; that call and every later one get their own answers at once.
TEST_F(RequestTest, LostReplyCostsOnlyItsOwnExchange) {
    timeout_ = kShortTimeout;
    constexpr uint32_t kLater = 10;
    peer_.expect(request(kId, 0, kQuery))
        .expect(request(kId, 2, kResync) + request(kId, 4, kQuery))
        .write(reply(kId, 0, kResync, be32(0)) + reply(kId, 2, kQuery, be32(100)));
    for (uint32_t i = 0; i < kLater; ++i) {
        peer_.expect(request(kId, 6 + 2 * i, kQuery)).write(reply(kId, 4 + 2 * i, kQuery, be32(i)));
    }
    peer_.start();
    ASSERT_EQ(create({peer_.entry(kId)}), 0);
    int32_t status = -1;
    EXPECT_EQ(exchange(kChannel, kQuery, &status), kStackTimeout);
    lengthen();
    const OwnTime time;
    begin_stack_call(context_);
    EXPECT_EQ(exchange(kChannel, kQuery, &status), 1);
    EXPECT_EQ(status, 100);
    for (uint32_t i = 0; i < kLater; ++i) {
        begin_stack_call(context_);
        ASSERT_EQ(exchange(kChannel, kQuery, &status), 1);
        EXPECT_EQ(status, static_cast<int32_t>(i));
    }
    // Less than one budget for all of them: none waited its budget out, which a busy machine cannot fake.
    EXPECT_LT(time.Own(), std::chrono::seconds(5));
    EXPECT_EQ(peer_.finish(), "");
}

// A reply is never matched past a request still awaited. The module answers the second of two requests first:
// that does not settle the first, whose reply comes after all, so the next call goes out behind a resync query
// and gets its own answer, not the first request's late one.
TEST_F(RequestTest, AReplyIsNeverMatchedPastAnAwaitedRequest) {
    peer_.expect(request(kId, 0, kQuery) + request(kId, 2, kSlotOpen))
        .write(reply(kId, 0, kSlotOpen, be32(0)) + reply(kId, 2, kQuery, be32(1)))
        .expect(request(kId, 4, kResync) + request(kId, 6, kQuery))
        .write(reply(kId, 4, kResync, be32(0)) + reply(kId, 6, kQuery, be32(2)))
        .start();
    ASSERT_EQ(create({peer_.entry(kId)}), 0);
    ASSERT_EQ(send_request(context_, kChannel, kQuery, ""), 0);
    ASSERT_EQ(send_request(context_, kChannel, kSlotOpen, ""), 0);
    int32_t status = -1;
    int32_t channel = kChannel;
    EXPECT_EQ(receive_response(context_, &channel, ~kQuery, "%4", &status), kStackResponseMismatch);
    begin_stack_call(context_);
    EXPECT_EQ(exchange(kChannel, kQuery, &status), 1);
    EXPECT_EQ(status, 2);
    EXPECT_EQ(peer_.finish(), "");
}

// Once a receive gave up on a connection, the rest of the call neither sends there nor waits on it; the next call
// waits once more. A tear-down still sends, and waits for no reply.
TEST_F(RequestTest, CallThatGaveUpWaitsNoMore) {
    constexpr auto kBudget = std::chrono::milliseconds(500);
    timeout_ = StackTimeout{0, 500'000'000};
    // The first call's request, then the second call's resync query and request and the tear-down's request.
    peer_.expect(request(kId, 0, kQuery)).read(3 * kRequestSize).start();
    ASSERT_EQ(create({peer_.entry(kId)}), 0);
    int32_t status = -1;
    EXPECT_EQ(exchange(kChannel, kQuery, &status), kStackTimeout);

    OwnTime time;
    EXPECT_EQ(send_request(context_, kChannel, kSlotOpen, ""), kStackTimeout);
    EXPECT_TRUE(unsent(kChannel).empty());
    int32_t channel = kChannel;
    EXPECT_EQ(receive_response(context_, &channel, ~kQuery, "%4", &status), kStackTimeout);
    EXPECT_LT(time.Own(), kBudget / 2);

    begin_stack_call(context_);
    time = OwnTime();
    EXPECT_EQ(exchange(kChannel, kQuery, &status), kStackTimeout);
    EXPECT_GE(time.Elapsed().wall, kBudget);

    begin_stack_close(context_);
    time = OwnTime();
    EXPECT_EQ(exchange(kChannel, kSlotOpen, &status), kStackTimeout);
    EXPECT_LT(time.Own(), kBudget / 2);
    EXPECT_EQ(peer_.finish(), "");
    const Bytes& sent = peer_.received();
    ASSERT_EQ(sent.size(), 3 * kRequestSize);
    EXPECT_EQ(sent, request(kId, 2, kResync) + request(kId, 4, kQuery) + request(kId, 6, kSlotOpen));
}

// The module stayed silent through as many calls as there are resync queries, the queries ahead of all but the first
// included: every query is owed, each behind a request given up on.
class EveryQueryOwedTest : public RequestTest {
protected:
    void SetUp() override {
        RequestTest::SetUp();
        peer_.hold().start();
        ASSERT_EQ(create({peer_.entry(kId)}), 0);
        std::vector<OwedReply>& owed = stack_detail::channel_at(context_, kChannel)->owed;
        for (const uint32_t query : kStackResyncQueries) {
            owed.push_back(OwedReply{kQuery, false, false});
            owed.push_back(OwedReply{query, false, true});
        }
        owed.push_back(OwedReply{kQuery, false, false});
    }
};

// A request of an operation no late reply can answer goes out alone and serves as the query: a request of any
// operation may follow it in the same call.
TEST_F(EveryQueryOwedTest, ARequestNoLateReplyCanAnswerGoesOutAloneAsTheQuery) {
    EXPECT_EQ(send_request(context_, kChannel, kSlotOpen, ""), 0);
    EXPECT_EQ(send_request(context_, kChannel, kQuery, ""), 0);
    EXPECT_EQ(unsent(kChannel), request(kId, 0, kSlotOpen) + request(kId, 2, kQuery));
}

// A request whose answer a late reply could still pass for stays unsent and fails as a call the module has not
// answered; the connection stays in step, so a request of another operation still goes out alone.
TEST_F(EveryQueryOwedTest, ARequestALateReplyCouldAnswerWaitsUnsentAndTheConnectionStays) {
    EXPECT_EQ(send_request(context_, kChannel, kQuery, ""), kStackTimeout);
    EXPECT_TRUE(unsent(kChannel).empty());
    int32_t status = -1;
    int32_t channel = kChannel;
    EXPECT_EQ(receive_response(context_, &channel, ~kQuery, "%4", &status), kStackTimeout);
    EXPECT_EQ(send_request(context_, kChannel, kSlotOpen, ""), 0);
    EXPECT_EQ(unsent(kChannel), request(kId, 0, kSlotOpen));
}

// The module stays silent through six calls, the resync queries ahead of the last five included, so that every query
// is owed, then through as many calls of other operations as the parameter says, each of which goes out alone; then
// it answers again. The next request of another operation goes out alone and gets its own answer, after which
// nothing is owed: the next request of the operation given up on goes out plain and gets its answer too.
class SilentCallsTest : public RequestTest, public ::testing::WithParamInterface<size_t> {};

TEST_P(SilentCallsTest, TheRequestThatGoesOutAloneOnceTheModuleAnswersBringsTheChannelBack) {
    constexpr int kSilentCalls = 6;
    // Operations of their own: no late reply can answer a request of one of them.
    constexpr uint32_t kAlone[] = {kSlotOpen, 0x00020011};
    const size_t silentAlone = GetParam();
    timeout_ = kShortTimeout;
    peer_.expect(request(kId, 0, kQuery));
    uint32_t counter = 2;
    for (const uint32_t query : kStackResyncQueries) {
        peer_.expect(request(kId, counter, query) + request(kId, counter + 2, kQuery));
        counter += 4;
    }
    for (size_t i = 0; i < silentAlone; ++i, counter += 2) peer_.expect(request(kId, counter, kAlone[i]));
    peer_.expect(request(kId, counter, kAlone[silentAlone]))
        .write(reply(kId, 0, kAlone[silentAlone], be32(7)))
        .expect(request(kId, counter + 2, kQuery))
        .write(reply(kId, 2, kQuery, be32(8)))
        .start();
    ASSERT_EQ(create({peer_.entry(kId)}), 0);
    int32_t status = -1;
    for (int call = 0; call < kSilentCalls; ++call) {
        begin_stack_call(context_);
        EXPECT_EQ(exchange(kChannel, kQuery, &status), kStackTimeout) << "call " << call;
    }
    for (size_t i = 0; i < silentAlone; ++i) {
        begin_stack_call(context_);
        EXPECT_EQ(exchange(kChannel, kAlone[i], &status), kStackTimeout);
    }
    begin_stack_call(context_);
    lengthen();
    ASSERT_EQ(exchange(kChannel, kAlone[silentAlone], &status), 1);
    EXPECT_EQ(status, 7);
    EXPECT_TRUE(stack_detail::channel_at(context_, kChannel)->owed.empty());
    begin_stack_call(context_);
    ASSERT_EQ(exchange(kChannel, kQuery, &status), 1);
    EXPECT_EQ(status, 8);
    EXPECT_EQ(peer_.finish(), "");
}

INSTANTIATE_TEST_SUITE_P(OtherOperations, SilentCallsTest, ::testing::Values(size_t{0}, size_t{1}));

// A channel of one query, owed since a call of another operation was given up on behind it. The operation given up
// on first is owed too, though a later request is the last one owed: its request stays unsent, as the first one's late
// reply could pass for its answer.
TEST_F(RequestTest, AnOperationOwedAnywhereWaitsOnceEveryQueryIsOwed) {
    constexpr uint32_t kOther = 0x00020011;
    timeout_ = kShortTimeout;
    peer_.expect(request(kId, 0, kQuery)).expect(request(kId, 2, kResync) + request(kId, 4, kOther)).start();
    ASSERT_EQ(create({peer_.entry(kId)}), 0);
    ASSERT_EQ(set_resync_queries(context_, kChannel, &kResync, 1), 0);
    int32_t status = -1;
    EXPECT_EQ(exchange(kChannel, kQuery, &status), kStackTimeout);
    begin_stack_call(context_);
    EXPECT_EQ(exchange(kChannel, kOther, &status), kStackTimeout);
    begin_stack_call(context_);
    EXPECT_EQ(send_request(context_, kChannel, kQuery, ""), kStackTimeout);
    EXPECT_TRUE(unsent(kChannel).empty());
    EXPECT_EQ(peer_.finish(), "");
}

// Two channels share the connection. The second one's reply has arrived, unread, when the first one's request goes
// out behind a give-up: the replies that arrived are settled before it, but that one is left to the receive that
// awaits it.
TEST_F(RequestTest, RepliesArrivedAreSettledButOneAwaitedIsLeftToItsReceive) {
    timeout_ = kShortTimeout;
    const Bytes awaited = reply(2, 0, kQuery, be32(2));
    peer_.expect(request(kId, 0, kQuery))
        .expect(request(2, 2, kQuery))
        .write(awaited)
        .expect(request(kId, 4, kResync) + request(kId, 6, kQuery))
        .write(reply(kId, 2, kResync, be32(0)) + reply(kId, 4, kQuery, be32(3)))
        .start();
    ASSERT_EQ(create({peer_.entry(kId), peer_.entry(2)}), 0);
    int32_t status = -1;
    EXPECT_EQ(exchange(0, kQuery, &status), kStackTimeout);
    begin_stack_call(context_);
    lengthen();
    ASSERT_EQ(send_request(context_, 1, kQuery, ""), 0);
    ASSERT_EQ(flush_stack_sends(context_), 0);
    ASSERT_TRUE(arrived(1, awaited.size()));
    ASSERT_EQ(send_request(context_, 0, kQuery, ""), 0);
    int32_t channel = 1;
    EXPECT_EQ(receive_response(context_, &channel, ~kQuery, "%4", &status), 1);
    EXPECT_EQ(status, 2);
    channel = 0;
    EXPECT_EQ(receive_response(context_, &channel, ~kQuery, "%4", &status), 1);
    EXPECT_EQ(status, 3);
    EXPECT_EQ(peer_.finish(), "");
}

// Two requests of one call behind a resync query are both given up on when the first one's receive times out. A
// reply of the second one's opcode that comes ahead of the query's answer is a stray, though a request given up on
// lies between the query and the one it names; the late replies that follow settle their own requests, and the
// next call gets its own answer.
TEST_F(RequestTest, AReplyAheadOfTheQuerysAnswerIsAStrayPastEveryRequestGivenUpOn) {
    constexpr uint32_t kOther = 0x00020011;
    constexpr uint32_t kSecondResync = kStackResyncQueries[1];
    timeout_ = kShortTimeout;
    peer_.expect(request(kId, 0, kQuery))
        .expect(request(kId, 2, kResync) + request(kId, 4, kSlotOpen) + request(kId, 6, kOther))
        .expect(request(kId, 8, kSecondResync) + request(kId, 10, kQuery))
        .write(reply(kId, 0, kOther, be32(1)) + reply(kId, 2, kQuery, be32(2)) + reply(kId, 4, kResync, be32(0)) +
               reply(kId, 6, kSlotOpen, be32(3)) + reply(kId, 8, kOther, be32(4)) +
               reply(kId, 10, kSecondResync, be32(0)) + reply(kId, 12, kQuery, be32(5)))
        .start();
    ASSERT_EQ(create({peer_.entry(kId)}, STACK_SKIP_UNMATCHED), 0);
    int32_t status = -1;
    EXPECT_EQ(exchange(kChannel, kQuery, &status), kStackTimeout);
    begin_stack_call(context_);
    ASSERT_EQ(send_request(context_, kChannel, kSlotOpen, ""), 0);
    ASSERT_EQ(send_request(context_, kChannel, kOther, ""), 0);
    int32_t channel = kChannel;
    EXPECT_EQ(receive_response(context_, &channel, ~kSlotOpen, "%4", &status), kStackTimeout);
    begin_stack_call(context_);
    lengthen();
    ASSERT_EQ(exchange(kChannel, kQuery, &status), 1);
    EXPECT_EQ(status, 5);
    EXPECT_EQ(stray_reply_count(context_, kChannel, ~kOther), 1);
    EXPECT_EQ(stray_reply_count(context_, kChannel, ~kQuery), 0);
    EXPECT_EQ(stray_reply_count(context_, kChannel, ~kSlotOpen), 0);
    EXPECT_EQ(peer_.finish(), "");
}

// A tear-down behind a query whose answer never came, on a connection that answers again: its request is taken as a
// query, so its reply settles the requests before it and is its own, where it would have been a stray, as any reply
// ahead of the query's answer is, and the tear-down would have waited its budget out for it.
TEST_F(RequestTest, ATearDownsReplyBehindALostQuerysAnswerIsItsOwn) {
    timeout_ = kShortTimeout;
    const Bytes replies = reply(kId, 0, kQuery, be32(1)) + reply(kId, 2, kSlotOpen, be32(2));
    peer_.expect(request(kId, 0, kQuery))
        .expect(request(kId, 2, kResync) + request(kId, 4, kQuery))
        .expect(request(kId, 6, kSlotOpen))
        .write(replies)
        .start();
    ASSERT_EQ(create({peer_.entry(kId)}), 0);
    int32_t status = -1;
    EXPECT_EQ(exchange(kChannel, kQuery, &status), kStackTimeout);
    begin_stack_call(context_);
    EXPECT_EQ(exchange(kChannel, kQuery, &status), kStackTimeout);
    begin_stack_close(context_);
    ASSERT_EQ(send_request(context_, kChannel, kSlotOpen, ""), 0);
    ASSERT_EQ(flush_stack_sends(context_), 0);
    // The first request's late reply, then the tear-down's: the one heard since the give-up, the other behind it.
    ASSERT_TRUE(arrived(kChannel, replies.size()));
    int32_t channel = kChannel;
    EXPECT_EQ(receive_response(context_, &channel, ~kSlotOpen, "%4", &status), 1);
    EXPECT_EQ(status, 2);
    EXPECT_EQ(stray_reply_count(context_, kChannel, ~kSlotOpen), 0);
    EXPECT_EQ(peer_.finish(), "");
}

// The waits of a tear-down on a connection that answers nothing share one budget.
TEST_F(RequestTest, TearDownWaitsOneBudgetForAllItsReplies) {
    constexpr auto kBudget = std::chrono::milliseconds(500);
    timeout_ = StackTimeout{0, 500'000'000};
    peer_.read(3 * kRequestSize).start();
    ASSERT_EQ(create({peer_.entry(kId), peer_.entry(2)}), 0);
    begin_stack_close(context_);
    const OwnTime time;
    EXPECT_EQ(send_request(context_, 0, kSlotOpen, ""), 0);
    EXPECT_EQ(send_request(context_, 1, kSlotOpen, ""), 0);
    EXPECT_EQ(send_request(context_, 1, kQuery, ""), 0);
    for (const int32_t c : {0, 1, 1}) {
        int32_t channel = c;
        int32_t status = -1;
        EXPECT_EQ(receive_response(context_, &channel, ~kSlotOpen, "%4", &status), kStackTimeout);
    }
    EXPECT_LT(time.Own(), 2 * kBudget);
    EXPECT_EQ(peer_.finish(), "");
}

// The waits of a tear-down share one budget across connections, also when each reply comes late but within the
// budget: the exchange on the second connection has what the first left of it, not a budget of its own.
TEST_F(RequestTest, TearDownOverTwoConnectionsTakesOneBudgetInAll) {
    // Past five of the budget's six slices: the second exchange has one slice left.
    constexpr auto kLate = std::chrono::milliseconds(1400);
    timeout_ = StackTimeout{1, 500'000'000};
    emulator::ModuleEmulator first({}, emulator::ModuleEmulator::Port::kEphemeral);
    emulator::ModuleEmulator second({}, emulator::ModuleEmulator::Port::kEphemeral);
    for (emulator::ModuleEmulator* chassis : {&first, &second}) {
        chassis->answer(kId, kSlotOpen, {.fault = {.delay = kLate}});
    }
    ASSERT_EQ(create({first.address_entry(kId), second.address_entry(kId)}), 0);
    begin_stack_close(context_);
    const OwnTime time;
    int32_t status = -1;
    // The first reply may come within the budget or, on a busy machine, just after it: either way one budget ends
    // the tear-down, and the second reply comes too late for what is left of it.
    static_cast<void>(exchange(0, kSlotOpen, &status));
    EXPECT_EQ(exchange(1, kSlotOpen, &status), kStackTimeout);
    // One budget ends near 1.65 s; a budget per wait or per connection would wait for the second reply till 2.8 s.
    EXPECT_LT(time.Own(), kLate + kLate / 2);
}

// ---- Replies no request was owed -------------------------------------------------------------------------------

// The peer answers the first request twice. The second copy had arrived when the next request went out, so it
// cannot be that request's answer: it is discarded as unmatched, and every later exchange gets its own reply.
TEST_F(RequestTest, AReplyThatCameBeforeARequestNeverAnswersIt) {
    peer_.expect(request(kId, 0, kQuery))
        .write(reply(kId, 0, kQuery, be32(1)) + reply(kId, 2, kQuery, be32(1)))
        .expect(request(kId, 2, kQuery))
        .write(reply(kId, 4, kQuery, be32(2)))
        .expect(request(kId, 4, kQuery))
        .write(reply(kId, 6, kQuery, be32(3)))
        .start();
    ASSERT_EQ(create({peer_.entry(kId)}, STACK_SKIP_UNMATCHED), 0);
    for (const int32_t expected : {1, 2, 3}) {
        int32_t status = -1;
        EXPECT_EQ(exchange(kChannel, kQuery, &status), 1);
        EXPECT_EQ(status, expected);
    }
    EXPECT_EQ(stray_reply_count(context_, kChannel, ~kQuery), 1);
    EXPECT_EQ(stray_reply_count(context_, 7, ~kQuery), -1);
    EXPECT_EQ(peer_.finish(), "");
}

// Strays of more opcodes than the channel counts apart: those of the opcodes met after the table filled count for
// every opcode, so none goes uncounted.
TEST_F(RequestTest, StraysOfManyOpcodesAreAllCounted) {
    constexpr uint32_t kOpcodes = kStrayOpcodes + 1;
    Bytes strays;
    for (uint32_t i = 0; i < kOpcodes; ++i) strays = strays + reply(kId, 2 * i, kQuery + 1 + i, be32(0));
    peer_.expect(request(kId, 0, kQuery)).write(strays + reply(kId, 2 * kOpcodes, kQuery, be32(1))).start();
    ASSERT_EQ(create({peer_.entry(kId)}, STACK_SKIP_UNMATCHED), 0);
    int32_t status = -1;
    EXPECT_EQ(exchange(kChannel, kQuery, &status), 1);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(stray_reply_count(context_, kChannel, ~(kQuery + 1)), 2);
    EXPECT_EQ(stray_reply_count(context_, kChannel, ~(kQuery + kOpcodes)), 1);
    EXPECT_EQ(stray_reply_count(context_, kChannel, ~kQuery), 1);
    EXPECT_EQ(peer_.finish(), "");
}

// The copy comes behind a reply longer than the ring, so it still waits in the connection, not in the ring, when
// the next request goes out: what had arrived there counts as arrived too.
TEST_F(RequestTest, ACopyStillWaitingInTheConnectionAnswersNothing) {
    constexpr uint16_t kLength = 6000;
    const Bytes text = be32(1) + be32(kLength) + Bytes(kLength, 't');
    peer_.expect(request(kId, 0, kQuery))
        .write(reply(kId, 0, kQuery, text) + reply(kId, 2, kQuery, text))
        .expect(request(kId, 2, kQuery))
        .write(reply(kId, 4, kQuery, be32(2)))
        .start();
    ASSERT_EQ(create({peer_.entry(kId)}, STACK_SKIP_UNMATCHED), 0);
    for (const int32_t expected : {1, 2}) {
        ASSERT_EQ(send_request(context_, kChannel, kQuery, ""), 0);
        int32_t status = -1;
        int32_t count = 0;
        char* received = nullptr;
        int32_t channel = kChannel;
        EXPECT_GE(receive_response(context_, &channel, ~kQuery, "%4 %a1", &status, &count, &received), 1);
        free_received_array(received);
        EXPECT_EQ(status, expected);
    }
    EXPECT_EQ(stray_reply_count(context_, kChannel, ~kQuery), 1);
    EXPECT_EQ(peer_.finish(), "");
}

// Two channels share the connection. The second channel's reply has arrived, unread, when a request on the first
// goes out: it still answers the request it was owed to, which went out before it came.
TEST_F(RequestTest, AReplyOwedOnAnotherChannelOutlivesALaterRequest) {
    peer_.expect(request(kId, 0, kQuery) + request(2, 2, kQuery))
        .write(reply(kId, 0, kQuery, be32(1)) + reply(2, 2, kQuery, be32(2)))
        .expect(request(kId, 4, kQuery))
        .write(reply(kId, 4, kQuery, be32(3)))
        .start();
    ASSERT_EQ(create({peer_.entry(kId), peer_.entry(2)}), 0);
    ASSERT_EQ(send_request(context_, 0, kQuery, ""), 0);
    ASSERT_EQ(send_request(context_, 1, kQuery, ""), 0);
    int32_t status = -1;
    int32_t channel = 0;
    EXPECT_EQ(receive_response(context_, &channel, ~kQuery, "%4", &status), 1);
    EXPECT_EQ(status, 1);
    ASSERT_EQ(send_request(context_, 0, kQuery, ""), 0);
    channel = 1;
    EXPECT_EQ(receive_response(context_, &channel, ~kQuery, "%4", &status), 1);
    EXPECT_EQ(status, 2);
    channel = 0;
    EXPECT_EQ(receive_response(context_, &channel, ~kQuery, "%4", &status), 1);
    EXPECT_EQ(status, 3);
    EXPECT_EQ(stray_reply_count(context_, 0, ~kQuery), 0);
    EXPECT_EQ(peer_.finish(), "");
}

// Two operations are owed on the channel, each sent in a flush of its own. A reply of the second one's opcode had
// arrived, ahead of the first one's reply, when the second went out: it answers neither, and is counted as a
// stray of its opcode.
TEST_F(RequestTest, AReplyThatCameBeforeTheLastOfTwoRequestsAnswersNeither) {
    const Bytes stray = reply(kId, 0, kSlotOpen, be32(9));
    const Bytes first = reply(kId, 2, kQuery, be32(1));
    peer_.expect(request(kId, 0, kQuery))
        .write(stray + first)
        .expect(request(kId, 2, kSlotOpen))
        .write(reply(kId, 4, kSlotOpen, be32(2)))
        .start();
    ASSERT_EQ(create({peer_.entry(kId)}, STACK_SKIP_UNMATCHED), 0);
    ASSERT_EQ(send_request(context_, kChannel, kQuery, ""), 0);
    ASSERT_EQ(flush_stack_sends(context_), 0);
    ASSERT_TRUE(arrived(kChannel, stray.size() + first.size()));
    ASSERT_EQ(send_request(context_, kChannel, kSlotOpen, ""), 0);
    int32_t status = -1;
    int32_t channel = kChannel;
    EXPECT_EQ(receive_response(context_, &channel, ~kQuery, "%4", &status), 1);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(receive_response(context_, &channel, ~kSlotOpen, "%4", &status), 1);
    EXPECT_EQ(status, 2);
    EXPECT_EQ(stray_reply_count(context_, kChannel, ~kSlotOpen), 1);
    EXPECT_EQ(stray_reply_count(context_, kChannel, ~kQuery), 0);
    EXPECT_EQ(peer_.finish(), "");
}

// The bytes a receive takes are counted wherever they go: the next request's reply, which went out behind a long
// reply that had arrived whole, starts past what was there at that request's flush.
struct LongReplyCase {
    const char* name;
    uint16_t length;     // of the text the reply carries
    uint16_t trailing;   // bytes behind the text, which no field takes
    const char* format;  // the receive's: a text decoded, or all of it drained
};

void PrintTo(const LongReplyCase& c, std::ostream* os) {
    *os << c.name;
}

const LongReplyCase kLongReplies[] = {
    // Past what the ring holds, the rest of a text comes straight into the caller's array, and what follows it
    // into the ring with its last bytes.
    {"TakenStraightIntoTheText", 12000, 100, "%4 %a1"},
    {"TakenThroughTheRing", 6000, 0, "%4 %a1"},
    {"Drained", 6000, 0, "%4"},
};

class LongReplyTest : public RequestTest, public ::testing::WithParamInterface<LongReplyCase> {};

TEST_P(LongReplyTest, CountsEveryByteItTakes) {
    const LongReplyCase& c = GetParam();
    const Bytes first = reply(kId, 0, kQuery, be32(1) + be32(c.length) + Bytes(c.length, 't') + Bytes(c.trailing, 'x'));
    peer_.expect(request(kId, 0, kQuery))
        .write(first)
        .expect(request(kId, 2, kQuery))
        .write(reply(kId, 2, kQuery, be32(2)))
        .start();
    ASSERT_EQ(create({peer_.entry(kId)}), 0);
    ASSERT_EQ(send_request(context_, kChannel, kQuery, ""), 0);
    ASSERT_EQ(flush_stack_sends(context_), 0);
    ASSERT_TRUE(arrived(kChannel, first.size()));
    ASSERT_EQ(send_request(context_, kChannel, kQuery, ""), 0);
    int32_t status = -1;
    int32_t count = 0;
    char* text = nullptr;
    int32_t channel = kChannel;
    const int32_t fields = std::strlen(c.format) == 2 ? 1 : 3;
    EXPECT_EQ(receive_response(context_, &channel, ~kQuery, c.format, &status, &count, &text), fields);
    free_received_array(text);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(receive_response(context_, &channel, ~kQuery, "%4", &status), 1);
    EXPECT_EQ(status, 2);
    EXPECT_EQ(peer_.finish(), "");
}

INSTANTIATE_TEST_SUITE_P(Replies, LongReplyTest, ::testing::ValuesIn(kLongReplies),
                         [](const auto& info) { return info.param.name; });

// A copy of the reply to the first request follows it; its frame header had begun to arrive, a byte or three of
// it, when the second request went out. Having arrived in part, it answers nothing sent after.
class StraddledHeaderTest : public RequestTest, public ::testing::WithParamInterface<size_t> {};

TEST_P(StraddledHeaderTest, CountsAsArrived) {
    const Bytes copy = reply(kId, 2, kQuery, be32(1));
    const auto split = static_cast<std::ptrdiff_t>(GetParam());
    peer_.expect(request(kId, 0, kQuery))
        .write(reply(kId, 0, kQuery, be32(1)) + Bytes(copy.begin(), copy.begin() + split))
        .expect(request(kId, 2, kQuery))
        .write(Bytes(copy.begin() + split, copy.end()) + reply(kId, 4, kQuery, be32(2)))
        .start();
    ASSERT_EQ(create({peer_.entry(kId)}, STACK_SKIP_UNMATCHED), 0);
    for (const int32_t expected : {1, 2}) {
        int32_t status = -1;
        EXPECT_EQ(exchange(kChannel, kQuery, &status), 1);
        EXPECT_EQ(status, expected);
    }
    EXPECT_EQ(stray_reply_count(context_, kChannel, ~kQuery), 1);
    EXPECT_EQ(peer_.finish(), "");
}

INSTANTIATE_TEST_SUITE_P(Split, StraddledHeaderTest, ::testing::Values(size_t{1}, size_t{2}, size_t{3}));

// Each connection's stream has offsets of its own. Requests on two connections leave in one flush, once after
// the first connection brought more bytes, once after the second did: each reply answers its own request.
TEST_F(RequestTest, EachConnectionKeepsItsOwnOffsets) {
    const auto text = [](uint16_t length) { return be32(0) + be32(length) + Bytes(length, 't'); };
    // A peer that answers one request after another with these values.
    const auto serve = [](LoopbackPeer& peer, const std::vector<Bytes>& replies) {
        uint32_t counter = 0;
        for (const Bytes& values : replies) {
            peer.expect(request(kId, counter, kQuery)).write(reply(kId, counter, kQuery, values));
            counter += 2;
        }
        peer.start();
    };
    LoopbackPeer other;
    serve(peer_, {text(3000), be32(1), be32(3)});
    serve(other, {be32(2), text(6000), be32(4)});
    ASSERT_EQ(create({peer_.entry(kId), other.entry(kId)}), 0);
    const auto long_exchange = [this](int32_t channel) {
        int32_t status = -1;
        char* received = nullptr;
        int32_t count = 0;
        ASSERT_EQ(send_request(context_, channel, kQuery, ""), 0);
        EXPECT_EQ(receive_response(context_, &channel, ~kQuery, "%4 %a1", &status, &count, &received), 3);
        free_received_array(received);
    };
    const auto both = [this](int32_t first, int32_t second) {
        ASSERT_EQ(send_request(context_, 0, kQuery, ""), 0);
        ASSERT_EQ(send_request(context_, 1, kQuery, ""), 0);
        int32_t status = -1;
        int32_t channel = 0;
        EXPECT_EQ(receive_response(context_, &channel, ~kQuery, "%4", &status), 1);
        EXPECT_EQ(status, first);
        channel = 1;
        EXPECT_EQ(receive_response(context_, &channel, ~kQuery, "%4", &status), 1);
        EXPECT_EQ(status, second);
    };
    long_exchange(0);
    both(1, 2);
    long_exchange(1);
    both(3, 4);
    EXPECT_EQ(peer_.finish(), "");
    EXPECT_EQ(other.finish(), "");
}

// ---- Connections out of step ----------------------------------------------------------------------------------

struct StallCase {
    const char* name;
    Bytes reply;     // all that ever comes of the reply
    int32_t result;  // of the exchange that meets the silence
};

void PrintTo(const StallCase& c, std::ostream* os) {
    *os << c.name;
}

const Bytes kArgumentsAnnounced = frame(kId, op_header(0, 1, ~kQuery));
// Status 0, then a text longer than the receive ring, of which all but 10 bytes come.
constexpr uint16_t kLongText = 5000;
const Bytes kLongTextCut =
    Bytes{kFrameMarker, kId} + be16(8 + kLongText) + be32(0) + be32(kLongText) + Bytes(kLongText - 10, 'x');

const StallCase kStalls[] = {
    {"InsideAFrameHeader", Bytes{kFrameMarker, kId, 0}, kStackTimeout},
    {"InsideTheOperationHeader", Bytes{kFrameMarker, kId, 0, 8} + be32(op_check_word(0)), kStackTimeout},
    {"BeforeTheAnnouncedArguments", kArgumentsAnnounced, kStackTimeout},
    {"InsideTheArguments", kArgumentsAnnounced + Bytes{kFrameMarker, kId, 0, 12} + be32(0) + be32(3), kStackTimeout},
    // The text does not fit the caller's buffer; the rest of its payload never comes to be drained.
    {"DrainAfterADecodeError", kArgumentsAnnounced + kLongTextCut, kStackArrayTooLong},
};

class StallTest : public RequestTest, public ::testing::WithParamInterface<StallCase> {};

// Once announced bytes fail to come within the budget, nobody knows where the next frame starts: the waiting
// ends with that one budget, and every later exchange fails at once without sending. The peer can still tell
// where the driver's frames start, so a tear-down still sends there.
TEST_P(StallTest, CostsOneBudgetThenEveryExchangeFailsAtOnce) {
    constexpr auto kBudget = std::chrono::milliseconds(500);
    timeout_ = StackTimeout{0, 500'000'000};
    peer_.expect(request(kId, 0, kQuery)).write(GetParam().reply).expect(request(kId, 2, kSlotOpen)).start();
    ASSERT_EQ(create({peer_.entry(kId)}), 0);
    ASSERT_EQ(send_request(context_, kChannel, kQuery, ""), 0);
    // All that comes of the reply is in the connection before the budget starts, which a busy machine may otherwise
    // spend before the peer's thread writes it: what the budget ends is the stall.
    ASSERT_EQ(flush_stack_sends(context_), 0);
    ASSERT_TRUE(arrived(kChannel, GetParam().reply.size()));
    int32_t status = -1;
    char buffer[8] = {};
    char* text = buffer;
    int32_t capacity = sizeof buffer;
    int32_t channel = kChannel;
    OwnTime time;
    EXPECT_EQ(receive_response(context_, &channel, ~kQuery, "%4 %a1", &status, &capacity, &text), GetParam().result);
    EXPECT_LT(time.Own(), 2 * kBudget);

    time = OwnTime();
    EXPECT_EQ(send_request(context_, kChannel, kQuery, ""), kStackOutOfStep);
    EXPECT_EQ(receive_response(context_, &channel, ~kQuery, "%4", &status), kStackOutOfStep);
    int32_t any = -1;
    EXPECT_EQ(next_payload(context_, &any), kStackTimeout);  // no other connection has anything either
    EXPECT_EQ(send_raw(context_, kChannel, buffer, 1), kStackOutOfStep);
    EXPECT_LT(time.Own(), 2 * kBudget);
    EXPECT_EQ(sent_frame_count(context_, kChannel), 2);
    EXPECT_TRUE(unsent(kChannel).empty());

    // A tear-down still sends there, so that a live module frees its slot, and reads nothing.
    begin_stack_close(context_);
    time = OwnTime();
    EXPECT_EQ(send_request(context_, kChannel, kSlotOpen, ""), 0);
    EXPECT_EQ(receive_response(context_, &channel, ~kSlotOpen, "%4", &status), kStackOutOfStep);
    EXPECT_LT(time.Own(), kBudget);
    EXPECT_EQ(peer_.finish(), "");
}

INSTANTIATE_TEST_SUITE_P(Replies, StallTest, ::testing::ValuesIn(kStalls),
                         [](const auto& info) { return info.param.name; });

struct CloseCase {
    const char* name;
    Bytes reply;  // all that comes of the reply before the peer closes
};

void PrintTo(const CloseCase& c, std::ostream* os) {
    *os << c.name;
}

const CloseCase kCloses[] = {
    {"BeforeTheReply", {}},
    {"InsideAFrameHeader", Bytes{kFrameMarker, kId, 0}},
    {"AfterAHeaderThatAnnouncesArguments", kArgumentsAnnounced},
    {"InsideTheAnnouncedArguments", kArgumentsAnnounced + Bytes{kFrameMarker, kId, 0, 4, 0, 0}},
};

class CloseTest : public RequestTest, public ::testing::WithParamInterface<CloseCase> {};

// A connection the peer closed brings nothing more, wherever the close cuts the reply: the exchange that meets
// the close fails with the lost connection, and every later one at once, without sending.
TEST_P(CloseTest, LosesTheConnectionForGood) {
    peer_.expect(request(kId, 0, kQuery)).write(GetParam().reply).close().start();
    ASSERT_EQ(create({peer_.entry(kId)}), 0);
    int32_t status = -1;
    EXPECT_EQ(exchange(kChannel, kQuery, &status), kStackConnectionLost);
    EXPECT_EQ(peer_.finish(), "");
    EXPECT_EQ(send_request(context_, kChannel, kQuery, ""), kStackOutOfStep);
    int32_t channel = kChannel;
    EXPECT_EQ(receive_response(context_, &channel, ~kQuery, "%4", &status), kStackOutOfStep);
    EXPECT_EQ(sent_frame_count(context_, kChannel), 2);
    EXPECT_TRUE(unsent(kChannel).empty());
    EXPECT_EQ(status, -1);
}

INSTANTIATE_TEST_SUITE_P(Replies, CloseTest, ::testing::ValuesIn(kCloses),
                         [](const auto& info) { return info.param.name; });

// A text longer than the ring whose bytes stop coming partway, the peer silent or gone, while the receive takes
// them straight into the text: the waiting ends with that one budget, and since nobody knows where the next frame
// starts, nothing more goes out or is read.
class LongTextCutTest : public RequestTest, public ::testing::WithParamInterface<bool> {};

TEST_P(LongTextCutTest, CostsOneBudgetAndPutsTheConnectionOutOfStep) {
    constexpr uint16_t kLength = 12000;
    constexpr auto kBudget = std::chrono::milliseconds(500);
    const bool closes = GetParam();
    timeout_ = StackTimeout{0, 500'000'000};
    const Bytes cut = kArgumentsAnnounced + Bytes{kFrameMarker, kId} + be16(8 + kLength) + be32(0) + be32(kLength) +
                      Bytes(kLength / 2, 't');
    peer_.expect(request(kId, 0, kQuery)).write(cut);
    if (closes) peer_.close();
    peer_.start();
    ASSERT_EQ(create({peer_.entry(kId)}), 0);
    ASSERT_EQ(send_request(context_, kChannel, kQuery, ""), 0);
    // The cut text is in the connection before the budget starts.
    ASSERT_EQ(flush_stack_sends(context_), 0);
    ASSERT_TRUE(arrived(kChannel, cut.size()));
    int32_t status = -1;
    int32_t count = 0;
    char* text = nullptr;
    int32_t channel = kChannel;
    const OwnTime time;
    EXPECT_EQ(receive_response(context_, &channel, ~kQuery, "%4 %a1", &status, &count, &text),
              closes ? kStackConnectionLost : kStackTimeout);
    EXPECT_LT(time.Own(), 2 * kBudget);
    free_received_array(text);
    EXPECT_EQ(send_request(context_, kChannel, kQuery, ""), kStackOutOfStep);
    EXPECT_EQ(receive_response(context_, &channel, ~kQuery, "%4", &status), kStackOutOfStep);
    EXPECT_EQ(sent_frame_count(context_, kChannel), 2);
    EXPECT_EQ(peer_.finish(), "");
}

INSTANTIATE_TEST_SUITE_P(Peers, LongTextCutTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Closes" : "FallsSilent"; });

// A request whose frames cannot all be written leaves the peer a header announcing bytes that never follow:
// nothing more goes out on that connection, a tear-down's requests included.
TEST_F(RequestTest, RequestLeftHalfWrittenPutsTheConnectionOutOfStep) {
    peer_.hold().start();
    ASSERT_EQ(create({peer_.entry(kId)}), 0);
    // The values take more than the send buffer, so they go out through a flush, which a closed handle fails.
    ASSERT_EQ(socket_close(socket_of(kChannel)), 0);
    const std::string long_text(2 * kStackBufferSize, 'x');
    const char* text = long_text.c_str();
    int32_t count = static_cast<int32_t>(long_text.size()) + 1;
    EXPECT_EQ(send_request(context_, kChannel, kQuery, "%a1", &count, &text), kStackNodeErrors);
    EXPECT_TRUE(unsent(kChannel).empty());
    EXPECT_EQ(send_request(context_, kChannel, kQuery, ""), kStackOutOfStep);
    int32_t status = 0;
    int32_t channel = kChannel;
    EXPECT_EQ(receive_response(context_, &channel, ~kQuery, "%4", &status), kStackOutOfStep);
    // Nor does a tear-down: the peer could not tell its frames from the rest of the cut one.
    const int32_t frames = sent_frame_count(context_, kChannel);
    begin_stack_close(context_);
    EXPECT_EQ(send_request(context_, kChannel, kSlotOpen, ""), kStackOutOfStep);
    EXPECT_TRUE(unsent(kChannel).empty());
    EXPECT_EQ(sent_frame_count(context_, kChannel), frames);
}

// Values that no frame can hold are refused before the operation header is queued, so no lone header goes out
// for the peer to pair with whatever comes next.
TEST_F(RequestTest, RequestTooLargeForAFrameIsRefusedWhole) {
    peer_.expect(request(kId, 0, kQuery)).write(reply(kId, 0, kQuery, be32(0))).start();
    ASSERT_EQ(create({peer_.entry(kId)}), 0);
    const std::string long_text(kMaxFramePayload, 'x');
    const char* text = long_text.c_str();
    int32_t count = static_cast<int32_t>(long_text.size()) + 1;
    EXPECT_EQ(send_request(context_, kChannel, kQuery, "%a1", &count, &text), kStackBadDataSize);
    EXPECT_EQ(send_request(context_, kChannel, kQuery, "%5", &count), kStackBadDataSize);
    EXPECT_EQ(send_request(context_, kChannel, kQuery, "%4 %x", &count), kStackBadFormat);
    EXPECT_TRUE(unsent(kChannel).empty());
    EXPECT_EQ(sent_frame_count(context_, kChannel), 0);
    int32_t status = -1;
    EXPECT_EQ(exchange(kChannel, kQuery, &status), 1);
    EXPECT_EQ(peer_.finish(), "");
}

TEST_F(RequestTest, SimulationTouchesNoNetwork) {
    ASSERT_EQ(create({peer_.entry(kId)}), 0);
    ASSERT_EQ(set_stack_flags(context_, STACK_SIMULATE), 0);
    int32_t status = -1;
    EXPECT_EQ(exchange(kChannel, kQuery, &status), 0);
    EXPECT_EQ(status, -1);
    EXPECT_TRUE(unsent(kChannel).empty());
    EXPECT_EQ(sent_frame_count(context_, kChannel), 0);
    EXPECT_EQ(send_request(nullptr, kChannel, kQuery, ""), kStackBadHandle);
    EXPECT_EQ(receive_response(context_, nullptr, kQuery, ""), 0);
}

// ---- Command pairs --------------------------------------------------------------------------------------------

TEST_F(RequestTest, CommandPairCarriesValuesFlagsAndTexts) {
    const Bytes request_values = be32(7) + Bytes{0xFF} + be32(3) + Bytes{'a', 'b', 0};
    const Bytes reply_values = be32(0x7FFF4003) + Bytes{0x01} + be32(6) + Bytes{'r', 'e', 'p', 'l', 'y', 0};
    peer_.expect(frame(kId, op_header(0, 1, kQuery)) + frame(kId, request_values))
        .write(reply(kId, 0, kQuery, reply_values))
        .start();
    ASSERT_EQ(create({peer_.entry(kId)}), 0);
    EXPECT_EQ(send_command(context_, kChannel, kQuery, "%4 %1 %a1", int32_t{7}, true, "ab"), 0);
    bool flag = false;
    char* text = nullptr;
    EXPECT_EQ(receive_command(context_, kChannel, kQuery, "%4 %1 %a1", flag, text), 0x7FFF4003);
    EXPECT_TRUE(flag);
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "reply");
    free_received_array(text);
    EXPECT_EQ(peer_.finish(), "");
}

// A peer text without its closing zero stays inside the caller's buffer and ends there.
TEST_F(RequestTest, CommandPairTextIntoCallersBufferIsAlwaysTerminated) {
    struct Case {
        Bytes sent;
        const char* expected;
    };
    const Case cases[] = {{be32(2) + Bytes{'a', 'b'}, "ab"}, {be32(5) + Bytes{'v', 'w', 'x', 'y', 'z'}, "vwxy"}};
    uint32_t frames = 0;
    for (const Case& c : cases) {
        peer_.expect(request(kId, frames, kQuery)).write(reply(kId, frames, kQuery, be32(0) + c.sent));
        frames += 2;
    }
    peer_.start();
    ASSERT_EQ(create({peer_.entry(kId)}), 0);
    for (const Case& c : cases) {
        char buffer[] = "----";
        char* text = buffer;
        ASSERT_EQ(send_command(context_, kChannel, kQuery, ""), 0);
        EXPECT_EQ(receive_command(context_, kChannel, kQuery, "%4 %a1", text), 0);
        EXPECT_EQ(text, buffer);
        EXPECT_STREQ(buffer, c.expected);
    }
}

TEST_F(RequestTest, CommandPairWithoutArgumentFrameKeepsPresets) {
    peer_.expect(request(kId, 0, kQuery)).write(bare_reply(kId, 0, kQuery)).start();
    ASSERT_EQ(create({peer_.entry(kId)}), 0);
    ASSERT_EQ(send_command(context_, kChannel, kQuery, ""), 0);
    bool flag = true;
    double reading = 1.5;
    EXPECT_EQ(receive_command(context_, kChannel, kQuery, "%4 %1 %8", flag, reading), 0);
    EXPECT_TRUE(flag);
    EXPECT_EQ(reading, 1.5);
}

TEST_F(RequestTest, CommandPairRefusesAFormatThatDisagreesWithItsValues) {
    // The pair writes the one value its format has before it refuses the other.
    peer_.expect(frame(kId, op_header(0, 1, kQuery)) + frame(kId, be32(1)))
        .write(reply(kId, 0, kQuery, be32(0) + be32(1)))
        .start();
    ASSERT_EQ(create({peer_.entry(kId)}), 0);
    EXPECT_EQ(send_command(context_, kChannel, kQuery, "%4", int32_t{1}, int32_t{2}), kStackArgumentMismatch);
    int32_t value = 0;
    EXPECT_EQ(receive_command(context_, kChannel, kQuery, "%4", value), kStackArgumentMismatch);
}

struct StatusOnlyCase {
    const char* name;
    int32_t status;  // the reply's only field
    int32_t result;  // of the receive half of a pair whose reply format has one value more
};

void PrintTo(const StatusOnlyCase& c, std::ostream* os) {
    *os << c.name;
}

// A reply of its status alone is a refusal when the status is an error, and then that error is the result; any
// other status alone is a reply of the wrong shape, never the result.
const StatusOnlyCase kStatusOnlyReplies[] = {
    {"Error", kStackNotSupported, kStackNotSupported},
    {"Success", 0, kStackArgumentMismatch},
    {"Warning", 0x00020001, kStackArgumentMismatch},
};

class StatusOnlyReplyTest : public RequestTest, public ::testing::WithParamInterface<StatusOnlyCase> {};

TEST_P(StatusOnlyReplyTest, IsTheResultOnlyWhenItIsAnError) {
    peer_.expect(request(kId, 0, kQuery))
        .write(reply(kId, 0, kQuery, be32(static_cast<uint32_t>(GetParam().status))))
        .start();
    ASSERT_EQ(create({peer_.entry(kId)}), 0);
    ASSERT_EQ(send_command(context_, kChannel, kQuery, ""), 0);
    int32_t value = 7;
    EXPECT_EQ(receive_command(context_, kChannel, kQuery, "%4 %4", value), GetParam().result);
    EXPECT_EQ(value, 7);
}

INSTANTIATE_TEST_SUITE_P(Replies, StatusOnlyReplyTest, ::testing::ValuesIn(kStatusOnlyReplies),
                         [](const auto& info) { return info.param.name; });

// ---- Status texts ---------------------------------------------------------------------------------------------

TEST(StackStatus, EveryCodeHasItsTextAndOthersNone) {
    for (const StackStatusText& row : kStackStatusTexts) {
        ASSERT_NE(row.text, nullptr);
        EXPECT_EQ(stack_status_text(row.code), row.text);
        EXPECT_TRUE(is_error_status(row.code));
        EXPECT_EQ(std::string(row.text).back(), '.');
    }
    EXPECT_STREQ(stack_status_text(kStackTimeout), "Network timeout.");
    EXPECT_STREQ(stack_status_text(status_code(0xBAAD002C)), "Operation arguments do not match expected.");
    EXPECT_STREQ(stack_status_text(kStackNotSupported), "Operation is not supported on this resource.");
    EXPECT_EQ(stack_status_text(0), nullptr);
    EXPECT_EQ(stack_status_text(status_code(0xBAAD002E)), nullptr);
    EXPECT_TRUE(is_warning_status(0x7FFF4001));
    EXPECT_FALSE(is_error_status(0));
}

}  // namespace

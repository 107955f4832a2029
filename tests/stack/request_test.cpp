#include <cstring>
#include <string>

#include "libquor/stack/command_pair.h"
#include "stack/stack_fixture.h"

namespace {

constexpr uint32_t kSlotOpen = 0x7FFF0001;
constexpr uint32_t kQuery = 0x00020010;
constexpr uint8_t kId = 5;
constexpr int32_t kChannel = 0;

Bytes op_header(int32_t counter, uint16_t flags, uint32_t opcode) {
    return be16(op_check_word(counter)) + be16(flags) + be32(opcode);
}

// A request with no values, stamped with the client's frame counter.
Bytes request(uint8_t id, int32_t counter, uint32_t opcode) {
    return frame(id, op_header(counter, 1, opcode)) + frame(id, {});
}

// A reply with an argument frame, stamped with the peer's frame counter.
Bytes reply(uint8_t id, int32_t counter, uint32_t opcode, const Bytes& values) {
    return frame(id, op_header(counter, 1, ~opcode)) + frame(id, values);
}

Bytes bare_reply(uint8_t id, int32_t counter, uint32_t opcode) {
    return frame(id, op_header(counter, 0, ~opcode));
}

class RequestTest : public StackTest {
protected:
    void SetUp() override {
        StackTest::SetUp();
        timeout_ = StackTimeout{2, 0};
    }

    int32_t exchange(int32_t channel, uint32_t opcode, int32_t* status) {
        const int32_t sent = send_request(context_, channel, opcode, "");
        if (sent != 0) return sent;
        return receive_response(context_, &channel, ~opcode, "%4", status);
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

struct BadHeaderCase {
    const char* name;
    Bytes reply;
};

void PrintTo(const BadHeaderCase& c, std::ostream* os) {
    *os << c.name;
}

class BadHeaderTest : public RequestTest, public ::testing::WithParamInterface<BadHeaderCase> {};

TEST_P(BadHeaderTest, IsRefused) {
    peer_.write(GetParam().reply).start();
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
    peer_.write(echoed(0) + reply(kId, 2, kQuery, be32(0)) + echoed(4)).start();
    ASSERT_EQ(create({peer_.entry(kId)}), 0);
    ASSERT_EQ(set_stack_flags(context_, STACK_SKIP_UNMATCHED), 0);
    int32_t status = -1;
    EXPECT_EQ(exchange(kChannel, kQuery, &status), 1);
    EXPECT_EQ(status, 0);
    ASSERT_EQ(clear_stack_flags(context_, STACK_SKIP_UNMATCHED), 0);
    EXPECT_EQ(exchange(kChannel, kQuery, &status), kStackResponseMismatch);
}

TEST_F(RequestTest, StaleReplyForAnotherChannelIsDrainedAndTheNextAccepted) {
    peer_.write(reply(2, 0, kQuery, be32(99)) + reply(kId, 2, kQuery, be32(0))).start();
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
    int32_t peer_frames = 0;
    for (const Case& c : cases) {
        peer_.write(reply(kId, peer_frames, kQuery, be32(0) + c.sent));
        peer_frames += 2;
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
    peer_.write(bare_reply(kId, 0, kQuery)).start();
    ASSERT_EQ(create({peer_.entry(kId)}), 0);
    ASSERT_EQ(send_command(context_, kChannel, kQuery, ""), 0);
    bool flag = true;
    double reading = 1.5;
    EXPECT_EQ(receive_command(context_, kChannel, kQuery, "%4 %1 %8", flag, reading), 0);
    EXPECT_TRUE(flag);
    EXPECT_EQ(reading, 1.5);
}

TEST_F(RequestTest, CommandPairRefusesAFormatThatDisagreesWithItsValues) {
    peer_.write(reply(kId, 0, kQuery, be32(0) + be32(1))).start();
    ASSERT_EQ(create({peer_.entry(kId)}), 0);
    EXPECT_EQ(send_command(context_, kChannel, kQuery, "%4", int32_t{1}, int32_t{2}), kStackArgumentMismatch);
    int32_t value = 0;
    EXPECT_EQ(receive_command(context_, kChannel, kQuery, "%4", value), kStackArgumentMismatch);
}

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

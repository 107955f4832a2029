/*
 * Checks how frames are written to and read from a connection, byte by byte where it matters. A
 * frame is a four-byte header, made of marker, id and a big-endian payload length, followed by the
 * payload. Most tests script a loopback peer, start it, create a context on it and then read; the
 * others look at the bytes still waiting in the send buffer. A header read leaves its payload
 * pending on the socket, and that payload must be consumed or drained before the next header can
 * be read.
 */
#include <chrono>

#include "stack/stack_fixture.h"
#include "support/own_time.h"

namespace {

constexpr uint8_t kId = 5;
constexpr int32_t kChannel = 0;

class FrameTest : public StackTest {
protected:
    // Serves `bytes` (written at once, or one byte at a time) to a context with one channel of id 5.
    void serve(const Bytes& bytes, bool dribble = false) {
        if (dribble) {
            peer_.dribble(bytes);
        } else {
            peer_.write(bytes);
        }
        peer_.start();
        ASSERT_EQ(create({peer_.entry(kId)}), 0);
    }

    int32_t read_header(int32_t* channel) { return read_frame_header(context_, socket_of(kChannel), channel); }

    // Asks for channel 0 through a fresh local each time, so one call cannot change which channel
    // the next one reads. Returns the number of values received, 1 on success, or a negative
    // status.
    int32_t receive_int(int32_t* value) {
        int32_t channel = kChannel;
        return receive_arguments(context_, &channel, "%4", value);
    }

    LoopbackPeer peer_;
};

TEST_F(FrameTest, HeaderWriteChecksLengthAndCountsFrames) {
    ASSERT_EQ(create({peer_.entry(kId)}), 0);
    EXPECT_EQ(sent_frame_count(context_, kChannel), 0);
    // The received count starts at -1 and the sent count at 0, so the first frame received brings
    // its count to 0.
    EXPECT_EQ(received_frame_count(context_, kChannel), -1);
    EXPECT_EQ(write_frame_header(context_, kChannel, kMaxFramePayload + 1), kStackBadDataSize);
    EXPECT_EQ(write_frame_header(context_, kChannel, -1), kStackBadDataSize);
    // A refused length must leave no part of a header behind, or the peer would read everything
    // after it out of step.
    EXPECT_TRUE(unsent(kChannel).empty());
    EXPECT_EQ(write_frame_header(context_, kChannel, kMaxFramePayload), 0);
    // The largest payload is 0x7FFF, that is 32767 bytes, with the high byte sent first.
    EXPECT_EQ(unsent(kChannel), (Bytes{kFrameMarker, kId, 0x7F, 0xFF}));
    EXPECT_EQ(sent_frame_count(context_, kChannel), 1);
    EXPECT_EQ(write_frame_header(context_, 1, 0), kStackBadIndex);
    EXPECT_EQ(sent_frame_count(context_, 1), -1);
    EXPECT_EQ(sent_frame_count(nullptr, kChannel), -1);
}

TEST_F(FrameTest, HeaderThatWouldFillTheBufferFlushesEveryConnectionFirst) {
    ASSERT_EQ(create({peer_.entry(1), peer_.entry(2)}, STACK_PRIVATE_SOCKETS), 0);
    // With a 4096-byte buffer the filler is 4088 bytes, and its own header brings the buffer to
    // 4092. One more header would make exactly 4096, which already counts as full.
    const Bytes filler(kStackBufferSize - 2 * kFrameHeaderSize, 0x55);
    ASSERT_EQ(send_raw(context_, 0, filler.data(), static_cast<int32_t>(filler.size())), 4088);
    ASSERT_EQ(send_raw(context_, 1, filler.data(), 10), 10);
    ASSERT_EQ(unsent(0).size(), 4092u);
    EXPECT_EQ(write_frame_header(context_, 0, 0), 0);
    EXPECT_EQ(unsent(0), (Bytes{kFrameMarker, 1, 0, 0}));
    // Connection 1 held only 14 bytes and had room to spare, so its empty buffer shows that the
    // flush covers every connection, not just the full one.
    EXPECT_TRUE(unsent(1).empty());
}

TEST_F(FrameTest, ReadsFramesOfEveryShape) {
    // A bad header, an empty frame, a frame for an id without a channel, then a frame of this channel.
    serve(Bytes{kFrameMarker, kId, 0x80, 0x01} + frame(kId, {}) + frame(9, {1, 2}) + frame(kId, be32(7)));
    int32_t channel = kChannel;
    // The length bytes 0x80 0x01 are above the 0x7FFF limit. The header is used up but not counted
    // as a frame.
    EXPECT_EQ(read_header(&channel), kStackDecodeFailed);
    EXPECT_EQ(received_frame_count(context_, kChannel), -1);

    EXPECT_EQ(read_header(&channel), 0);
    EXPECT_EQ(received_frame_count(context_, kChannel), 0);
    EXPECT_EQ(socket_of(kChannel)->pending_payload, 0);

    channel = kChannel;  // id 9 names no channel: the index stays as asked, the payload is pending
    EXPECT_EQ(read_header(&channel), 0);
    EXPECT_EQ(channel, kChannel);
    EXPECT_EQ(socket_of(kChannel)->pending_payload, 2);
    // Two payload bytes of the previous frame are still unread. Reading on would take them for a
    // header, so the call refuses until they are drained.
    EXPECT_EQ(read_header(&channel), kStackPartialMessage);
    drain_payload(context_);
    EXPECT_EQ(socket_of(kChannel)->pending_payload, 0);

    // With -1 the caller accepts a frame for any channel and learns from the index which one it
    // was.
    channel = -1;
    EXPECT_EQ(read_header(&channel), 0);
    EXPECT_EQ(channel, kChannel);
    // Three whole frames take the count from -1 to 2, so the frame for id 9 is counted although it
    // has no channel.
    EXPECT_EQ(received_frame_count(context_, kChannel), 2);
}

// The four bytes of the bad header are consumed together, so the next read starts exactly at the
// good frame.
TEST_F(FrameTest, WrongMarkerIsRefusedAndReadingGoesOnAfterIt) {
    serve(Bytes{0xB7, kId, 0, 0} + frame(kId, be32(3)));
    int32_t value = 0;
    EXPECT_EQ(receive_int(&value), kStackDecodeFailed);
    EXPECT_EQ(receive_int(&value), 1);
    EXPECT_EQ(value, 3);
}

// Each header and each value arrives in pieces, so a read that took a short receive for a complete
// one would fail here.
TEST_F(FrameTest, FramesArrivingOneByteAtATime) {
    serve(frame(kId, be32(0x01020304)) + frame(kId, be32(0x05060708)), true);
    int32_t first = 0;
    int32_t second = 0;
    EXPECT_EQ(receive_int(&first), 1);
    EXPECT_EQ(receive_int(&second), 1);
    EXPECT_EQ(first, 0x01020304);
    EXPECT_EQ(second, 0x05060708);
}

// A run of values longer than the ring, trickling in, still lands whole and in order.
TEST_F(FrameTest, LongRunArrivingOneByteAtATime) {
    constexpr uint32_t kValues = 1500;
    Bytes payload = be32(kValues);
    // The payload is 4 bytes of count and 1500 values of 4 bytes, 6004 in all against a 4096-byte
    // buffer. Steps of 3 make a lost, repeated or swapped value show up at its own index.
    for (uint32_t i = 0; i < kValues; ++i) payload = payload + be32(i * 3);
    serve(frame(kId, payload), true);
    int32_t count = 0;
    uint32_t* values = nullptr;
    int32_t channel = kChannel;
    // The result is 2 because the count and the array are one argument each. The receiver
    // allocates the array, and the caller must hand it back with free_received_array.
    ASSERT_EQ(receive_arguments(context_, &channel, "%a4", &count, &values), 2);
    ASSERT_EQ(count, static_cast<int32_t>(kValues));
    for (uint32_t i = 0; i < kValues; ++i) ASSERT_EQ(values[i], i * 3) << i;
    free_received_array(values);
}

// The first frame leaves 2 bytes at the end of the ring, so the next header straddles it; the third frame's
// payload is larger than the ring.
TEST_F(FrameTest, HeadersAndPayloadsStraddlingTheRingEnd) {
    const int32_t first_length = kStackBufferSize - 2 * kFrameHeaderSize - 2;
    // The leading count covers only the text, so it is 4 less than the payload length.
    Bytes first = be32(static_cast<uint32_t>(first_length - 4));
    first.resize(static_cast<size_t>(first_length), 'a');
    Bytes third = be32(5000);
    third.resize(5004, 'c');
    // Marks the last byte, payload offset 5003, which is text[4999] once the 4-byte count is taken
    // off. It shows that the tail arrived and not just the right number of bytes.
    third[5003] = 'z';
    serve(frame(kId, first) + frame(kId, be32(0x0A0B0C0D)) + frame(kId, third));

    char* text = nullptr;
    int32_t count = 0;
    int32_t channel = kChannel;
    ASSERT_EQ(receive_arguments(context_, &channel, "%a1", &count, &text), 2);
    EXPECT_EQ(count, first_length - 4);
    free_received_array(text);
    text = nullptr;
    int32_t value = 0;
    EXPECT_EQ(receive_int(&value), 1);
    EXPECT_EQ(value, 0x0A0B0C0D);
    count = 0;
    ASSERT_EQ(receive_arguments(context_, &channel, "%a1", &count, &text), 2);
    ASSERT_EQ(count, 5000);
    EXPECT_EQ(text[0], 'c');
    EXPECT_EQ(text[4999], 'z');
    free_received_array(text);
}

TEST_F(FrameTest, LargestPayloadIsDrainedToTheNextFrame) {
    serve(frame(kId, Bytes(kMaxFramePayload, 0xEE)) + frame(kId, be32(42)));
    int32_t channel = kChannel;
    // Stops after the header with the whole payload pending. At 32767 bytes that is far more than
    // the buffer holds, so draining has to take it in several rounds.
    ASSERT_EQ(next_payload(context_, &channel), 0);
    EXPECT_EQ(socket_of(kChannel)->pending_payload, kMaxFramePayload);
    drain_payload(context_);
    int32_t value = 0;
    EXPECT_EQ(receive_int(&value), 1);
    EXPECT_EQ(value, 42);
}

TEST_F(FrameTest, RawFramesPassBytesUnchanged) {
    const Bytes payload{0xB6, 0x00, 0xFF};
    // The peer answers only after it has received the expected frame, which is why the sends are
    // flushed before anything is read.
    peer_.expect(frame(kId, payload)).write(frame(kId, payload)).start();
    ASSERT_EQ(create({peer_.entry(kId)}), 0);
    EXPECT_EQ(send_raw(context_, kChannel, payload.data(), 3), 3);
    EXPECT_EQ(send_raw(context_, kChannel, nullptr, 3), kStackBadBuffer);
    ASSERT_EQ(flush_stack_sends(context_), 0);
    uint8_t buffer[8] = {};
    int32_t channel = -1;
    // A frame may be taken in pieces: this call gets two of the three bytes, and the next one
    // continues with the third and stops at the end of the frame.
    EXPECT_EQ(receive_raw(context_, &channel, buffer, 2), 2);
    EXPECT_EQ(channel, kChannel);
    EXPECT_EQ(receive_raw(context_, &channel, buffer + 2, 8), 1);
    EXPECT_EQ(Bytes(buffer, buffer + 3), payload);
    EXPECT_EQ(peer_.finish(), "");
}

TEST_F(FrameTest, SilentPeerTimesOutWithinTheBudget) {
    timeout_ = StackTimeout{0, 500'000'000};
    ASSERT_EQ(create({peer_.entry(kId)}), 0);
    int32_t value = 0;
    const OwnTime time;
    EXPECT_EQ(receive_int(&value), kStackTimeout);
    const OwnTime::Figures waited = time.Elapsed();
    // The lower bound sits a little under the 500 ms budget to allow for timer rounding. It
    // catches a call that gives up without waiting.
    EXPECT_GE(waited.wall, std::chrono::milliseconds(450));
    EXPECT_LT(waited.own, std::chrono::milliseconds(1500));
    int32_t channel = -1;
    EXPECT_EQ(next_payload(context_, &channel), kStackTimeout);
}

TEST_F(FrameTest, PeerClosingMidFrameLosesTheConnection) {
    // The header promises 8 bytes but only 3 follow, so the close falls inside the first value.
    peer_.write(Bytes{kFrameMarker, kId, 0, 8, 0, 0, 0}).close().start();
    // The loss must be seen at once, not by waiting out the budget of seconds.
    ASSERT_EQ(create({peer_.entry(kId)}), 0);
    int32_t first = 0;
    int32_t second = 0;
    int32_t channel = kChannel;
    const OwnTime time;
    EXPECT_EQ(receive_arguments(context_, &channel, "%4 %4", &first, &second), kStackConnectionLost);
    EXPECT_LT(time.Own(), std::chrono::seconds(2));
}

TEST_F(FrameTest, PeerThatStopsReadingEndsTheFlushWithinTheBudget) {
    LoopbackPeer stalled(kStackBufferSize);
    stalled.hold().start();
    timeout_ = kShortTimeout;
    ASSERT_EQ(create({stalled.entry(kId)}), 0);
    // Whole frames that fill the send buffer: every flush starts and ends at a frame boundary.
    constexpr int32_t kChunk = kStackBufferSize - kFrameHeaderSize;
    const Bytes chunk(kChunk, 0x11);
    constexpr int kMaxChunks = 65536;  // far more than the connection's buffers hold
    int32_t status = 0;
    const OwnTime time;
    // Ends at the first negative status. The bound on the rounds, about 256 MiB of frames, keeps
    // the test finite if the flush never reports a timeout.
    for (int i = 0; i < kMaxChunks && status >= 0; ++i) {
        status = send_raw(context_, kChannel, chunk.data(), kChunk);
        if (status >= 0) status = flush_stack_sends(context_);
    }
    EXPECT_EQ(status, kStackTimeout);
    EXPECT_LT(time.Own(), std::chrono::seconds(5));
    // What could not be sent stays in the buffer after the timeout and is not dropped.
    EXPECT_GT(unsent(kChannel).size(), 0u);
}

TEST_F(FrameTest, NothingToReadWithoutConnections) {
    ASSERT_EQ(create({}, STACK_NO_CONNECT), 0);
    int32_t channel = -1;
    // With no connection there is nothing to wait for, so the answer is a status of its own and
    // not a timeout.
    EXPECT_EQ(next_payload(context_, &channel), kStackNothingToDo);
    // The arguments are checked first: a null index is reported even though there is nothing to
    // read.
    EXPECT_EQ(next_payload(context_, nullptr), kStackBadIndex);
    EXPECT_EQ(next_payload(nullptr, &channel), kStackBadHandle);
}

}  // namespace

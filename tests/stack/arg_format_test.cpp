/*
 * Tests how argument format strings are parsed and how the values they describe travel in frames.
 * The grammar tests run the parser alone and look at its field count or refusal code. The wire
 * tests send values to a loopback peer, which compares the frame and returns it for decoding. The
 * remaining tests cover what sending refuses and, with frames written by the peer, what receiving
 * does with long, short, cut or falsely announced payloads; many of them end by reading one more
 * frame, which shows that the stream is still at a frame boundary.
 */
#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "stack/stack_fixture.h"

namespace {

// ---- Grammar --------------------------------------------------------------------------------------------------

struct GrammarCase {
    const char* name;
    std::string format;
    int32_t result;  // fields, or the walker's code
};

// Every argument points at a zeroed 8-byte slot: a count of 0 or a null element pointer.
int32_t walk(const std::string& format) {
    // 600 is more than any row needs: the longest formats reach 512 fields. The callback does
    // nothing and returns 0, so the result is the parser's own count or code.
    std::array<uint64_t, 600> slots{};
    std::array<void*, 600> pointers{};
    for (size_t i = 0; i < slots.size(); ++i) pointers[i] = &slots[i];
    return parse_argument_format(
        format.c_str(), ArgumentList{pointers.data(), static_cast<int32_t>(pointers.size())},
        [](int32_t, int32_t, int32_t, void*, void*) { return 0; }, nullptr);
}

std::string repeat(const std::string& token, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += token;
    return out;
}

void PrintTo(const GrammarCase& c, std::ostream* os) {
    *os << c.name;
}

class GrammarTest : public ::testing::TestWithParam<GrammarCase> {};

TEST_P(GrammarTest, CountsFieldsOrRefuses) {
    EXPECT_EQ(walk(GetParam().format), GetParam().result);
}

// A plain value counts as one field and an array as two, its count and its elements: "%1 %2 %8 %84
// %a84" gives 1 + 1 + 1 + 1 + 2 = 6. A format that ends inside a token is not refused: a lone "%"
// adds nothing, and "%a" adds one. ArrayCutAt1024 uses this: 511 tokens take 1022 characters, the
// last two read are "%a", and the result is 511 + 1 = 512. OddSizePassesGrammar is accepted here,
// as sizes without an encoding are refused only when a value is sent or received.
INSTANTIATE_TEST_SUITE_P(
    Formats, GrammarTest,
    ::testing::Values(GrammarCase{"ValueAndText", "%4 %a1", 3}, GrammarCase{"TwoTexts", "%4 %a1 %a1", 5},
                      GrammarCase{"Empty", "", 0}, GrammarCase{"NoSeparator", "%4%4", 2},
                      GrammarCase{"SecondDigit", "%44", 1}, GrammarCase{"AllShapes", "%1 %2 %8 %84 %a84", 6},
                      GrammarCase{"SizeZero", "%0", kStackBadFormat}, GrammarCase{"Letter", "%x", kStackBadFormat},
                      GrammarCase{"ArrayOfZero", "%a0", kStackBadFormat}, GrammarCase{"Comma", "%4,", kStackBadFormat},
                      GrammarCase{"Tab", "%4\t%4", kStackBadFormat}, GrammarCase{"EndsAfterPercent", "%4 %", 1},
                      GrammarCase{"EndsAfterArray", "%a", 1}, GrammarCase{"OddSizePassesGrammar", "%3", 1},
                      // Only the first 1024 characters count: the bad token after them is never read.
                      GrammarCase{"ReadsOnly1024", repeat("%1", 512) + "%x", 512},
                      GrammarCase{"ArrayCutAt1024", repeat("%1", 511) + "%a1", 512}),
    [](const auto& info) { return info.param.name; });

// A null format counts as an empty one, while a null argument list is refused as soon as the
// format asks for a value. The callback is null in both calls, so each has to return before a
// field is handed over.
TEST(ArgumentFormat, NullFormatAndNullArgumentList) {
    int32_t value = 0;
    void* items[] = {&value};
    EXPECT_EQ(parse_argument_format(nullptr, ArgumentList{items, 1}, nullptr, nullptr), 0);
    EXPECT_EQ(parse_argument_format("%4", ArgumentList{nullptr, 0}, nullptr, nullptr), kStackBadBuffer);
}

// ---- Values on the wire ---------------------------------------------------------------------------------------

constexpr int32_t kChannel = 0;
// The identifier in the peer's entry and in its frames. The channel is a different number, an
// index into the entries given to create().
constexpr uint8_t kId = 5;

// One format with values: what it sends, and whether a receive of those bytes gives the values back.
struct WireCase {
    const char* name;
    Bytes payload;
    // The count that sending returns, with two for an array.
    int32_t fields;
    int32_t (*send)(StackContext*);
    bool (*receive)(StackContext*);
};

// The channel goes by address, so each call passes a copy of its own.
int32_t receive_into(StackContext* context, const char* format, auto*... values) {
    int32_t channel = kChannel;
    return receive_arguments(context, &channel, format, values...);
}

// Values go out with their high byte first: 0x1234 as 12 34, and -2 as FF FF FF FE. An array
// starts with its element count in 4 bytes. The lambdas capture nothing, which lets them convert
// to the plain function pointers of WireCase.
const WireCase kWireCases[] = {
    {"Byte",
     {0xAB},
     1,
     [](StackContext* c) {
         uint8_t v = 0xAB;
         return send_arguments(c, kChannel, "%1", &v);
     },
     [](StackContext* c) {
         uint8_t v = 0;
         return receive_into(c, "%1", &v) == 1 && v == 0xAB;
     }},
    {"Short",
     {0x12, 0x34},
     1,
     [](StackContext* c) {
         uint16_t v = 0x1234;
         return send_arguments(c, kChannel, "%2", &v);
     },
     [](StackContext* c) {
         uint16_t v = 0;
         return receive_into(c, "%2", &v) == 1 && v == 0x1234;
     }},
    {"NegativeInt",
     {0xFF, 0xFF, 0xFF, 0xFE},
     1,
     [](StackContext* c) {
         int32_t v = -2;
         return send_arguments(c, kChannel, "%4", &v);
     },
     [](StackContext* c) {
         int32_t v = 0;
         return receive_into(c, "%4", &v) == 1 && v == -2;
     }},
    {"Double",
     {0x3F, 0xF0, 0, 0, 0, 0, 0, 0},
     1,
     [](StackContext* c) {
         double v = 1.0;
         return send_arguments(c, kChannel, "%8", &v);
     },
     [](StackContext* c) {
         double v = 0;
         return receive_into(c, "%8", &v) == 1 && v == 1.0;
     }},
    {"DoubleAsHalves",
     {0, 0, 0, 0, 0x3F, 0xF0, 0, 0},
     1,
     [](StackContext* c) {
         // The bits of 1.0 are 0x3FF0000000000000. "%84" sends the two 4-byte halves in memory
         // order, each with its high byte first; on a little-endian machine the low half, all
         // zero, comes first and 3F F0 00 00 follows. "%8" sends the high half first.
         double v = 1.0;
         return send_arguments(c, kChannel, "%84", &v);
     },
     [](StackContext* c) {
         double v = 0;
         return receive_into(c, "%84", &v) == 1 && v == 1.0;
     }},
    {"Long",
     {1, 2, 3, 4, 5, 6, 7, 8},
     1,
     [](StackContext* c) {
         // With "%81" the 8 bytes keep the order of a plain "%8", from the highest to the lowest.
         uint64_t v = 0x0102030405060708;
         return send_arguments(c, kChannel, "%81", &v);
     },
     [](StackContext* c) {
         uint64_t v = 0;
         return receive_into(c, "%81", &v) == 1 && v == 0x0102030405060708;
     }},
    {"Text",
     {0, 0, 0, 3, 'h', 'i', 0},
     2,
     [](StackContext* c) {
         const char* text = "hi";
         // The count is in elements and takes in the text's closing zero, which therefore travels
         // as the third byte.
         int32_t count = 3;
         return send_arguments(c, kChannel, "%a1", &count, &text);
     },
     [](StackContext* c) {
         int32_t count = 0;
         // A null pointer with a count of 0 asks the receive to allocate the elements; the caller
         // gives the block back through free_received_array.
         char* text = nullptr;
         const bool ok = receive_into(c, "%a1", &count, &text) == 2 && count == 3 && std::strcmp(text, "hi") == 0;
         free_received_array(text);
         return ok;
     }},
    {"ShortArrayIntoBuffer",
     {0, 0, 0, 2, 0, 1, 0xFF, 0xFE},
     2,
     [](StackContext* c) {
         int16_t values[] = {1, -2};
         int16_t* p = values;
         int32_t count = 2;
         return send_arguments(c, kChannel, "%a2", &count, &p);
     },
     [](StackContext* c) {
         int16_t values[4] = {};
         int16_t* p = values;
         // With a buffer of the caller's, the count has two roles: going in it is the room in
         // elements, here 4, and coming out it is the number received, here 2.
         int32_t capacity = 4;
         return receive_into(c, "%a2", &capacity, &p) == 2 && capacity == 2 && values[0] == 1 && values[1] == -2;
     }},
    {"EmptyArray",
     {0, 0, 0, 0},
     2,
     [](StackContext* c) {
         int32_t none[1] = {};
         int32_t* p = none;
         int32_t count = 0;
         return send_arguments(c, kChannel, "%a4", &count, &p);
     },
     [](StackContext* c) {
         // An empty array still sends its count and still counts as two fields, but no block is
         // allocated for it, so there is nothing to free.
         int32_t count = 0;
         int32_t* p = nullptr;
         return receive_into(c, "%a4", &count, &p) == 2 && count == 0 && p == nullptr;
     }},
    {"StatusAndHalvesArray", Bytes{0, 0, 0, 7} + Bytes{0, 0, 0, 1} + Bytes{0, 0, 0, 0, 0x3F, 0xF0, 0, 0}, 3,
     [](StackContext* c) {
         int32_t status = 7;
         double values[] = {1.0};
         double* p = values;
         int32_t count = 1;
         return send_arguments(c, kChannel, "%4 %a84", &status, &count, &p);
     },
     [](StackContext* c) {
         int32_t status = 0;
         int32_t count = 0;
         double* p = nullptr;
         const bool ok =
             receive_into(c, "%4 %a84", &status, &count, &p) == 3 && status == 7 && count == 1 && p[0] == 1.0;
         free_received_array(p);
         return ok;
     }},
    {"NoValues",
     {},
     0,
     [](StackContext* c) { return send_arguments(c, kChannel, ""); },
     [](StackContext* c) { return receive_into(c, "") == 0; }},
};

void PrintTo(const WireCase& c, std::ostream* os) {
    *os << c.name;
}

// StackTest is a fixture already, so the row is added through WithParamInterface.
class WireTest : public StackTest, public ::testing::WithParamInterface<WireCase> {};

// The peer checks the frame byte for byte and sends it back; decoding it must give the values again.
TEST_P(WireTest, EncodesExactlyAndDecodesBack) {
    const WireCase& row = GetParam();
    LoopbackPeer peer;
    peer.expect(frame(kId, row.payload)).write(frame(kId, row.payload)).start();
    ASSERT_EQ(create({peer.entry(kId)}), 0);
    EXPECT_EQ(row.send(context_), row.fields);
    // The frame is still queued in the channel here. The test calls no flush, and the peer answers
    // only after it has taken the frame, so the receive below has to get the queued bytes out
    // first.
    EXPECT_EQ(unsent(kChannel), frame(kId, row.payload));
    EXPECT_TRUE(row.receive(context_));
    EXPECT_EQ(peer.finish(), "");
}

INSTANTIATE_TEST_SUITE_P(Values, WireTest, ::testing::ValuesIn(kWireCases),
                         [](const auto& info) { return info.param.name; });

// ---- Sending refusals -----------------------------------------------------------------------------------------

class SendArgumentsTest : public StackTest {
protected:
    void SetUp() override {
        StackTest::SetUp();
        ASSERT_EQ(create({peer_.entry(kId)}), 0);
    }
    LoopbackPeer peer_;
};

// A refusal must leave no part of a frame behind. In "%4 %y" the first field alone could be sent,
// yet the bad token after it has to keep the whole frame back, or the peer would get a payload
// that the caller was told had failed. The check at the end covers all the calls together.
TEST_F(SendArgumentsTest, RefusesWhatCannotBeFramedAndWritesNothing) {
    int32_t value = 1;
    int32_t* null_value = nullptr;
    EXPECT_EQ(send_arguments(context_, kChannel, "%3", &value), kStackBadDataSize);
    EXPECT_EQ(send_arguments(context_, kChannel, "%4", null_value), kStackBadBuffer);
    EXPECT_EQ(send_arguments(context_, kChannel, "%4 %y", &value), kStackBadFormat);
    std::string big(kMaxFramePayload - 3, 'x');  // 4 count bytes + this is one byte too many
    const char* text = big.c_str();
    int32_t count = static_cast<int32_t>(big.size());
    EXPECT_EQ(send_arguments(context_, kChannel, "%a1", &count, &text), kStackBadDataSize);
    EXPECT_EQ(send_arguments(context_, 7, "%4", &value), kStackBadIndex);
    EXPECT_EQ(send_arguments(nullptr, kChannel, "%4", &value), kStackBadHandle);
    EXPECT_TRUE(unsent(kChannel).empty());
}

// The 4 count bytes and the text make exactly kMaxFramePayload, one byte less than the payload
// refused above. The text is counted as one frame, not split into several.
TEST_F(SendArgumentsTest, LargestPayloadGoesOutThroughRepeatedFlushes) {
    std::string big(kMaxFramePayload - 4, 'x');
    const char* text = big.c_str();
    int32_t count = static_cast<int32_t>(big.size());
    EXPECT_EQ(send_arguments(context_, kChannel, "%a1", &count, &text), 2);
    EXPECT_EQ(flush_stack_sends(context_), 0);
    EXPECT_TRUE(unsent(kChannel).empty());
    EXPECT_EQ(sent_frame_count(context_, kChannel), 1);
}

// ---- Receiving: what the peer announces is checked before it is trusted ----------------------------------------

class ReceiveArgumentsTest : public StackTest {
protected:
    // The peer sends `frames`; the context reads channel 0 of it.
    void serve(const Bytes& frames) {
        // The peer is given its frames before it starts, and the context is created last.
        peer_.write(frames).start();
        ASSERT_EQ(create({peer_.entry(kId)}), 0);
    }

    // A following frame that must still decode: the stream kept its frame boundaries.
    void expect_next_frame_intact() {
        int32_t value = 0;
        int32_t channel = kChannel;
        EXPECT_EQ(receive_arguments(context_, &channel, "%4", &value), 1);
        EXPECT_EQ(value, 0x0A0B0C0D);
    }

    // Its four bytes all differ, so a read that starts even one byte off gives another value.
    const Bytes kNextFrame = frame(kId, be32(0x0A0B0C0D));
    LoopbackPeer peer_;
};

// The 11 characters come without a closing zero. The block has room for one byte beyond the count,
// and that byte is zero, so the text can be used as a C string; the count stays 11.
TEST_F(ReceiveArgumentsTest, TextIntoNullPointerIsAllocatedZeroFilledAndTerminated) {
    serve(frame(kId, be32(11) + Bytes{'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'}));
    int32_t capacity = 0;
    char* text = nullptr;
    int32_t channel = kChannel;
    ASSERT_EQ(receive_arguments(context_, &channel, "%a1", &capacity, &text), 2);
    EXPECT_EQ(capacity, 11);
    EXPECT_EQ(std::string(text, 11), "hello world");
    EXPECT_EQ(text[11], '\0');
    free_received_array(text);
}

// More values than the receive ring holds, each telling its place, in both forms of an 8-byte element: whole
// and big-endian, or as two big-endian halves in memory order.
TEST_F(ReceiveArgumentsTest, RunsLongerThanTheRingArriveWhole) {
    constexpr int32_t kValues = 1100;
    std::vector<double> values(kValues);
    Bytes whole = be32(kValues);
    Bytes halves = be32(kValues);
    for (int32_t i = 0; i < kValues; ++i) {
        // A quarter is exact in binary, so the comparison with the received values can be for
        // equality.
        const double value = i + 0.25;
        values[static_cast<size_t>(i)] = value;
        uint64_t bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        // `bits` is split by value and `words` by place in memory. On a little-endian machine they
        // differ: for 0.25, whose bits are 0x3FD0000000000000, `whole` gets 3F D0 00 00 and then
        // zeros, while `halves` gets the zeros first.
        uint32_t words[2] = {};
        std::memcpy(words, &value, sizeof words);
        whole = whole + be32(static_cast<uint32_t>(bits >> 32)) + be32(static_cast<uint32_t>(bits));
        halves = halves + be32(words[0]) + be32(words[1]);
    }
    serve(frame(kId, whole) + frame(kId, halves) + kNextFrame);
    // The formats must come in the order of the frames served. The pointer starts as null each
    // time, so each pass receives into a new block.
    for (const char* format : {"%a8", "%a84"}) {
        int32_t count = 0;
        double* received = nullptr;
        int32_t channel = kChannel;
        ASSERT_EQ(receive_arguments(context_, &channel, format, &count, &received), 2) << format;
        ASSERT_EQ(count, kValues);
        EXPECT_TRUE(std::equal(values.begin(), values.end(), received)) << format;
        free_received_array(received);
    }
    expect_next_frame_intact();
}

// A run longer than the ring followed in the same payload by more fields, as a batch of readings with its time
// stamps comes: what arrives with the run's last bytes is decoded in place and order.
TEST_F(ReceiveArgumentsTest, FieldsAfterARunLongerThanTheRingDecodeInOrder) {
    constexpr int32_t kReadings = 1100;
    constexpr int32_t kStamps = 700;
    constexpr int32_t kLast = 0x01020304;
    // The payload is 4 + 1100 * 8 + 4 + 700 * 4 + 4 = 11612 bytes long. Each reading and stamp
    // follows from its index, so a lost, doubled or shifted element shows at its place.
    Bytes payload = be32(kReadings);
    for (int32_t i = 0; i < kReadings; ++i) {
        uint64_t bits = 0;
        const double value = i + 0.5;
        std::memcpy(&bits, &value, sizeof bits);
        payload = payload + be32(static_cast<uint32_t>(bits >> 32)) + be32(static_cast<uint32_t>(bits));
    }
    payload = payload + be32(kStamps);
    for (int32_t i = 0; i < kStamps; ++i) payload = payload + be32(static_cast<uint32_t>(3 * i));
    serve(frame(kId, payload + be32(kLast)) + kNextFrame);

    int32_t readingCount = 0;
    double* readings = nullptr;
    int32_t stampCount = 0;
    int32_t* stamps = nullptr;
    int32_t last = 0;
    int32_t channel = kChannel;
    // Two arrays and one value: 2 + 2 + 1 = 5 fields.
    ASSERT_EQ(
        receive_arguments(context_, &channel, "%a8 %a4 %4", &readingCount, &readings, &stampCount, &stamps, &last), 5);
    ASSERT_EQ(readingCount, kReadings);
    ASSERT_EQ(stampCount, kStamps);
    for (int32_t i = 0; i < kReadings; ++i) EXPECT_EQ(readings[i], i + 0.5) << i;
    for (int32_t i = 0; i < kStamps; ++i) EXPECT_EQ(stamps[i], 3 * i) << i;
    EXPECT_EQ(last, kLast);
    free_received_array(readings);
    free_received_array(stamps);
    expect_next_frame_intact();
}

// The payload does hold the 11 bytes it announces, so it is the caller's room for 10 that decides.
// The array is refused as a whole rather than cut to fit, and the start of the buffer is
// unchanged.
TEST_F(ReceiveArgumentsTest, ArrayLongerThanCapacityIsRefused) {
    serve(frame(kId, be32(11) + Bytes(11, 'x')));
    char buffer[10] = {};
    char* text = buffer;
    int32_t capacity = sizeof buffer;
    int32_t channel = kChannel;
    EXPECT_EQ(receive_arguments(context_, &channel, "%a1", &capacity, &text), kStackArrayTooLong);
    EXPECT_EQ(buffer[0], 0);
}

struct AnnouncedCase {
    const char* name;
    Bytes payload;
    int32_t result;
};

void PrintTo(const AnnouncedCase& c, std::ostream* os) {
    *os << c.name;
}

class AnnouncedArrayTest : public ReceiveArgumentsTest, public ::testing::WithParamInterface<AnnouncedCase> {};

// A count the payload cannot hold is refused before any block exists, and the payload is drained.
TEST_P(AnnouncedArrayTest, RefusedBeforeAllocationAndDrained) {
    serve(frame(kId, GetParam().payload) + kNextFrame);
    int32_t capacity = 0;
    int32_t* values = nullptr;
    int32_t channel = kChannel;
    EXPECT_EQ(receive_arguments(context_, &channel, "%a4", &capacity, &values), GetParam().result);
    EXPECT_EQ(values, nullptr);
    // The test does not drain the payload itself, so this read works only if the refusal above
    // already did.
    expect_next_frame_intact();
}

// BeyondPayload announces 3 elements, 12 bytes, and brings 8. Huge announces 0x7FFFFFFF elements
// of 4 bytes, 8,589,934,588 bytes in all, a product that would wrap around in 32 bits and could
// then seem to fit. Negative is -1 when read as a signed count.
INSTANTIATE_TEST_SUITE_P(Counts, AnnouncedArrayTest,
                         ::testing::Values(AnnouncedCase{"BeyondPayload", be32(3) + be32(1) + be32(2),
                                                         kStackDecodeFailed},
                                           AnnouncedCase{"Huge", be32(0x7FFFFFFF) + be32(1), kStackDecodeFailed},
                                           AnnouncedCase{"Negative", be32(0xFFFFFFFF) + be32(1), kStackDecodeFailed}),
                         [](const auto& info) { return info.param.name; });

// A count of 0 asks for allocation only beside a null pointer. Beside a buffer it means that there
// is no room, and the call is refused although the buffer could in fact hold the 2 bytes.
TEST_F(ReceiveArgumentsTest, BufferWithoutCapacityIsNotWritten) {
    serve(frame(kId, be32(2) + Bytes{'o', 'k'}));
    char buffer[4] = {'z', 'z', 'z', 'z'};
    char* text = buffer;
    int32_t capacity = 0;
    int32_t channel = kChannel;
    EXPECT_EQ(receive_arguments(context_, &channel, "%a1", &capacity, &text), kStackBadBuffer);
    EXPECT_EQ(buffer[0], 'z');
}

// Only the fields the payload held are counted, so a caller can tell a value that never came from its preset.
TEST_F(ReceiveArgumentsTest, ShortPayloadCountsOnlyWhatItHeld) {
    // One frame for each of the four calls below: a 9 alone, twice; a 9 with the count of an empty
    // array; and an empty payload. Each call uses up its payload, so the next one starts on a new
    // frame.
    serve(frame(kId, be32(9)) + frame(kId, be32(9)) + frame(kId, be32(9) + be32(0)) + frame(kId, {}));
    int32_t first = -1;
    int32_t second = -1;
    int32_t channel = kChannel;
    EXPECT_EQ(receive_arguments(context_, &channel, "%4 %4", &first, &second), 1);
    EXPECT_EQ(first, 9);
    EXPECT_EQ(second, -1);
    // An array after the payload's end: the caller's count and buffer stay as they were.
    char buffer[] = "abc";
    char* text = buffer;
    int32_t capacity = sizeof buffer;
    EXPECT_EQ(receive_arguments(context_, &channel, "%4 %a1", &first, &capacity, &text), 1);
    // Still the size given, the three letters and their closing zero.
    EXPECT_EQ(capacity, 4);
    EXPECT_STREQ(buffer, "abc");
    // An empty array that ends the payload is there all the same.
    EXPECT_EQ(receive_arguments(context_, &channel, "%4 %a1", &first, &capacity, &text), 3);
    EXPECT_EQ(capacity, 0);
    // An empty payload is not a failure: it holds 0 fields.
    EXPECT_EQ(receive_arguments(context_, &channel, "%4", &first), 0);
}

TEST_F(ReceiveArgumentsTest, ValueCutByPayloadEndIsRefusedAndNextFrameUntouched) {
    serve(frame(kId, be32(9) + Bytes{0xEE, 0xEE}) + kNextFrame);
    int32_t first = -1;
    int32_t second = -1;
    int32_t channel = kChannel;
    // The second value has 2 of its 4 bytes. That is a failure and not a count of 1, which is kept
    // for a payload that ends between fields.
    EXPECT_EQ(receive_arguments(context_, &channel, "%4 %4", &first, &second), kStackDecodeFailed);
    EXPECT_EQ(second, -1);
    // The two bytes left over would otherwise be the start of the next read.
    drain_payload(context_);
    expect_next_frame_intact();
}

struct RefusedValueCase {
    const char* name;
    const char* format;
    Bytes payload;
    int32_t result;
};

void PrintTo(const RefusedValueCase& c, std::ostream* os) {
    *os << c.name;
}

class RefusedValueTest : public ReceiveArgumentsTest, public ::testing::WithParamInterface<RefusedValueCase> {};

// Values are refused in payload order: one cut off by the payload's end cannot be decoded, a whole one of a size
// without an encoding is not supported, whatever comes after it. Nothing past the payload is read.
TEST_P(RefusedValueTest, WithTheCodeOfTheFirstValueThatFails) {
    serve(frame(kId, GetParam().payload) + kNextFrame);
    // Large enough for the widest size in the rows, 8 bytes.
    uint8_t value[8] = {};
    uint8_t* elements = nullptr;
    int32_t count = 0;
    int32_t channel = kChannel;
    // The arguments after the format must match it in number and kind: an array takes the
    // addresses of a count and of a pointer, a plain value takes one address.
    const int32_t received = std::string_view(GetParam().format).find('a') == std::string_view::npos
                                 ? receive_arguments(context_, &channel, GetParam().format, value)
                                 : receive_arguments(context_, &channel, GetParam().format, &count, &elements);
    EXPECT_EQ(received, GetParam().result);
    EXPECT_EQ(elements, nullptr);
    drain_payload(context_);
    expect_next_frame_intact();
}

// OddSizeCut has 2 of its 3 bytes and so fails as cut, while OddSizeWhole has them all and fails
// for its size. For arrays the first element decides: 2 elements of 3 bytes need 6 and 5 came, and
// 9 need 27 and 3 came, but in both the first element is whole, so the size is what is refused.
// CodableSizeCut has an encoding but only 5 of its 8 bytes.
INSTANTIATE_TEST_SUITE_P(
    Values, RefusedValueTest,
    ::testing::Values(RefusedValueCase{"OddSizeCut", "%3", Bytes{1, 2}, kStackDecodeFailed},
                      RefusedValueCase{"OddSizeWhole", "%3", Bytes{1, 2, 3, 4}, kStackBadDataSize},
                      RefusedValueCase{"OddSizeArrayBeforeItsCutEnd", "%a3", be32(2) + Bytes{1, 2, 3, 4, 5},
                                       kStackBadDataSize},
                      RefusedValueCase{"OddSizeArrayBeyondPayload", "%a3", be32(9) + Bytes{1, 2, 3}, kStackBadDataSize},
                      RefusedValueCase{"CodableSizeCut", "%8", Bytes{1, 2, 3, 4, 5}, kStackDecodeFailed}),
    [](const auto& info) { return info.param.name; });

// A receive that takes less than the payload leaves the rest for the next one: "%1" takes 01, and
// "%2" then reads 02 03 from the same frame as 0x0203.
TEST_F(ReceiveArgumentsTest, UnreadPayloadBytesStartTheNextRead) {
    serve(frame(kId, Bytes{1, 2, 3}));
    uint8_t first = 0;
    uint16_t rest = 0;
    int32_t channel = kChannel;
    EXPECT_EQ(receive_arguments(context_, &channel, "%1", &first), 1);
    EXPECT_EQ(receive_arguments(context_, &channel, "%2", &rest), 1);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(rest, 0x0203);
}

}  // namespace

/*
 * Runs a scripted ModuleEmulator against a raw client on loopback and compares the replies and
 * recorded requests with bytes built by hand. The helpers stack up: word32 and frame make the
 * pieces, op_frame stamps an operation header, and request and reply join it to an argument frame.
 * The counter they take is the number of frames that side has sent before on the connection, so a
 * test follows two counters, one for each direction. Answers are scripted before the request is
 * sent, and where no reply shows that a request has arrived, the test waits for its record before
 * it goes on.
 */
#include "emulator/module_emulator.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <vector>

#include "emulator/raw_client.h"
#include "libquor/stack/stack.h"
#include "support/own_time.h"
#include "support/wait_until.h"

namespace emulator {
namespace {

using namespace std::chrono_literals;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using Bytes = std::vector<uint8_t>;

// Handed to the clients and to the waits for recorded requests. It is also the upper bound for
// shutdown in the last test, so it has to stay far below the 60 s delay used there.
constexpr auto kTimeout = 2s;
// How long a test watches for bytes that must not come yet.
constexpr auto kQuiet = 100ms;
constexpr uint8_t kDmmChannel = 5;
constexpr uint8_t kChassisChannel = 0;
// A reply carries the bitwise complement of its request's opcode: 0x7FFF0001 comes back as
// 0x8000FFFE.
constexpr uint32_t kOpSlotOpen = 0x7FFF0001;
constexpr uint32_t kOpModuleType = 0x7FFF0003;
constexpr uint32_t kOpIdentity = 0x7FFF0005;
constexpr uint32_t kOpConfigure = 0x00020001;
constexpr uint32_t kOpTwice = 0x00020002;
constexpr uint32_t kOpUpload = 0x00020003;
// Has no row in kCommands, so its requests are not decoded and its scripted replies are checked
// for size only.
constexpr uint32_t kOpUnknown = 0x00020999;
constexpr int32_t kTypeDmm = 2;

// Row handler for kOpTwice, run on the emulator's thread. It reads the first decoded field, and
// at() throws when the payload yielded none, so requests for it must carry at least one int32.
Reply twice(const Request& request) {
    return {.status = 0, .values = {Value::int32(2 * request.fields.at(0).as_int32())}};
}

// Each row gives opcode, name, request format, reply format and an optional handler. In the
// formats %4 is an int32, %8 a real, %1 a boolean and %a1 a run of bytes behind a 32-bit count.
// Reply formats begin with the status word. The kOpTwice row alone has a handler; the other
// opcodes are answered as not supported until a test scripts them.
const Command kCommands[] = {
    {kOpSlotOpen, "slot open", "", "%4"},
    {kOpModuleType, "module type", "", "%4 %4"},
    {kOpIdentity, "slot identity", "", "%4 %a1 %a1"},
    {kOpConfigure, "configure", "%4 %8 %1 %a1", "%4"},
    {kOpTwice, "twice", "%4", "%4 %4", twice},
    {kOpUpload, "upload", "%a1", "%4"},
};

// Takes head by value and grows that copy, so the left operand stays unchanged and an expression
// such as a + a works too.
Bytes operator+(Bytes head, const Bytes& tail) {
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

// Puts the four-byte frame header before the payload: marker 0xB6, channel, then the payload
// length with the high byte first. A payload of 20004 bytes is announced as 0x4E 0x24. Lengths
// must stay at or below 0x7FFF, since the emulator closes a connection on a header with bit 15
// set. An empty payload still makes a frame, and that frame counts.
Bytes frame(uint8_t channel, const Bytes& payload) {
    return Bytes{0xB6, channel, static_cast<uint8_t>(payload.size() >> 8), static_cast<uint8_t>(payload.size())} +
           payload;
}

// Big-endian, as are the other integers on the wire. A negative argument converts modulo 2^32, so
// -5 becomes FF FF FF FB.
Bytes word32(uint32_t value) {
    return {static_cast<uint8_t>(value >> 24), static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 8),
            static_cast<uint8_t>(value)};
}

// An operation-header frame stamped with the given frame counter.
Bytes op_frame(uint8_t channel, int counter, uint16_t flags, uint32_t opcode) {
    // The check word is the frame counter XORed with a constant: counter 0 gives 0x3AC5, counter 2
    // gives 0x3AC7. Only the low 16 bits are kept.
    const auto check = static_cast<uint16_t>(counter ^ kRpcCheckConstant);
    return frame(channel, Bytes{static_cast<uint8_t>(check >> 8), static_cast<uint8_t>(check),
                                static_cast<uint8_t>(flags >> 8), static_cast<uint8_t>(flags)} +
                              word32(opcode));
}

// Flags 1 announces the argument frame, which is sent even when there are no arguments. A request
// therefore takes two frames, and the next one on the same connection is stamped two higher.
Bytes request(uint8_t channel, int counter, uint32_t opcode, const Bytes& arguments = {}) {
    return op_frame(channel, counter, 1, opcode) + frame(channel, arguments);
}

// The counter here is the emulator's own count of sent frames, not the one from the request. The
// two drift apart as soon as one side sends a lone header or an extra copy.
Bytes reply(uint8_t channel, int counter, uint32_t opcode, const Bytes& arguments) {
    return op_frame(channel, counter, 1, ~opcode) + frame(channel, arguments);
}

// GoogleTest builds a new fixture for each test, so each starts with an empty script, no recorded
// requests, and both frame counters at 0 on connection 0.
class EmulatorTest : public ::testing::Test {
protected:
    // Sends the bytes and reads as many as `expected` holds.
    Bytes exchange(const Bytes& bytes, const Bytes& expected) {
        // EXPECT rather than ASSERT, because the ASSERT macros return without a value and cannot
        // be used in a function that returns Bytes.
        EXPECT_TRUE(client.send(bytes));
        // Reads no further than the expected length. Surplus bytes stay in the stream and would
        // only show up in a later read, which is why several tests follow up with a second
        // exchange.
        return client.receive(expected.size());
    }

    // Must be declared before the client, whose initializer asks it for host and port. Destruction
    // runs the other way round, so the client goes before the emulator stops.
    ModuleEmulator emu{kCommands};
    RawClient client{emu.host(), emu.port(), kTimeout};
};

// Spells the bytes out instead of using the helpers, so it also pins the layout that the helpers
// produce for the other tests.
TEST_F(EmulatorTest, AnswersTheFirstRequestOfAConnectionByteForByte) {
    emu.answer(kDmmChannel, kOpSlotOpen, {});
    // Header frame for channel 5 with eight payload bytes: check word 0x3AC5 for counter 0, flags
    // 1, opcode 0x7FFF0001. An argument frame of length 0 follows.
    const Bytes slot_open{0xB6, 0x05, 0x00, 0x08, 0x3A, 0xC5, 0x00, 0x01,
                          0x7F, 0xFF, 0x00, 0x01, 0xB6, 0x05, 0x00, 0x00};
    // The same check word, as this is the emulator's first frame as well, then the complemented
    // opcode and an argument frame holding the four-byte status 0.
    const Bytes status_ok{0xB6, 0x05, 0x00, 0x08, 0x3A, 0xC5, 0x00, 0x01, 0x80, 0x00,
                          0xFF, 0xFE, 0xB6, 0x05, 0x00, 0x04, 0x00, 0x00, 0x00, 0x00};
    EXPECT_THAT(exchange(slot_open, status_ok), ElementsAreArray(status_ok));

    const std::vector<Request> requests = emu.requests();
    ASSERT_EQ(requests.size(), 1U);
    EXPECT_EQ(requests[0].connection, 0);
    EXPECT_EQ(requests[0].channel, kDmmChannel);
    EXPECT_EQ(requests[0].opcode, kOpSlotOpen);
    EXPECT_EQ(requests[0].check_word, 0x3AC5);
    EXPECT_TRUE(requests[0].check_ok);
    EXPECT_EQ(requests[0].flags, 1);
    EXPECT_THAT(requests[0].raw, ElementsAreArray(slot_open));
    EXPECT_TRUE(requests[0].arguments.empty());
    // The command's request format is empty, so an empty payload is an exact match.
    EXPECT_TRUE(requests[0].decoded);
}

TEST_F(EmulatorTest, CheckWordsFollowTheFrameCountersOfBothSides) {
    emu.answer(kDmmChannel, kOpModuleType, {.status = 0, .values = {Value::int32(kTypeDmm)}});
    // A bare reply has no argument frame, so it moves the emulator's counter by one instead of
    // two.
    emu.answer_once(kDmmChannel, kOpSlotOpen, {.bare = true});
    const Bytes type_dmm = word32(0) + word32(kTypeDmm);

    // Frames so far, client / emulator: 0 / 0.
    Bytes expected = reply(kDmmChannel, 0, kOpModuleType, type_dmm);
    EXPECT_THAT(exchange(request(kDmmChannel, 0, kOpModuleType), expected), ElementsAreArray(expected));
    // 2 / 2; the bare reply is one frame.
    expected = op_frame(kDmmChannel, 2, 0, ~kOpSlotOpen);
    EXPECT_THAT(exchange(request(kDmmChannel, 2, kOpSlotOpen), expected), ElementsAreArray(expected));
    // 4 / 3; a request without an argument frame is one frame too.
    expected = reply(kDmmChannel, 3, kOpModuleType, type_dmm);
    EXPECT_THAT(exchange(op_frame(kDmmChannel, 4, 0, kOpModuleType), expected), ElementsAreArray(expected));
    // 5 / 5; a request stamped wrongly is recorded as such and still answered.
    expected = reply(kDmmChannel, 5, kOpModuleType, type_dmm);
    // The client has sent 2 + 2 + 1 = 5 frames by now, so a stamp made for 9 does not match. The
    // emulator's own stamp is unaffected by that.
    EXPECT_THAT(exchange(request(kDmmChannel, 9, kOpModuleType), expected), ElementsAreArray(expected));

    std::vector<bool> checks;
    for (const Request& recorded : emu.requests()) {
        checks.push_back(recorded.check_ok);
    }
    EXPECT_THAT(checks, ElementsAre(true, true, true, false));
}

// One counter covers all channels of a connection: the three requests are stamped 0, 2 and 4
// although they alternate between channels, and so are the replies.
TEST_F(EmulatorTest, AnswersBatchedRequestsInOrderOnTheirChannels) {
    emu.answer(kDmmChannel, kOpModuleType, {.status = 0, .values = {Value::int32(kTypeDmm)}});
    emu.answer(kChassisChannel, kOpModuleType, {.status = 0, .values = {Value::int32(0)}});
    // A text value goes out with its terminating zero and a count that includes it, so "KZ"
    // becomes count 3 followed by three bytes.
    emu.answer(kChassisChannel, kOpIdentity, {.status = 0, .values = {Value::text("KZ"), Value::text("M1")}});
    const Bytes batch = request(kDmmChannel, 0, kOpModuleType) + request(kChassisChannel, 2, kOpModuleType) +
                        request(kChassisChannel, 4, kOpIdentity);
    const Bytes expected = reply(kDmmChannel, 0, kOpModuleType, word32(0) + word32(kTypeDmm)) +
                           reply(kChassisChannel, 2, kOpModuleType, word32(0) + word32(0)) +
                           reply(kChassisChannel, 4, kOpIdentity,
                                 word32(0) + word32(3) + Bytes{'K', 'Z', 0} + word32(3) + Bytes{'M', '1', 0});
    EXPECT_THAT(exchange(batch, expected), ElementsAreArray(expected));
}

TEST_F(EmulatorTest, AnswersAnUnscriptedRequestAsNotSupported) {
    // The status word stands alone in the payload, with no further fields behind it.
    Bytes expected = reply(kDmmChannel, 0, kOpUnknown, Bytes{0xBA, 0xAD, 0xF0, 0x0D});
    EXPECT_THAT(exchange(request(kDmmChannel, 0, kOpUnknown, word32(7)), expected), ElementsAreArray(expected));
    // A known command without a script or handler gets the same answer, whatever its reply format.
    expected = reply(kDmmChannel, 2, kOpIdentity, Bytes{0xBA, 0xAD, 0xF0, 0x0D});
    EXPECT_THAT(exchange(request(kDmmChannel, 2, kOpIdentity), expected), ElementsAreArray(expected));

    const std::vector<Request> requests = emu.requests();
    ASSERT_EQ(requests.size(), 2U);
    EXPECT_THAT(requests[0].arguments, ElementsAreArray(word32(7)));
    // Without a command row there is no format to decode by, so the raw argument bytes are kept
    // while the fields stay empty.
    EXPECT_FALSE(requests[0].decoded);
    EXPECT_TRUE(requests[0].fields.empty());
}

TEST_F(EmulatorTest, DecodesRequestFieldsByTheCommandFormat) {
    emu.answer(kDmmChannel, kOpConfigure, {});
    // In order: int32 3, the big-endian IEEE double 1.0, a boolean sent as 0xFF for true, and a
    // text of count 2, the letter and its terminating zero.
    const Bytes arguments = word32(3) + Bytes{0x3F, 0xF0, 0, 0, 0, 0, 0, 0} + Bytes{0xFF} + word32(2) + Bytes{'V', 0};
    const Bytes expected = reply(kDmmChannel, 0, kOpConfigure, word32(0));
    EXPECT_THAT(exchange(request(kDmmChannel, 0, kOpConfigure, arguments), expected), ElementsAreArray(expected));
    // One byte too many: the fields still decode, and the request says it did not match.
    const Bytes longer = reply(kDmmChannel, 2, kOpConfigure, word32(0));
    EXPECT_THAT(exchange(request(kDmmChannel, 2, kOpConfigure, arguments + Bytes{0}), longer),
                ElementsAreArray(longer));

    const std::vector<Request> requests = emu.requests();
    ASSERT_EQ(requests.size(), 2U);
    EXPECT_TRUE(requests[0].decoded);
    EXPECT_THAT(requests[0].fields,
                ElementsAre(Value::int32(3), Value::real(1.0), Value::boolean(true), Value::text("V")));
    EXPECT_EQ(requests[0].fields[3].as_text(), "V");
    // Surplus payload clears only the decoded flag. A test that looks at fields alone would not
    // notice the extra byte.
    EXPECT_FALSE(requests[1].decoded);
    EXPECT_EQ(requests[1].fields, requests[0].fields);
}

TEST_F(EmulatorTest, ReassemblesRequestsWhateverTheirPieces) {
    emu.answer(kDmmChannel, kOpUpload, {});
    // With its four-byte count this makes a payload of 20004 bytes, still below the frame limit of
    // 0x7FFF.
    const Bytes block(20000, 0x5A);
    const Bytes large = request(kDmmChannel, 0, kOpUpload, word32(block.size()) + block);
    const Bytes small = request(kDmmChannel, 2, kOpUpload, word32(1) + Bytes{0x01});
    ASSERT_TRUE(client.send(large));
    // Each of the 21 bytes gets a send of its own, so the emulator has to keep partial frame
    // headers and payloads between reads. No reply is read until both requests are out.
    for (uint8_t byte : small) {
        ASSERT_TRUE(client.send(Bytes{byte}));
    }
    const Bytes expected = reply(kDmmChannel, 0, kOpUpload, word32(0)) + reply(kDmmChannel, 2, kOpUpload, word32(0));
    EXPECT_THAT(client.receive(expected.size()), ElementsAreArray(expected));

    const std::vector<Request> requests = emu.requests();
    ASSERT_EQ(requests.size(), 2U);
    EXPECT_THAT(requests[0].raw, ElementsAreArray(large));
    EXPECT_THAT(requests[0].fields, ElementsAre(Value::bytes(block)));
    EXPECT_THAT(requests[1].raw, ElementsAreArray(small));
    EXPECT_TRUE(requests[1].decoded);
}

TEST_F(EmulatorTest, AnswersOnceBeforeTheStandingAnswerAndRunsHandlers) {
    emu.answer(kDmmChannel, kOpModuleType, {.status = 0, .values = {Value::int32(kTypeDmm)}});
    // Scripted after the standing answer and still used first. It serves one request, then the
    // standing answer takes over.
    emu.answer_once(kDmmChannel, kOpModuleType, {.status = -5, .values = {Value::int32(-1)}});
    // The handler returns a status and no second field, although the reply format asks for one,
    // and the reply goes out as it is. With connection 0 the status is 7.
    emu.handle(kChassisChannel, kOpModuleType,
               [](const Request& request) { return Reply{.status = static_cast<int32_t>(request.connection) + 7}; });
    // The last request has no script for its opcode and falls through to the handler in its
    // command row, which turns 21 into 42.
    const Bytes batch = request(kDmmChannel, 0, kOpModuleType) + request(kDmmChannel, 2, kOpModuleType) +
                        request(kChassisChannel, 4, kOpModuleType) + request(kDmmChannel, 6, kOpTwice, word32(21));
    const Bytes expected = reply(kDmmChannel, 0, kOpModuleType, word32(-5) + word32(-1)) +
                           reply(kDmmChannel, 2, kOpModuleType, word32(0) + word32(kTypeDmm)) +
                           reply(kChassisChannel, 4, kOpModuleType, word32(7)) +
                           reply(kDmmChannel, 6, kOpTwice, word32(0) + word32(42));
    EXPECT_THAT(exchange(batch, expected), ElementsAreArray(expected));
}

TEST_F(EmulatorTest, RefusesScriptsThatBreakTheCommandFormat) {
    // A default reply holds only the status, while this command's format requires an int32 after
    // it.
    EXPECT_THROW(emu.answer(kDmmChannel, kOpModuleType, {}), std::invalid_argument);
    EXPECT_THROW(emu.answer_once(kDmmChannel, kOpModuleType, {.status = 0, .values = {Value::real(1.0)}}),
                 std::invalid_argument);
    // Status and count leave 0x7FF7 bytes of the largest payload.
    EXPECT_THROW(emu.answer(kDmmChannel, kOpUnknown, {.status = 0, .values = {Value::bytes(Bytes(0x7FF8))}}),
                 std::invalid_argument);
    // The largest reply that fits: 4 bytes of status, 4 of count and 0x7FF7 of data add up to
    // 0x7FFF. One byte more would need bit 15 of the length.
    emu.answer(kDmmChannel, kOpUnknown, {.status = 0, .values = {Value::bytes(Bytes(0x7FF7))}});
    // A reply that carries no values, or never goes out, has no format to match.
    emu.answer(kDmmChannel, kOpModuleType, {.bare = true});
    emu.answer(kDmmChannel, kOpModuleType, {.fault = {.silent = true}});
    emu.answer(kDmmChannel, kOpModuleType, {.fault = {.close = true}});

    // %3 is not a field the format parser accepts, so the row is refused when the emulator is
    // constructed, before any request could reach it.
    const Command bad_format[] = {{kOpSlotOpen, "bad", "%3", "%4"}};
    EXPECT_THROW(ModuleEmulator{bad_format}, std::invalid_argument);
    // Rows are keyed by opcode, so a second row for the same one is refused even under another
    // name.
    const Command repeated[] = {{kOpSlotOpen, "one", "", "%4"}, {kOpSlotOpen, "two", "", "%4"}};
    EXPECT_THROW(ModuleEmulator{repeated}, std::invalid_argument);
}

// The name becomes part of the generated test's name, so it must be unique in the table and use
// only characters GoogleTest allows there.
struct FaultCase {
    std::string name;
    Fault fault;
    Bytes reply;  // to a module-type request on channel 5, the first of the connection
};

// Eight bytes, status 0 and type 2. It must stay above kFaultCases, because both are initialized
// at run time in the order they appear in the file.
const Bytes kTypePayload = word32(0) + word32(kTypeDmm);

// Each case pairs a fault with the exact bytes it leaves on the wire. A wrong check word is the
// stamp for counter 1 instead of 0. A delta of -6 leaves 2 of the 8 payload bytes. The withheld
// case cuts 4 bytes and announces 4 more than it sends, so the frame header still says 8. Faults
// that change how many replies are sent, or when, have tests of their own below.
const std::vector<FaultCase> kFaultCases{
    {"None", {}, reply(kDmmChannel, 0, kOpModuleType, kTypePayload)},
    {"WrongCheckWord", {.wrong_check_word = true}, reply(kDmmChannel, 1, kOpModuleType, kTypePayload)},
    {"EchoedOpcode",
     {.opcode = kOpModuleType},
     op_frame(kDmmChannel, 0, 1, kOpModuleType) + frame(kDmmChannel, kTypePayload)},
    {"WrongOpcode", {.opcode = ~kOpSlotOpen}, reply(kDmmChannel, 0, kOpSlotOpen, kTypePayload)},
    {"WrongChannel", {.channel = 6}, reply(6, 0, kOpModuleType, kTypePayload)},
    {"ExtraPayload", {.payload_delta = 2}, reply(kDmmChannel, 0, kOpModuleType, kTypePayload + Bytes{0, 0})},
    {"ShortPayload", {.payload_delta = -6}, reply(kDmmChannel, 0, kOpModuleType, Bytes{0, 0})},
    {"WithheldPayload",
     {.payload_delta = -4, .withheld = 4},
     op_frame(kDmmChannel, 0, 1, ~kOpModuleType) + Bytes{0xB6, kDmmChannel, 0, 8} + word32(0)},
    {"HeaderOnly", {.header_only = true}, op_frame(kDmmChannel, 0, 1, ~kOpModuleType)},
    {"Bit15Header",
     {.bit15_header = true},
     Bytes{0xB6, kDmmChannel, 0x80, 0x08} + reply(kDmmChannel, 0, kOpModuleType, kTypePayload)},
    {"ByteByByte", {.byte_by_byte = true}, reply(kDmmChannel, 0, kOpModuleType, kTypePayload)},
    {"Delay", {.delay = 20ms}, reply(kDmmChannel, 0, kOpModuleType, kTypePayload)},
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// FaultCase. Without it a failure would show the struct as raw bytes.
void PrintTo(const FaultCase& fault_case, std::ostream* out) {
    *out << fault_case.name;
}

class ReplyFault : public EmulatorTest, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(ReplyFault, ChangesOnlyItsReplyAndKeepsTheCountersInStep) {
    emu.answer(kDmmChannel, kOpModuleType, {.status = 0, .values = {Value::int32(kTypeDmm)}});
    // Queued for the first request only; the second gets the standing answer and shows that the
    // fault does not carry over.
    emu.answer_once(kDmmChannel, kOpModuleType,
                    {.status = 0, .values = {Value::int32(kTypeDmm)}, .fault = GetParam().fault});
    EXPECT_THAT(exchange(request(kDmmChannel, 0, kOpModuleType), GetParam().reply), ElementsAreArray(GetParam().reply));
    // The counter is 2 for every case in the table. The header-only reply counts the argument
    // frame it announced but did not send, the stray bit-15 header is not counted, and a wrong
    // check word does not shift the stamps that follow.
    const Bytes next = reply(kDmmChannel, 2, kOpModuleType, kTypePayload);
    EXPECT_THAT(exchange(request(kDmmChannel, 2, kOpModuleType), next), ElementsAreArray(next));
}

INSTANTIATE_TEST_SUITE_P(Faults, ReplyFault, ::testing::ValuesIn(kFaultCases),
                         [](const auto& info) { return info.param.name; });

TEST_F(EmulatorTest, DeliversAReplyByteByByteInSeparateSends) {
    emu.answer(kDmmChannel, kOpModuleType,
               {.status = 0, .values = {Value::int32(kTypeDmm)}, .fault = {.byte_by_byte = true}});
    ASSERT_TRUE(client.send(request(kDmmChannel, 0, kOpModuleType)));
    const Bytes expected = reply(kDmmChannel, 0, kOpModuleType, kTypePayload);
    // A millisecond between bytes: the first read cannot find the whole reply waiting.
    const Bytes first = client.receive_some(expected.size());
    ASSERT_FALSE(first.empty());
    EXPECT_LT(first.size(), expected.size());
    // Joins the first piece to the rest, which shows that splitting the 24-byte reply neither
    // loses nor reorders a byte.
    EXPECT_THAT(first + client.receive(expected.size() - first.size()), ElementsAreArray(expected));
}

// Both copies leave in one send, so a client that has read the first finds the second there already; later replies
// are stamped past both.
TEST_F(EmulatorTest, SendsAReplyTwiceInOneSendAndStaysInStep) {
    emu.answer(kDmmChannel, kOpModuleType, {.status = 0, .values = {Value::int32(kTypeDmm)}});
    emu.answer_once(kDmmChannel, kOpModuleType,
                    {.status = 0, .values = {Value::int32(kTypeDmm)}, .fault = {.twice = true}});
    ASSERT_TRUE(client.send(request(kDmmChannel, 0, kOpModuleType)));
    const Bytes both =
        reply(kDmmChannel, 0, kOpModuleType, kTypePayload) + reply(kDmmChannel, 2, kOpModuleType, kTypePayload);
    // Uses receive_some instead of receive, because a full read would also succeed if the copies
    // came in two sends.
    EXPECT_THAT(client.receive_some(both.size()), ElementsAreArray(both));
    const Bytes next = reply(kDmmChannel, 4, kOpModuleType, kTypePayload);
    // The counters now differ: the client has sent 2 frames and the emulator 4.
    EXPECT_THAT(exchange(request(kDmmChannel, 2, kOpModuleType), next), ElementsAreArray(next));
}

// The copy waits for the next request and goes out ahead of its reply, stamped in step with both.
TEST_F(EmulatorTest, SendsACopyOfAReplyOnlyOnceTheNextRequestCame) {
    emu.answer(kDmmChannel, kOpModuleType, {.status = 0, .values = {Value::int32(kTypeDmm)}});
    emu.answer_once(kDmmChannel, kOpModuleType,
                    {.status = 0, .values = {Value::int32(kTypeDmm)}, .fault = {.copied_after_next_request = true}});
    const Bytes first = reply(kDmmChannel, 0, kOpModuleType, kTypePayload);
    EXPECT_THAT(exchange(request(kDmmChannel, 0, kOpModuleType), first), ElementsAreArray(first));
    // Without this pause a copy sent too early would go unnoticed, since it would simply be read
    // together with the next reply.
    EXPECT_TRUE(client.quiet_for(kQuiet));
    const Bytes both =
        reply(kDmmChannel, 2, kOpModuleType, kTypePayload) + reply(kDmmChannel, 4, kOpModuleType, kTypePayload);
    EXPECT_THAT(exchange(request(kDmmChannel, 2, kOpModuleType), both), ElementsAreArray(both));
}

// A reply held for two requests goes out when the second has come, ahead of both their replies.
TEST_F(EmulatorTest, HoldsAReplyBackUntilTheRequestsItWaitsFor) {
    emu.answer(kDmmChannel, kOpModuleType, {.status = 0, .values = {Value::int32(kTypeDmm)}});
    // The value 7 tells the held reply apart from the standing answer, so the order can be read
    // from the bytes and not just from the stamps.
    emu.answer_once(kDmmChannel, kOpModuleType,
                    {.status = 0, .values = {Value::int32(7)}, .fault = {.held_for_requests = 2}});
    // After the first request two more are still missing, after the second one more, so the line
    // stays quiet both times. The third request, stamped 4, lets all three replies out.
    for (int counter : {0, 2}) {
        ASSERT_TRUE(client.send(request(kDmmChannel, counter, kOpModuleType)));
        EXPECT_TRUE(client.quiet_for(kQuiet));
    }
    const Bytes all = reply(kDmmChannel, 0, kOpModuleType, word32(0) + word32(7)) +
                      reply(kDmmChannel, 2, kOpModuleType, kTypePayload) +
                      reply(kDmmChannel, 4, kOpModuleType, kTypePayload);
    EXPECT_THAT(exchange(request(kDmmChannel, 4, kOpModuleType), all), ElementsAreArray(all));
}

TEST_F(EmulatorTest, StaysSilentAndSendsNoFrame) {
    emu.answer(kDmmChannel, kOpModuleType, {.status = 0, .values = {Value::int32(kTypeDmm)}});
    emu.answer_once(kDmmChannel, kOpModuleType, {.fault = {.silent = true}});
    // The only reply is the second request's, stamped as the first frame the emulator sent.
    const Bytes expected = reply(kDmmChannel, 0, kOpModuleType, kTypePayload);
    EXPECT_THAT(exchange(request(kDmmChannel, 0, kOpModuleType) + request(kDmmChannel, 2, kOpModuleType), expected),
                ElementsAreArray(expected));
    // Silence affects the reply only; the request is still recorded.
    EXPECT_EQ(emu.requests().size(), 2U);
}

// From the chosen request on, every request is recorded and none is answered, whatever was scripted for it.
TEST_F(EmulatorTest, StopsAnsweringAtTheChosenRequest) {
    emu.answer(kDmmChannel, kOpModuleType, {.status = 0, .values = {Value::int32(kTypeDmm)}});
    emu.answer(kDmmChannel, kOpSlotOpen, {});
    emu.stop_answering_at(kDmmChannel, kOpSlotOpen);
    const Bytes expected = reply(kDmmChannel, 0, kOpModuleType, kTypePayload);
    EXPECT_THAT(exchange(request(kDmmChannel, 0, kOpModuleType) + request(kDmmChannel, 2, kOpSlotOpen) +
                             request(kDmmChannel, 4, kOpModuleType),
                         expected),
                ElementsAreArray(expected));
    // The one reply belongs to the first request and says nothing about the other two. Once all
    // three are recorded, an empty read shows that they were left unanswered.
    ASSERT_TRUE(emu.wait_for_requests(3, kTimeout));
    EXPECT_TRUE(client.receive(1).empty());
}

// A module that stops answering and then answers again: the requests that came meanwhile never get a reply, later
// ones do, stamped in step with what was sent.
TEST_F(EmulatorTest, ResumesAnsweringWithTheRequestsThatComeNext) {
    emu.answer(kDmmChannel, kOpSlotOpen, {});
    emu.stop_answering();
    ASSERT_TRUE(client.send(request(kDmmChannel, 0, kOpSlotOpen)));
    // Needed before answering resumes: a request still on its way at that moment would be
    // answered, and the expected bytes would no longer match.
    ASSERT_TRUE(emu.wait_for_requests(1, kTimeout));
    emu.resume_answering();
    // Stamped 0 because the unanswered request made the emulator send no frame, while the client's
    // next request is already at 2.
    const Bytes expected = reply(kDmmChannel, 0, kOpSlotOpen, word32(0));
    EXPECT_THAT(exchange(request(kDmmChannel, 2, kOpSlotOpen), expected), ElementsAreArray(expected));
    // The emulator counts a send once it returned, which may be after the client has the bytes.
    ASSERT_TRUE(WaitUntil([&] { return emu.sent_bytes() >= expected.size(); }));
    EXPECT_EQ(emu.sent_bytes(), expected.size());
}

// Replies made while the module holds its answers wait until the test lets them go, then leave together in order,
// and those made after the release go at once.
TEST_F(EmulatorTest, HoldsItsAnswersUntilReleasedThenSendsThemInOneBurst) {
    emu.answer(kDmmChannel, kOpSlotOpen, {});
    emu.hold_answers();
    ASSERT_TRUE(client.send(request(kDmmChannel, 0, kOpSlotOpen) + request(kDmmChannel, 2, kOpSlotOpen)));
    // Both requests have to be in before the release, or the reply to a late one would not belong
    // to the burst.
    ASSERT_TRUE(emu.wait_for_requests(2, kTimeout));
    EXPECT_TRUE(client.quiet_for(kQuiet));
    emu.release_answers();
    const Bytes burst = reply(kDmmChannel, 0, kOpSlotOpen, word32(0)) + reply(kDmmChannel, 2, kOpSlotOpen, word32(0));
    // Checked without waiting, so this relies on release_answers having sent and counted the whole
    // burst by the time it returns.
    EXPECT_EQ(emu.sent_bytes(), burst.size());
    EXPECT_THAT(client.receive(burst.size()), ElementsAreArray(burst));
    const Bytes after = reply(kDmmChannel, 4, kOpSlotOpen, word32(0));
    EXPECT_THAT(exchange(request(kDmmChannel, 4, kOpSlotOpen), after), ElementsAreArray(after));
}

TEST_F(EmulatorTest, HoldsBackADelayedReplyAndThoseBehindIt) {
    constexpr auto kDelay = 50ms;
    emu.answer(kDmmChannel, kOpSlotOpen, {});
    emu.answer_once(kDmmChannel, kOpSlotOpen, {.fault = {.delay = kDelay}});
    // Taken before the request goes out, so the measured time includes the whole delay. Only a
    // lower limit is checked, which a slow machine cannot break.
    const auto start = std::chrono::steady_clock::now();
    const Bytes expected =
        reply(kDmmChannel, 0, kOpSlotOpen, word32(0)) + reply(kDmmChannel, 2, kOpSlotOpen, word32(0));
    EXPECT_THAT(exchange(request(kDmmChannel, 0, kOpSlotOpen) + request(kDmmChannel, 2, kOpSlotOpen), expected),
                ElementsAreArray(expected));
    EXPECT_GE(std::chrono::steady_clock::now() - start, kDelay);
}

TEST_F(EmulatorTest, ClosesTheConnectionAfterTheRepliesBeforeIt) {
    emu.answer(kDmmChannel, kOpSlotOpen, {});
    // The status and values of this reply are never sent; it only marks where in the order of
    // replies the connection ends.
    emu.answer(kDmmChannel, kOpModuleType, {.fault = {.close = true}});
    const Bytes expected = reply(kDmmChannel, 0, kOpSlotOpen, word32(0));
    EXPECT_THAT(exchange(request(kDmmChannel, 0, kOpSlotOpen) + request(kDmmChannel, 2, kOpModuleType), expected),
                ElementsAreArray(expected));
    EXPECT_TRUE(client.peer_closed());

    // The emulator goes on serving new connections, each with counters of its own.
    RawClient again(emu.host(), emu.port(), kTimeout);
    // The script belongs to the emulator and not to the connection, so the standing answer still
    // applies, and the same bytes are expected again because the counters restart at 0.
    ASSERT_TRUE(again.send(request(kDmmChannel, 0, kOpSlotOpen)));
    EXPECT_THAT(again.receive(expected.size()), ElementsAreArray(expected));
    EXPECT_EQ(emu.requests().back().connection, 1);
}

TEST_F(EmulatorTest, KeepsCountersPerConnection) {
    emu.answer(kDmmChannel, kOpSlotOpen, {});
    RawClient second(emu.host(), emu.port(), kTimeout);
    // Expected on both connections. With a shared counter the second one would be stamped 2 and
    // its request would fail the check.
    const Bytes first_reply = reply(kDmmChannel, 0, kOpSlotOpen, word32(0));
    EXPECT_THAT(exchange(request(kDmmChannel, 0, kOpSlotOpen), first_reply), ElementsAreArray(first_reply));
    ASSERT_TRUE(second.send(request(kDmmChannel, 0, kOpSlotOpen)));
    EXPECT_THAT(second.receive(first_reply.size()), ElementsAreArray(first_reply));
    // The traffic on the second connection lies between the two exchanges of the first and must
    // not have moved its counters.
    const Bytes next = reply(kDmmChannel, 2, kOpSlotOpen, word32(0));
    EXPECT_THAT(exchange(request(kDmmChannel, 2, kOpSlotOpen), next), ElementsAreArray(next));

    std::vector<bool> checks;
    for (const Request& recorded : emu.requests()) {
        checks.push_back(recorded.check_ok);
    }
    EXPECT_THAT(checks, ElementsAre(true, true, true));
}

TEST(Emulator, ClosesAConnectionWhoseFramingBreaks) {
    ModuleEmulator emu{kCommands};
    // One defect in each entry: a wrong marker byte, a length with bit 15 set, and an operation
    // header of 6 bytes where 8 are needed.
    const std::vector<Bytes> broken{
        Bytes{0xB7, kDmmChannel, 0x00, 0x00},                           // marker
        Bytes{0xB6, kDmmChannel, 0x80, 0x00},                           // bit 15
        frame(kDmmChannel, Bytes{0x3A, 0xC5, 0x00, 0x01, 0x7F, 0xFF}),  // short operation header
    };
    // Each entry needs a new connection, since the emulator closes the one whose framing broke.
    // The emulator itself has to survive all of them.
    for (const Bytes& bytes : broken) {
        RawClient client(emu.host(), emu.port(), kTimeout);
        ASSERT_TRUE(client.send(bytes));
        EXPECT_TRUE(client.peer_closed());
    }
    EXPECT_TRUE(emu.requests().empty());
}

TEST(Emulator, RecordsRequestsThatOthersAwait) {
    ModuleEmulator emu;
    // Nothing has connected yet, so the wait must run out and report false instead of blocking.
    EXPECT_FALSE(emu.wait_for_requests(1, 1ms));
    RawClient client(emu.host(), emu.port(), kTimeout);
    ASSERT_TRUE(client.send(request(kDmmChannel, 0, kOpSlotOpen)));
    EXPECT_TRUE(emu.wait_for_requests(1, kTimeout));
    emu.clear_requests();
    EXPECT_TRUE(emu.requests().empty());
}

TEST(Emulator, BindsALoopbackAddressOfItsOwnOnTheChassisPort) {
    // Both emulators are alive at once on the same port, which works only if their addresses
    // differ.
    ModuleEmulator first;
    ModuleEmulator second;
    EXPECT_EQ(first.port(), kChassisPort);
    EXPECT_EQ(second.port(), kChassisPort);
    EXPECT_NE(first.host(), second.host());
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(first.host().rfind("127.0.", 0), 0U);
    EXPECT_EQ(first.address_entry(kDmmChannel), first.host() + " 7117 5");

    ModuleEmulator ephemeral({}, ModuleEmulator::Port::kEphemeral);
    EXPECT_EQ(ephemeral.host(), "127.0.0.1");
    EXPECT_NE(ephemeral.port(), 0);
    RawClient client(ephemeral.host(), ephemeral.port(), kTimeout);
    // An emulator without any commands still answers, with the not-supported status as its whole
    // payload.
    const Bytes expected = reply(kDmmChannel, 0, kOpSlotOpen, Bytes{0xBA, 0xAD, 0xF0, 0x0D});
    ASSERT_TRUE(client.send(request(kDmmChannel, 0, kOpSlotOpen)));
    EXPECT_THAT(client.receive(expected.size()), ElementsAreArray(expected));
}

TEST(Emulator, StopsAtOnceWithAClientConnectedAndAReplyHeldBack) {
    const OwnTime time;
    {
        // The inner scope ends with the client destroyed first and the emulator after it, so the
        // emulator's destructor runs before the time is read.
        ModuleEmulator emu{kCommands};
        emu.answer(kDmmChannel, kOpSlotOpen, {.fault = {.delay = 60s}});
        RawClient client(emu.host(), emu.port(), kTimeout);
        ASSERT_TRUE(client.send(request(kDmmChannel, 0, kOpSlotOpen)));
        // Makes sure the request has reached the emulator before shutdown begins; otherwise the
        // test could pass with no delayed reply involved.
        ASSERT_TRUE(emu.wait_for_requests(1, kTimeout));
    }
    // A destructor that sat out the 60 s delay would go far past this 2 s limit.
    EXPECT_LT(time.Own(), kTimeout);
}

}  // namespace
}  // namespace emulator

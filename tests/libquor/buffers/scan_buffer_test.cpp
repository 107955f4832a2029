/*
 * Exercises a byte buffer and a scan-list buffer that share the same write() hook, first with
 * sinks that record blocks in memory, then with the real sink against a module emulator. Appended
 * data waits until the next piece does not fit or flush() is called, and write() then receives a
 * block. Scan operations become 32-bit words, and neighbouring repeats with equal flags merge into
 * a run that a different operation, a change of flags or a flush emits. In the upload tests a sent
 * block only raises a count of pending replies, so reading the replies is a separate, later step.
 */
#include "libquor/buffers/scan_buffer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <numeric>
#include <ostream>
#include <vector>

#include "emulator/link_commands.h"
#include "libquor/session/address_list.h"
#include "libquor/stack/stack_status.h"

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using Words = std::vector<uint32_t>;

// The top four bits carry a value that changes from one entry word to the next, starting at 15.
// Below them, the value sits in bits 16 to 23, the count in bits 8 to 15 and the flags in the low
// byte.
constexpr uint32_t kSequenceBits = 0xF0000000;
constexpr uint32_t kLastBit = 0x20;
constexpr uint32_t kFlagABit = 0x10;
constexpr int32_t kFailure = -5;

// A word without its sequence value: what the scan operations decide.
constexpr uint32_t Body(uint32_t value, uint32_t count, uint32_t flags) {
    // Body(7, 3, 0x60) gives 0x00070360. Nothing is masked, so a value or count above 255 would
    // spill into the bits above its field.
    return value << 16 | count << 8 | flags;
}

// A byte buffer whose sink records each block it is handed.
class RecordingBuffer : public utils::buffer {
public:
    explicit RecordingBuffer(int32_t capacity) : utils::buffer(capacity) {}
    std::vector<std::vector<uint8_t>> blocks;
    int32_t result = 0;

protected:
    int32_t write(const uint8_t* bytes, int32_t length) override {
        // A negative result fails the write before anything is recorded, so blocks holds only what
        // the sink accepted.
        if (result < 0) return result;
        blocks.emplace_back(bytes, bytes + length);
        return 0;
    }
};

// A scan buffer whose blocks are recorded instead of sent.
class RecordingScanBuffer : public utils::scanBuffer {
public:
    std::vector<Words> blocks;

    Words AllWords() const {
        Words all;
        for (const Words& block : blocks) all.insert(all.end(), block.begin(), block.end());
        return all;
    }
    // Clears the top four bits of every word, block data included, so an expected list has to mask
    // its data words the same way: 0xDEADBEEF is compared as 0x0EADBEEF.
    Words Bodies() const {
        Words bodies = AllWords();
        for (uint32_t& word : bodies) word &= ~kSequenceBits;
        return bodies;
    }

protected:
    int32_t write(const uint8_t* bytes, int32_t length) override {
        // The length is in bytes. Copying with memcpy avoids assuming that the source pointer is
        // aligned for uint32_t.
        Words block(static_cast<size_t>(length) / sizeof(uint32_t));
        std::memcpy(block.data(), bytes, block.size() * sizeof(uint32_t));
        blocks.push_back(std::move(block));
        return 0;
    }
};

TEST(WordBuffer, BlocksLargerThanTheCapacityBypassTheBuffer) {
    RecordingBuffer buffer(16);
    std::vector<uint8_t> bytes(44);
    // Distinct byte values make the comparisons below check the order of the bytes as well as
    // their number.
    std::iota(bytes.begin(), bytes.end(), 0);
    ASSERT_EQ(buffer.Append(bytes.data(), 4), 0);
    EXPECT_TRUE(buffer.blocks.empty());
    // 40 more bytes do not fit beside the 4: those go out alone, then two whole blocks from the source, and
    // the 8 left over wait.
    ASSERT_EQ(buffer.Append(bytes.data() + 4, 40), 0);
    ASSERT_EQ(buffer.blocks.size(), 3u);
    EXPECT_EQ(buffer.blocks[0], std::vector<uint8_t>(bytes.begin(), bytes.begin() + 4));
    EXPECT_EQ(buffer.blocks[1], std::vector<uint8_t>(bytes.begin() + 4, bytes.begin() + 20));
    EXPECT_EQ(buffer.blocks[2], std::vector<uint8_t>(bytes.begin() + 20, bytes.begin() + 36));
    EXPECT_EQ(buffer.Fill(), 8);
    ASSERT_EQ(buffer.flush(), 0);
    EXPECT_EQ(buffer.blocks.back(), std::vector<uint8_t>(bytes.begin() + 36, bytes.end()));
    EXPECT_EQ(buffer.Fill(), 0);
}

TEST(WordBuffer, ExactlyOneCapacityIsBufferedAndAFailingWriteStopsTheAppend) {
    RecordingBuffer buffer(16);
    const std::vector<uint8_t> bytes(16, 0xAB);
    // A full buffer is not written by itself; only the next byte forces it out.
    ASSERT_EQ(buffer.Append(bytes.data(), 16), 0);
    EXPECT_TRUE(buffer.blocks.empty());
    buffer.result = kFailure;
    // The extra byte needs room, so the 16 held bytes must go out first. When that write fails,
    // its error is returned, the new byte is not taken and the old ones stay for another try.
    EXPECT_EQ(buffer.Append(bytes.data(), 1), kFailure);
    EXPECT_EQ(buffer.flush(), kFailure);
    EXPECT_EQ(buffer.Fill(), 16);  // nothing was lost
    buffer.Discard();
    // The sink is still set to fail, so a result of 0 shows that flush() has nothing to write
    // after Discard().
    EXPECT_EQ(buffer.flush(), 0);
}

TEST(ScanBuffer, LargeBlockGoesOutInCapacityChunksStraightFromTheSource) {
    RecordingScanBuffer scan;
    ASSERT_EQ(scan.AddEntry(1, 1, false, false, false, false), 0);
    Words data(3000);
    std::iota(data.begin(), data.end(), 0u);
    // The one entry word cannot share a block with 3000 more, so it goes out alone. The next 2048
    // words leave as one block and the remaining 952 wait for flush().
    ASSERT_EQ(scan.AppendWords(data.data(), static_cast<int32_t>(data.size())), 0);
    ASSERT_EQ(scan.blocks.size(), 2u);
    EXPECT_EQ(scan.blocks[0].size(), 1u);
    EXPECT_THAT(scan.blocks[1], ElementsAreArray(data.begin(), data.begin() + 2048));
    ASSERT_EQ(scan.flush(), 0);
    EXPECT_THAT(scan.blocks[2], ElementsAreArray(data.begin() + 2048, data.end()));
}

TEST(ScanBuffer, SixteenthEntryWordCarriesFifteenAgain) {
    RecordingScanBuffer scan;
    // Each entry makes one word, so sixteen of them use all 15 sequence values once and then start
    // over at 15.
    for (int i = 0; i < 16; ++i) ASSERT_EQ(scan.AddEntry(0, 1, false, false, false, false), 0);
    ASSERT_EQ(scan.flush(), 0);
    const Words words = scan.AllWords();
    ASSERT_EQ(words.size(), 16u);
    EXPECT_EQ(words.front() >> 28, 15u);
    EXPECT_EQ(words[1] >> 28, 14u);
    EXPECT_EQ(words.back() >> 28, 15u);
}

// Sequences of scan operations and the word bodies (sequence bits cleared) they upload.
struct ScanCase {
    const char* name;
    std::function<int32_t(utils::scanBuffer&)> steps;  // the last step's result
    Words expected;
};

// googletest prints a failing parameter through this operator; without it the report would show
// the raw bytes of the struct.
std::ostream& operator<<(std::ostream& out, const ScanCase& c) {
    return out << c.name;
}

const uint32_t kBlockData[] = {0xDEADBEEF, 0x01234567};

// The four flags are passed in the order last, a, b, c and appear as bits 0x20, 0x10, 0x03 and
// 0x0C. AddRepeat(n) adds n + 1 repeats, and a word stores its share less one, at most 255. So 599
// asks for 600 repeats, split into 256, 256 and 88, which gives 255, 255 and 87.
const ScanCase kScanCases[] = {
    {"three_repeats_make_one_run_and_a_final_word",
     [](utils::scanBuffer& s) {
         (void)s.AddRepeat(0, false, false, false, false);
         (void)s.AddRepeat(0, false, false, false, false);
         // The first two repeats merge into a run of 2, stored as 1. This one has the last flag,
         // so it cannot join them and becomes a run of 1, stored as 0.
         return s.AddRepeat(0, true, false, false, false);
     },
     {Body(1, 0, 0), Body(0, 0, kLastBit)}},
    {"a_run_of_600_takes_three_words",
     [](utils::scanBuffer& s) { return s.AddRepeat(599, false, false, false, false); },
     {Body(255, 0, 0), Body(255, 0, 0), Body(87, 0, 0)}},
    {"a_change_of_flags_emits_the_earlier_run",
     [](utils::scanBuffer& s) {
         (void)s.AddRepeat(2, false, false, false, false);
         return s.AddRepeat(0, false, true, false, false);
     },
     {Body(2, 0, 0), Body(0, 0, kFlagABit)}},
    {"an_entry_emits_the_pending_run_first",
     [](utils::scanBuffer& s) {
         (void)s.AddRepeat(0, false, false, true, false);
         // The run has to be written before the entry, or the list would change its order. Entry
         // words carry 0x40 and a count, while repeat words leave both at zero.
         return s.AddEntry(7, 3, true, false, false, false);
     },
     {Body(0, 0, 0x03), Body(7, 3, 0x40 | kLastBit)}},
    {"an_entry_of_no_count_or_negative_value_adds_nothing",
     [](utils::scanBuffer& s) {
         (void)s.AddEntry(1, 0, false, false, false, false);
         // Both calls are no-ops that return 0, unlike values above 255, which are refused with an
         // error.
         return s.AddEntry(-1, 1, false, false, false, false);
     },
     {}},
    {"a_block_is_a_header_and_its_data_unchanged",
     [](utils::scanBuffer& s) { return s.AddBlock(0, 2, kBlockData, true, true, false, true); },
     {Body(0, 2, kLastBit | kFlagABit | 0x0C), 0xDEADBEEF & ~kSequenceBits, 0x01234567}},
    {"a_block_without_data_adds_nothing",
     [](utils::scanBuffer& s) { return s.AddBlock(0, 2, nullptr, false, false, false, false); },
     {}},
    {"a_repeat_of_negative_count_adds_nothing",
     [](utils::scanBuffer& s) { return s.AddRepeat(-1, true, false, false, false); },
     {}},
};

class ScanOperations : public ::testing::TestWithParam<ScanCase> {};

TEST_P(ScanOperations, UploadTheExpectedWords) {
    RecordingScanBuffer scan;
    ASSERT_EQ(GetParam().steps(scan), 0);
    // Without this flush the last run and the buffered words would never reach the recorder.
    ASSERT_EQ(scan.flush(), 0);
    EXPECT_THAT(scan.Bodies(), ElementsAreArray(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(Lists, ScanOperations, ::testing::ValuesIn(kScanCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Block data words keep their top bits: only entry words carry a sequence value.
TEST(ScanBuffer, BlockDataKeepsItsTopBitsAndDoesNotStepTheSequence) {
    RecordingScanBuffer scan;
    ASSERT_EQ(scan.AddBlock(0, 2, kBlockData, false, false, false, false), 0);
    // The header took sequence value 15 and this entry gets 14, although two data words lie
    // between them. 0xE0000140 is sequence 14, value 0, count 1 and flag 0x40.
    ASSERT_EQ(scan.AddEntry(0, 1, false, false, false, false), 0);
    ASSERT_EQ(scan.flush(), 0);
    EXPECT_THAT(scan.AllWords(), ElementsAre(0xF0000200, 0xDEADBEEF, 0x01234567, 0xE0000140));
}

TEST(ScanBuffer, ValuesAboveAByteAreRefusedWithoutSteppingTheSequence) {
    RecordingScanBuffer scan;
    ASSERT_EQ(scan.AddRepeat(0, false, false, false, false), 0);
    EXPECT_EQ(scan.AddEntry(256, 1, false, false, false, false), kStackBadDataSize);
    EXPECT_EQ(scan.AddEntry(1, 256, false, false, false, false), kStackBadDataSize);
    EXPECT_EQ(scan.AddBlock(0, 256, kBlockData, false, false, false, false), kStackBadDataSize);
    ASSERT_EQ(scan.flush(), 0);
    // Only the pending run went out, with the first sequence value.
    EXPECT_THAT(scan.AllWords(), ElementsAre(0xF0000000));
}

// The real sink: blocks travel as "%a4" scan-list writes whose replies are collected later.
class ScanUpload : public ::testing::Test {
protected:
    static constexpr uint8_t kChannelId = 3;
    static constexpr StackTimeout kTimeout{2, 0};

    void SetUp() override {
        ASSERT_EQ(socket_startup(), 0);
        // This is the standing reply to scan-list writes; a test can put one-time replies ahead of
        // it.
        emulator_.answer(kChannelId, kOpWriteScanList.opcode, {.status = 0});
        // The address must be in the list before the context is created from it. It is the only
        // entry, which SetTarget() below selects as index 0.
        requests_.Add(emulator_.address_entry(kChannelId));
        ASSERT_EQ(
            create_stack_context(&context_, STACK_SKIP_UNMATCHED, requests_.Head(), succeeded_.Head(), failed_.Head()),
            0);
        ASSERT_EQ(set_stack_timeout(context_, &kTimeout), 0);
        scan_.SetTarget(context_, 0);
    }

    void TearDown() override {
        // The context is destroyed here, while the address lists it was created with still exist
        // as members.
        destroy_stack_context(context_);
        socket_cleanup();
    }

    // The words of every scan-list write the module received, in order.
    std::vector<Words> ReceivedBlocks() const {
        std::vector<Words> blocks;
        for (const emulator::Request& request : emulator_.requests()) {
            // An ASSERT macro needs a function that returns void, so a request that was not
            // decoded is reported without stopping here.
            EXPECT_TRUE(request.decoded);
            Words words;
            for (const uint64_t element : request.fields.at(0).elements())
                words.push_back(static_cast<uint32_t>(element));
            blocks.push_back(std::move(words));
        }
        return blocks;
    }

    emulator::ModuleEmulator emulator_{emulator::kLinkCommandRows, emulator::ModuleEmulator::Port::kEphemeral};
    detail::AddressList requests_;
    detail::AddressList succeeded_;
    detail::AddressList failed_;
    StackContext* context_ = nullptr;
    utils::scanBuffer scan_;
};

TEST_F(ScanUpload, BlocksGoOutWithoutWaitingAndRepliesAreCollectedAfterwards) {
    Words data(3000);
    std::iota(data.begin(), data.end(), 0x10000u);
    // The buffer is empty, so 2048 words go straight out and 952 stay. The entry joins them, and
    // flush() sends 953 words as the second block.
    ASSERT_EQ(scan_.AppendWords(data.data(), static_cast<int32_t>(data.size())), 0);
    ASSERT_EQ(scan_.AddEntry(9, 1, true, false, false, false), 0);
    ASSERT_EQ(scan_.flush(), 0);
    EXPECT_EQ(scan_.PendingReplies(), 2);
    EXPECT_EQ(utils::receive_scan_list_replies(context_, scan_.PendingReplies()), 0);
    // The collecting function is given only the context, so the buffer must be told how many
    // replies were read or its count would stay at 2.
    scan_.RepliesCollected(2);
    EXPECT_EQ(scan_.PendingReplies(), 0);

    const std::vector<Words> blocks = ReceivedBlocks();
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_THAT(blocks[0], ElementsAreArray(data.begin(), data.begin() + 2048));
    Words tail(data.begin() + 2048, data.end());
    // Sequence 15, value 9, count 1 and flags 0x40 | 0x20: the 3000 words before it did not step
    // the sequence.
    tail.push_back(0xF0090160);
    EXPECT_THAT(blocks[1], ElementsAreArray(tail));
}

TEST_F(ScanUpload, EveryReplyIsReadAndTheLastFailureWins) {
    // One-time replies are used in the order given. The positive warning and the success that
    // follow do not replace the negative status, so -5 is the result.
    emulator_.answer_once(kChannelId, kOpWriteScanList.opcode, {.status = kFailure});
    emulator_.answer_once(kChannelId, kOpWriteScanList.opcode, {.status = 0x7FFF4001});
    emulator_.answer_once(kChannelId, kOpWriteScanList.opcode, {.status = 0});
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(scan_.AddEntry(1, 1, false, false, false, false), 0);
        ASSERT_EQ(scan_.flush(), 0);
    }
    EXPECT_EQ(utils::receive_scan_list_replies(context_, 3), kFailure);
    // All three were read: a further collection finds nothing to read.
    constexpr StackTimeout kOneSlice{0, 1};
    // Replaces the longer timeout from SetUp(), so that the read which is expected to find nothing
    // ends quickly.
    ASSERT_EQ(set_stack_timeout(context_, &kOneSlice), 0);
    EXPECT_EQ(utils::receive_scan_list_replies(context_, 1), kStackTimeout);
}

TEST_F(ScanUpload, AWriteWithoutAChannelFailsAndKeepsTheWords) {
    // With one address in the list, index 7 selects no channel. The failed write leaves the 4-byte
    // word in the buffer and adds no pending reply.
    scan_.SetTarget(context_, 7);
    ASSERT_EQ(scan_.AddEntry(1, 1, false, false, false, false), 0);
    EXPECT_EQ(scan_.flush(), kStackBadIndex);
    EXPECT_EQ(scan_.Fill(), 4);
    EXPECT_EQ(scan_.PendingReplies(), 0);
}

}  // namespace

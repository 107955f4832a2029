/*
 * Checks how one scan word is packed and how the caller's sequence variable moves on with it.
 * EncodeScanWord() puts the current sequence value in the top four bits, advances the variable for
 * the next word, and leaves both outputs untouched when it refuses its input.
 */
#include "libquor/buffers/scan_word.h"

#include <gtest/gtest.h>

#include <array>
#include <ostream>

#include "libquor/stack/stack_status.h"

namespace {

using utils::EncodeScanWord;
using utils::ScanWordFlags;

struct WordCase {
    const char* name;
    int32_t first;
    int32_t second;
    int32_t count;
    ScanWordFlags flags;
    uint32_t expected;  // with the sequence value 15
};

std::ostream& operator<<(std::ostream& out, const WordCase& c) {
    return out << c.name;
}

// A non-zero count selects the second value and a zero count the first. All flags together give
// 0x40 + 0x20 + 0x10 + 0x0C + 0x03 = 0x7F.
const WordCase kWordCases[] = {
    {"entry", 0x12, 0x12, 0x34, {.single = true}, 0xF0123440},
    {"last", 0, 0, 0, {.last = true}, 0xF0000020},
    {"flag_a", 0, 0, 0, {.a = true}, 0xF0000010},
    {"flag_c_in_both_bits", 0, 0, 0, {.c = true}, 0xF000000C},
    {"flag_b_in_both_bits", 0, 0, 0, {.b = true}, 0xF0000003},
    {"all_flags", 0xFF, 0xFF, 0xFF, {.single = true, .last = true, .a = true, .b = true, .c = true}, 0xF0FFFF7F},
    {"count_takes_the_second_value", 0x01, 0x02, 1, {}, 0xF0020100},
    {"no_count_takes_the_first_value", 0x01, 0x02, 0, {}, 0xF0010000},
};

class ScanWordLayout : public ::testing::TestWithParam<WordCase> {};

TEST_P(ScanWordLayout, PlacesEveryFieldAndStepsTheSequence) {
    const WordCase& c = GetParam();
    int32_t sequence = utils::kScanSequenceStart;
    uint32_t word = 0;
    ASSERT_EQ(EncodeScanWord(&sequence, c.first, c.second, c.count, c.flags, &word), 0);
    EXPECT_EQ(word, c.expected) << std::hex << word;
    EXPECT_EQ(sequence, 14);
}

INSTANTIATE_TEST_SUITE_P(Words, ScanWordLayout, ::testing::ValuesIn(kWordCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ScanWord, SequenceRunsThroughFifteenValuesAndRepeats) {
    // Each value is the one before shifted left within four bits, with the exclusive or of its two
    // top bits moved in: 8 (1000) gives 1, and 4 (0100) gives 9. Zero never occurs.
    constexpr std::array<int32_t, 16> kExpected{15, 14, 12, 8, 1, 2, 4, 9, 3, 6, 13, 10, 5, 11, 7, 15};
    int32_t sequence = utils::kScanSequenceStart;
    for (const int32_t expected : kExpected) {
        uint32_t word = 0;
        ASSERT_EQ(EncodeScanWord(&sequence, 0, 0, 0, {}, &word), 0);
        EXPECT_EQ(word >> 28, static_cast<uint32_t>(expected));
    }
}

// Cutting 256 to its low byte would turn it into 0 and corrupt the list.
TEST(ScanWord, RefusesValuesThatDoNotFitAByte) {
    // The value is passed as both first and second, so the refusal does not depend on which one
    // the count selects.
    for (const auto& [value, count] : {std::pair{256, 1}, std::pair{1, 256}, std::pair{-1, 1}}) {
        int32_t sequence = utils::kScanSequenceStart;
        uint32_t word = 0x12345678;
        EXPECT_EQ(EncodeScanWord(&sequence, value, value, count, {}, &word), kStackBadDataSize);
        EXPECT_EQ(word, 0x12345678u);
        EXPECT_EQ(sequence, utils::kScanSequenceStart);
    }
}

}  // namespace

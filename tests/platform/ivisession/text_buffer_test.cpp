/*
 * Runs CopyTextToBuffer over a table of texts and sizes, comparing the returned number and what
 * the buffer then holds. The result is 0 when the text fits, otherwise the size it needs with its
 * terminator.
 */
#include "platform/ivisession/text_buffer.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <ostream>
#include <string>

namespace {

struct BufferCase {
    const char* name;
    std::string_view text;
    ViInt32 size;
    ViInt32 result;
    std::optional<std::string> written;  // none: the buffer is untouched
};

void PrintTo(const BufferCase& c, std::ostream* out) {
    *out << c.name;
}

class TextBufferTest : public testing::TestWithParam<BufferCase> {};

TEST_P(TextBufferTest, FollowsTheBufferRule) {
    const BufferCase& c = GetParam();
    std::array<ViChar, 64> buffer{};
    // The '#' fill reveals an untouched buffer, and the final zero bounds the string read below
    // even if no terminator is written.
    buffer.fill('#');
    buffer.back() = '\0';
    EXPECT_EQ(CopyTextToBuffer(c.text, buffer.data(), c.size), c.result);
    if (c.written) {
        EXPECT_EQ(std::string(buffer.data()), *c.written);
    } else {
        EXPECT_EQ(buffer[0], '#');
    }
}

// The euro sign takes three bytes in UTF-8, so it needs 4; a size of 2 keeps just its first byte.
INSTANTIATE_TEST_SUITE_P(Cases, TextBufferTest,
                         testing::ValuesIn(std::initializer_list<BufferCase>{
                             {"Fits", "abc", 4, 0, "abc"},
                             {"OneShort", "abc", 3, 4, "ab"},
                             {"SizeZero", "abc", 0, 4, std::nullopt},
                             {"SizeOne", "abc", 1, 4, ""},
                             {"EmptyTextSizeOne", "", 1, 0, ""},
                             {"NegativeVouchesForTheBuffer", "a text longer than one byte", -1, 0,
                              "a text longer than one byte"},
                             {"MultiByteCharacterMayBeCut", "\u20AC", 2, 4, "\xE2"},
                         }),
                         [](const testing::TestParamInfo<BufferCase>& info) { return std::string(info.param.name); });

// Without a buffer the size is ignored: 10 would hold "abc", yet the answer is 4.
TEST(TextBuffer, WithoutABufferOnlyTheSizeIsTold) {
    EXPECT_EQ(CopyTextToBuffer("abc", nullptr, 10), 4);
    EXPECT_EQ(CopyTextToBuffer("", nullptr, -1), 1);
}

}  // namespace

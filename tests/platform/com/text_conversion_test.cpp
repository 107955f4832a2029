/*
 * Checks conversion between UTF-8 and UTF-16, first through the string helpers and then through
 * the Win32-style WideCharToMultiByte and MultiByteToWideChar. Two tables drive the helper tests,
 * and the narrow one serves twice: for the conversion that replaces malformed bytes with U+FFFD
 * and for the one that keeps them so the text survives a round trip. The Win32-style tests cover
 * size queries, terminators and what happens to the buffer on failure.
 */
#include "platform/com/text_conversion.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

struct WideCase {
    const char* name;
    std::u16string wide;
    std::string narrow;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case's name in place
// of its raw bytes.
void PrintTo(const WideCase& c, std::ostream* os) {
    *os << c.name;
}

// A valid surrogate pair becomes one four-byte sequence, while each unpaired surrogate becomes
// U+FFFD, bytes EF BF BD. A reversed pair is therefore two replacements. In lone_high the literal
// is split before "b", because b is a hex digit and would be read as part of the \xBD escape.
const WideCase kWideToNarrow[] = {
    {"ascii", u"Range 10", "Range 10"},
    {"two_byte", u"\u00B5V", "\xC2\xB5V"},
    {"three_byte", u"\u2126", "\xE2\x84\xA6"},
    {"astral_pair", u"\U0001F600", "\xF0\x9F\x98\x80"},
    {"lone_high", std::u16string{u'a', char16_t(0xD83D), u'b'},
     "a\xEF\xBF\xBD"
     "b"},
    {"lone_low", std::u16string{char16_t(0xDE00)}, "\xEF\xBF\xBD"},
    {"reversed_pair", std::u16string{char16_t(0xDE00), char16_t(0xD83D)}, "\xEF\xBF\xBD\xEF\xBF\xBD"},
    {"high_at_end", std::u16string{char16_t(0xD83D)}, "\xEF\xBF\xBD"},
    {"embedded_zero", std::u16string(u"a\0b", 3), std::string("a\0b", 3)},
};

class WideToNarrow : public ::testing::TestWithParam<WideCase> {};

TEST_P(WideToNarrow, ConvertsOrReplaces) {
    EXPECT_EQ(Utf8FromUtf16(GetParam().wide), GetParam().narrow);
}

INSTANTIATE_TEST_SUITE_P(Cases, WideToNarrow, ::testing::ValuesIn(kWideToNarrow),
                         [](const auto& info) { return std::string(info.param.name); });

struct NarrowCase {
    const char* name;
    std::string narrow;
    std::u16string wide;
};

void PrintTo(const NarrowCase& c, std::ostream* os) {
    *os << c.name;
}

// Must stay above the table below, whose rows use it: objects in one source file are initialized
// in order of definition.
const std::u16string kBad(1, char16_t(0xFFFD));

// The number of replacements is the point of the malformed rows. A cut-off but so far valid
// sequence gives one: E2 84 is a single U+FFFD. Bytes that can't begin or continue a valid
// sequence give one each: 80 may not follow E0, so E0 80 AF gives three, and 90 may not follow F4,
// since that would pass U+10FFFF, so F4 90 80 80 gives four.
const NarrowCase kNarrowToWide[] = {
    {"ascii", "Ohm", u"Ohm"},
    {"astral", "\xF0\x9F\x98\x80", u"\U0001F600"},
    {"highest", "\xF4\x8F\xBF\xBF", u"\U0010FFFF"},
    {"lone_continuation", "a\x80z", u"a" + kBad + u"z"},
    {"truncated_at_end", "a\xE2\x84", u"a" + kBad},
    {"truncated_then_ascii", "\xE2\x84z", kBad + u"z"},
    {"overlong_slash", "\xC0\xAF", kBad + kBad},
    {"overlong_three_byte", "\xE0\x80\xAF", kBad + kBad + kBad},
    {"encoded_surrogate", "\xED\xA0\x80", kBad + kBad + kBad},
    {"above_unicode", "\xF4\x90\x80\x80", kBad + kBad + kBad + kBad},
    {"invalid_lead", "\xF5\xFF", kBad + kBad},
};

class NarrowToWide : public ::testing::TestWithParam<NarrowCase> {};

TEST_P(NarrowToWide, ConvertsOrReplaces) {
    EXPECT_EQ(Utf16FromUtf8(GetParam().narrow), GetParam().wide);
}

// With its bytes kept, narrow text comes back from UTF-16 as it was, whatever it holds, and its text converts as above.
TEST_P(NarrowToWide, WithItsBytesKeptComesBackAsItWas) {
    const std::u16string wide = Utf16KeepingBytes(GetParam().narrow);
    EXPECT_EQ(BytesKeptFromUtf16(wide), GetParam().narrow);
    // Rows with malformed bytes are left out here, since their kept form holds surrogates where
    // the table has U+FFFD.
    if (GetParam().wide.find(kBad) == std::u16string::npos) {
        EXPECT_EQ(wide, GetParam().wide);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, NarrowToWide, ::testing::ValuesIn(kNarrowToWide),
                         [](const auto& info) { return std::string(info.param.name); });

// Each byte that is not part of the text is the surrogate that stands for it; a lone surrogate that stands for no
// byte, or for one that cannot stand alone, is U+FFFD.
TEST(KeptBytes, StandAsTheirSurrogates) {
    // A kept byte becomes 0xDC00 plus its value, so E2 gives DCE2. Both bytes of the cut-off E2 84
    // are kept, where plain conversion gives one U+FFFD.
    EXPECT_EQ(Utf16KeepingBytes("a\xE2\x84z\xFF"),
              (std::u16string{u'a', char16_t(0xDCE2), char16_t(0xDC84), u'z', char16_t(0xDCFF)}));
    // DC7F and DD00 lie just outside DC80 to DCFF, and D800 is a high surrogate, so each turns
    // into the three bytes of U+FFFD.
    EXPECT_EQ(BytesKeptFromUtf16(std::u16string{char16_t(0xDC7F), char16_t(0xDD00), char16_t(0xD800)}),
              "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");
}

TEST(WideCharToMultiByte, SizeQueryThenConversionCountsTheTerminator) {
    const char16_t* text = u"\u00B5A";
    // A length of -1 means zero-terminated text, and a zero buffer size asks for the size needed:
    // two bytes for U+00B5, one for A and one for the terminator.
    const int size = WideCharToMultiByte(CP_THREAD_ACP, 0, text, -1, nullptr, 0, nullptr, nullptr);
    ASSERT_EQ(size, 4);
    char buffer[4];
    // Starts true, so the check below shows that the call cleared it.
    BOOL replaced = true;
    EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, text, -1, buffer, size, nullptr, &replaced), 4);
    EXPECT_STREQ(buffer,
                 "\xC2\xB5"
                 "A");
    EXPECT_FALSE(replaced);
}

TEST(WideCharToMultiByte, FailuresWriteNothing) {
    char buffer[4] = {'x', 'x', 'x', 'x'};
    EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, u"abcd", -1, buffer, 4, nullptr, nullptr), 0);  // needs 5
    EXPECT_EQ(buffer[0], 'x');
    EXPECT_EQ(WideCharToMultiByte(1252, 0, u"a", -1, buffer, 4, nullptr, nullptr), 0);
    EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, nullptr, -1, buffer, 4, nullptr, nullptr), 0);
    // A length of 0 is an error, not an empty text.
    EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, u"a", 0, buffer, 4, nullptr, nullptr), 0);
}

TEST(WideCharToMultiByte, ReportsAReplacedSurrogate) {
    const char16_t lone[] = {0xD800, 0};
    char buffer[8];
    BOOL replaced = false;
    // The explicit length of 1 leaves out the terminator, so the result is just the three bytes of
    // U+FFFD.
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, lone, 1, buffer, 8, nullptr, &replaced), 3);
    EXPECT_TRUE(replaced);
}

TEST(MultiByteToWideChar, ExplicitLengthHasNoTerminator) {
    char16_t buffer[3] = {u'x', u'x', u'x'};
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "abc", 2, nullptr, 0), 2);
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "abc", 2, buffer, 3), 2);
    // The third unit keeps its x: two were converted and no terminator was added.
    EXPECT_EQ(std::u16string_view(buffer, 3), u"abx");
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "abc", -1, buffer, 3), 0);  // needs 4
}

}  // namespace

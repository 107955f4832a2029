/*
 * Checks format parsing, the encoding and decoding of values, and the matching of values to
 * shapes. Two tables drive parameterized tests: one pairs format texts with their shapes or a
 * refusal, the other pairs values with their exact bytes and runs them in both directions.
 * Separate tests cover the length limit, short and overlong payloads, and values that do not fit
 * the shapes asked for.
 */
#include "emulator/arg_format.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace emulator {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// The members are, in order, array, element size in bytes and halves.
constexpr Shape kI8{false, 1, false};
constexpr Shape kI16{false, 2, false};
constexpr Shape kI32{false, 4, false};
constexpr Shape kI64{false, 8, false};
constexpr Shape kHalves{false, 8, true};
constexpr Shape kText{true, 1, false};
constexpr Shape kHalvesArray{true, 8, true};

struct FormatCase {
    std::string name;
    std::string format;
    std::optional<std::vector<Shape>> shapes;  // nothing: refused
};

// Lets GoogleTest name a failing case instead of dumping the contents of the struct.
void PrintTo(const FormatCase& format_case, std::ostream* out) {
    *out << format_case.name;
}

class ParseFormat : public ::testing::TestWithParam<FormatCase> {};

TEST_P(ParseFormat, GivesTheShapesOrRefuses) {
    EXPECT_EQ(parse_format(GetParam().format), GetParam().shapes);
}

// The refusals mark the edges of the grammar: a tab or a comma is no separator, and 3 and 9 are
// digits but not element sizes. A lone "%" at the end adds nothing, while a final "%a" adds its
// count, so "%4 %a" gives two 4-byte fields.
INSTANTIATE_TEST_SUITE_P(Grammar, ParseFormat,
                         ::testing::ValuesIn(std::vector<FormatCase>{
                             {"Empty", "", std::vector<Shape>{}},
                             {"ScalarAndText", "%4 %a1", std::vector<Shape>{kI32, kText}},
                             {"OperationHeader", "%2 %2 %4", std::vector<Shape>{kI16, kI16, kI32}},
                             {"NoSeparator", "%4%4", std::vector<Shape>{kI32, kI32}},
                             {"SecondDigitIgnoredBelowEight", "%44", std::vector<Shape>{kI32}},
                             {"EightAsHalves", "%84", std::vector<Shape>{kHalves}},
                             {"EightWithOtherDigit", "%88 %1", std::vector<Shape>{kI64, kI8}},
                             {"ArrayOfHalves", "%a84", std::vector<Shape>{kHalvesArray}},
                             {"EndsAfterPercent", "%4 %", std::vector<Shape>{kI32}},
                             {"EndsAfterArrayCount", "%4 %a", std::vector<Shape>{kI32, kI32}},
                             {"ZeroDigit", "%0", std::nullopt},
                             {"Letter", "%x", std::nullopt},
                             {"ZeroArrayDigit", "%a0", std::nullopt},
                             {"Comma", "%4,", std::nullopt},
                             {"Tab", "%4\t%4", std::nullopt},
                             {"UnencodableSize", "%3", std::nullopt},
                             {"UnencodableArraySize", "%a9", std::nullopt},
                             {"NoPercent", "4", std::nullopt},
                         }),
                         [](const auto& info) { return info.param.name; });

TEST(ParseFormat, ReadsOnlyTheFirst1024Characters) {
    // 1022 spaces and "%4" make exactly 1024 characters, so the whole token is still read.
    EXPECT_THAT(*parse_format(std::string(kMaxFormatLength - 2, ' ') + "%4"), ElementsAre(kI32));
    // The per-cent sign is the last character read, so the walk ends there.
    EXPECT_THAT(*parse_format(std::string(kMaxFormatLength - 1, ' ') + "%4"), ElementsAre());
    // Here "%x" starts at the 1025th character; if it were read, the format would be refused.
    EXPECT_THAT(*parse_format(std::string(kMaxFormatLength, ' ') + "%x"), ElementsAre());
}

struct EncodeCase {
    std::string name;
    Value value;
    std::vector<uint8_t> bytes;
};

void PrintTo(const EncodeCase& encode_case, std::ostream* out) {
    *out << encode_case.name;
}

class EncodeValue : public ::testing::TestWithParam<EncodeCase> {};

TEST_P(EncodeValue, WritesBigEndianAndDecodesBack) {
    const Value& value = GetParam().value;
    EXPECT_THAT(encode_values({&value, 1}), ElementsAreArray(GetParam().bytes));
    // The decoder needs the shape from the value, since 8 bytes alone do not tell one double from
    // two 4-byte fields.
    const Decoded decoded = decode_values({&value.shape(), 1}, GetParam().bytes);
    EXPECT_TRUE(decoded.exact);
    EXPECT_THAT(decoded.values, ElementsAre(value));
}

// Negative integers go out in two's complement, so the int16 -2 is FF FE. "ab" has a count of 3
// because its terminating zero is sent too, which makes 4 + 3 = 7 bytes. The real 1.0 has the bit
// pattern 0x3FF0000000000000; sent as halves, its zero low word comes first. An empty array still
// sends its count of zero.
INSTANTIATE_TEST_SUITE_P(
    Encodings, EncodeValue,
    ::testing::ValuesIn(std::vector<EncodeCase>{
        {"Byte", Value::byte(0x7A), {0x7A}},
        {"True", Value::boolean(true), {0xFF}},
        {"False", Value::boolean(false), {0x00}},
        {"Int16", Value::int16(-2), {0xFF, 0xFE}},
        {"Int32", Value::int32(0x12345678), {0x12, 0x34, 0x56, 0x78}},
        {"Int64", Value::int64(-2), {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE}},
        {"Real", Value::real(1.0), {0x3F, 0xF0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
        {"RealAsHalves", Value(kHalves, {0x3FF0000000000000}), {0x00, 0x00, 0x00, 0x00, 0x3F, 0xF0, 0x00, 0x00}},
        {"TextCountsItsZero", Value::text("ab"), {0x00, 0x00, 0x00, 0x03, 0x61, 0x62, 0x00}},
        {"EmptyArray", Value::bytes({}), {0x00, 0x00, 0x00, 0x00}},
        {"Int32Array",
         Value::int32s(std::vector<int32_t>{1, -1}),
         {0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x01, 0xFF, 0xFF, 0xFF, 0xFF}},
    }),
    [](const auto& info) { return info.param.name; });

TEST(Value, ReadsBackWhatItHolds) {
    EXPECT_EQ(Value::int32(-7).as_int32(), -7);
    EXPECT_EQ(Value::int64(-7).as_int64(), -7);
    EXPECT_EQ(Value::real(-2.5).as_real(), -2.5);
    // A byte of 1 reads as true although boolean(true) is encoded as 0xFF, so reading must not
    // compare with one fixed value.
    EXPECT_TRUE(Value::byte(1).as_bool());
    EXPECT_FALSE(Value::boolean(false).as_bool());
    // 0xE9 is above ASCII and not valid UTF-8 by itself; it has to come back unchanged.
    EXPECT_EQ(Value::text("DMM\xE9").as_text(), "DMM\xE9");
    const std::vector<double> readings{1.5, -3.0};
    EXPECT_EQ(Value::reals(readings).elements().size(), 2U);
    // Reals are held as the bit patterns of the doubles: 1.5 is 0x3FF8000000000000 and -3.0 is
    // 0xC008000000000000.
    EXPECT_EQ(Value::reals(readings), Value(Shape{true, 8, false}, {0x3FF8000000000000, 0xC008000000000000}));
}

TEST(DecodeValues, StopsAtTheEndOfAShortPayload) {
    const std::vector<Shape> two_words{kI32, kI32};
    const std::vector<uint8_t> one_word{0, 0, 0, 5};
    Decoded decoded = decode_values(two_words, one_word);
    // The first word is complete and is kept. The second finds 0 bytes left, and 0 / 4 = 0 is less
    // than the one element it needs.
    EXPECT_THAT(decoded.values, ElementsAre(Value::int32(5)));
    EXPECT_FALSE(decoded.exact);

    // Two bytes left for a 4-byte element: nothing beyond the payload is read.
    decoded = decode_values(two_words, std::vector<uint8_t>{0, 0, 0, 5, 0, 0});
    EXPECT_THAT(decoded.values, ElementsAre(Value::int32(5)));
    EXPECT_FALSE(decoded.exact);

    const std::vector<Shape> text{kText};
    // The count asks for 4 bytes and 2 are there, so the field is dropped whole instead of giving
    // a shortened text.
    decoded = decode_values(text, std::vector<uint8_t>{0, 0, 0, 4, 'a', 'b'});
    EXPECT_THAT(decoded.values, ElementsAre());
    // Read as a signed number, this count is -1.
    decoded = decode_values(text, std::vector<uint8_t>{0xFF, 0xFF, 0xFF, 0xFF});
    EXPECT_THAT(decoded.values, ElementsAre());
    EXPECT_FALSE(decoded.exact);
}

TEST(DecodeValues, ReportsBytesLeftOver) {
    const std::vector<Shape> one_word{kI32};
    // The 9 belongs to no field. The value before it is still returned, so exact is what tells of
    // the surplus.
    const Decoded decoded = decode_values(one_word, std::vector<uint8_t>{0, 0, 0, 5, 9});
    EXPECT_THAT(decoded.values, ElementsAre(Value::int32(5)));
    EXPECT_FALSE(decoded.exact);
}

TEST(Conforms, NeedsEveryShapeInOrder) {
    const std::vector<Shape> status_and_text{kI32, kText};
    EXPECT_TRUE(conforms(status_and_text, std::vector<Value>{Value::int32(0), Value::text("x")}));
    EXPECT_FALSE(conforms(status_and_text, std::vector<Value>{Value::int32(0)}));
    // The number of values is right, but the second is a scalar where an array is asked for.
    EXPECT_FALSE(conforms(status_and_text, std::vector<Value>{Value::int32(0), Value::int32(1)}));
    EXPECT_FALSE(conforms(status_and_text, std::vector<Value>{Value::text("x"), Value::int32(0)}));
    const std::vector<Shape> word{kI32};
    // The shape matches here, so it is the element count that fails: a scalar must hold exactly
    // one.
    EXPECT_FALSE(conforms(word, std::vector<Value>{Value(kI32, {1, 2})}));
}

}  // namespace
}  // namespace emulator

/*
 * Tests message formatting in two layers: SubstituteInserts on bare texts, then FormatMessage,
 * which finds a row by id and fills in its inserts. The static_asserts check the table's ordering
 * rule at compile time, so a break there stops the build before a test runs.
 */
#include "platform/msgtable/format_message.h"

#include <gtest/gtest.h>

#include <array>

namespace {

struct Row {
    uint32_t id;
    std::string_view text;
};

// Ids must rise strictly from row to row. The gaps between 1, 5 and 9 give the unknown-id test
// something to miss.
constexpr std::array<Row, 3> kTable{{{1, "one"}, {5, "value '%1' for '%2', '%3'"}, {9, "%10 and %1%2"}}};
static_assert(msgtable::IsSortedUnique(std::span<const Row>(kTable)));

// In order but with id 2 twice, so it is the uniqueness half of the rule that rejects it.
constexpr std::array<Row, 2> kUnsorted{{{2, "a"}, {2, "b"}}};
static_assert(!msgtable::IsSortedUnique(std::span<const Row>(kUnsorted)));

struct SubstitutionCase {
    const char* name;
    std::string_view text;
    std::vector<std::string_view> inserts;
    std::string expected;
};

// gtest finds this by argument-dependent lookup and prints the case's name as the parameter.
void PrintTo(const SubstitutionCase& row, std::ostream* out) {
    *out << row.name;
}

class SubstituteInsertsTest : public testing::TestWithParam<SubstitutionCase> {};

TEST_P(SubstituteInsertsTest, Formats) {
    const SubstitutionCase& c = GetParam();
    EXPECT_EQ(msgtable::SubstituteInserts(c.text, c.inserts), c.expected);
}

// At most two digits form a number: "%123" asks for insert 12, which is missing and so empty, and
// leaves the "3" as text.
INSTANTIATE_TEST_SUITE_P(Inserts, SubstituteInsertsTest,
                         testing::ValuesIn(std::vector<SubstitutionCase>{
                             {"InOrder", "a %1 b %2 c %3", {"x", "y", "z"}, "a x b y c z"},
                             {"OutOfOrder", "%3-%1", {"x", "y", "z"}, "z-x"},
                             {"MissingInsertIsEmpty", "'%1' '%2'", {"x"}, "'x' ''"},
                             {"NoInsertsAtAll", "value '%1'.", {}, "value ''."},
                             {"InsertedTextIsNotRescanned", "%1", {"%2 100%"}, "%2 100%"},
                             {"TwoDigitNumber", "%10", {"1", "2", "3", "4", "5", "6", "7", "8", "9", "ten"}, "ten"},
                             {"ThirdDigitIsText", "%123", {"x"}, "3"},
                             {"PercentWithoutNumberKept", "100% %0 %a %", {"x"}, "100% %0 %a %"},
                             {"AdjacentInserts", "%1%2", {"a", "b"}, "ab"},
                         }),
                         [](const testing::TestParamInfo<SubstitutionCase>& info) { return info.param.name; });

TEST(FormatMessageTest, FindsRowsAndFormats) {
    std::array<std::string_view, 3> inserts{"v", "m", "p"};
    msgtable::FormattedMessage message = msgtable::FormatMessage(std::span<const Row>(kTable), 5, inserts);
    EXPECT_TRUE(message.found);
    EXPECT_EQ(message.text, "value 'v' for 'm', 'p'");
    EXPECT_TRUE(message.failureReason.empty());
    EXPECT_EQ(msgtable::FormatMessage(std::span<const Row>(kTable), 1, {}).text, "one");
    // With three inserts, %10 is empty rather than %1 followed by a zero, which leaves " and " and
    // then "v" and "m".
    EXPECT_EQ(msgtable::FormatMessage(std::span<const Row>(kTable), 9, inserts).text, " and vm");
}

TEST(FormatMessageTest, UnknownIdFailsWithFixedReason) {
    // Ids below the first row, in both gaps, above the last row and at the type's maximum.
    for (uint32_t id : {0u, 2u, 6u, 10u, 0xFFFFFFFFu}) {
        msgtable::FormattedMessage message = msgtable::FormatMessage(std::span<const Row>(kTable), id, {});
        EXPECT_FALSE(message.found) << id;
        EXPECT_TRUE(message.text.empty());
        EXPECT_EQ(message.failureReason, "The message id is not in the message table.");
    }
}

}  // namespace

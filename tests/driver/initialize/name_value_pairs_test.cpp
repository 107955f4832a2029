/*
 * Checks that ParseNameValuePairs collects the name=value pairs of a text into a map, skips what
 * forms no pair and returns 0 for each text in the table.
 */
#include "driver/initialize/name_value_pairs.h"

#include <gtest/gtest.h>

namespace {

using Pairs = std::map<std::string, std::string>;

struct PairsCase {
    const char* name;
    const char* text;
    Pairs pairs;
};

// Blanks are cut only at the end of a name or value, so " =v" gives an empty name. In "a=b=c" the
// value ends at the second equals sign and "=c" is dropped, while "a==b" gives no pair.
const PairsCase kCases[] = {
    {"Empty", "", {}},
    {"OnlyBlanksAndCommas", " , ,, ", {}},
    {"TrailingBlanksGoLeadingStay", " Cache = true , Simulate=1", {{" Cache", " true"}, {" Simulate", "1"}}},
    {"NameWithoutEqualsIsSkipped", "Cache, RangeCheck=0", {{" RangeCheck", "0"}}},
    {"SecondEqualsEndsTheValue", "a=b=c", {{"a", "b"}}},
    {"EmptyValueIsSkipped", "a=,b=2", {{"b", "2"}}},
    {"DoubledEqualsIsSkipped", "a==b,c=d", {{"c", "d"}}},
    {"LastValueOfARepeatedNameWins", "x=1,x=2", {{"x", "2"}}},
    {"CaseMakesDifferentNames", "x=1,X=2", {{"X", "2"}, {"x", "1"}}},
    {"ParenthesesDoNotGroup", "slots=(1-3=m,105),logfile=/t.log", {{"slots", "(1-3"}, {"logfile", "/t.log"}}},
    {"BlankNameIsKeptAsBlankRun", " =v", {{"", "v"}}},
};

class ParseNameValuePairsTest : public testing::TestWithParam<PairsCase> {};

TEST_P(ParseNameValuePairsTest, FindsEachMatchOfThePattern) {
    Pairs pairs;
    EXPECT_EQ(ParseNameValuePairs(GetParam().text, pairs), 0);
    EXPECT_EQ(pairs, GetParam().pairs);
}

INSTANTIATE_TEST_SUITE_P(Texts, ParseNameValuePairsTest, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

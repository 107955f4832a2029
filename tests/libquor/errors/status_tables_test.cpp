/*
 * Checks the two status tables against the lookups that search them. The first tests walk the rows
 * themselves, so a new row is covered without a new test, and the parameterised cases then pin
 * chosen codes to exact texts. Codes found in neither table must give the placeholder text held by
 * the closing row of both tables.
 */
#include "libquor/errors/status_tables.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <ostream>
#include <span>
#include <string>
#include <string_view>

#include "libquor/errors/quor_exception.h"
#include "libquor/errors/status_table_rows.h"

namespace {

using detail::StatusCode;
using detail::StatusRow;

constexpr std::string_view kUndefined = "(undefined error)";

// Leaves out the closing sentinel row. The table must hold at least that row, since the size is
// unsigned and 0 - 1 would wrap.
std::span<const StatusRow> RowsOf(std::span<const StatusRow> table) {
    return table.first(table.size() - 1);
}

// The error queue hands every text to printf with the five inserts as its only arguments.
bool TakesInsertsOnly(std::string_view text) {
    std::size_t conversions = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') continue;
        // The end test comes first so that a trailing '%' does not read past the text. Even "%%"
        // is rejected, while "Driver error code %s : %s" passes with two conversions.
        if (i + 1 == text.size() || text[i + 1] != 's') return false;
        ++conversions;
    }
    return conversions <= kErrorInsertCount;
}

TEST(StatusTables, CommonRowsAnswerTheirFirstRowInBothLookups) {
    const auto rows = RowsOf(detail::CommonErrorTable);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "row " << i << ": 0x" << std::hex << rows[i].code);
        std::string_view first_text;
        // A code may occur in several common rows. The lookups answer with the first, so the
        // expected text is searched from the top and not taken from row i.
        for (const StatusRow& row : rows) {
            if (row.code == rows[i].code) {
                first_text = row.text;
                break;
            }
        }
        EXPECT_TRUE(IsCommonError(rows[i].code));
        EXPECT_EQ(GetCommonErrorText(rows[i].code), first_text);
        EXPECT_EQ(GetErrorText(rows[i].code), first_text);
        EXPECT_TRUE(TakesInsertsOnly(rows[i].text));
    }
}

TEST(StatusTables, ModuleRowsAnswerTheirTextAndAreNotCommon) {
    for (const StatusRow& row : RowsOf(detail::ModuleErrorTable)) {
        SCOPED_TRACE(testing::Message() << "0x" << std::hex << row.code);
        // Compares characters, not pointers. A code listed twice in this table would fail here
        // unless both rows had the same text.
        EXPECT_STREQ(GetErrorText(row.code), row.text);
        EXPECT_FALSE(IsCommonError(row.code));
        EXPECT_EQ(GetCommonErrorText(row.code), kUndefined);
        EXPECT_TRUE(TakesInsertsOnly(row.text));
        EXPECT_NE(row.text, kUndefined);
    }
}

TEST(StatusTables, BothTablesEndWithTheSentinel) {
    // The spans let tables of different sizes share one loop.
    for (const std::span<const StatusRow> table :
         {std::span<const StatusRow>(detail::CommonErrorTable), std::span<const StatusRow>(detail::ModuleErrorTable)}) {
        EXPECT_EQ(table.back().code, StatusCode(0xFFFFFFFF));
        EXPECT_EQ(table.back().text, kUndefined);
    }
}

struct TextCase {
    const char* name;
    uint32_t code;
    std::string_view text;
    bool common;
};

// Code 0xFFFFFFFF closes both tables, yet it must count as unknown and not as a common error.
const TextCase kTextCases[] = {
    {"SuccessFromCommonAfterModuleMiss", 0x00000000, "Success.", true},
    {"RepeatedCommonCodeFirstRowWins", 0x80047012, "Attribute not supported.", true},
    {"NullPointer", 0x80047058, "Null pointer passed for method %s, parameter %s.", true},
    {"NotConnected", 0x8004701D, "A connection to the instrument has not been established.", true},
    {"DriverErrorFrame", 0x80044002, "Driver error code %s : %s", true},
    {"QueueOverflowIsModuleCode", 0xFFFF4028,
     "Driver error queue reached maximum size. Some errors after this point may have gone unrecorded.", false},
    {"LibraryWarning", 0x7FFF4001, "IO layer error on close.", false},
    {"RpcTimeout", 0xBAAD001A, "Network timeout.", false},
    {"RpcNotSupported", 0xBAADF00D, "Operation is not supported on this resource.", false},
    {"DmmRange", 0x80028006, "Specified range is invalid.", false},
    {"DmmFifoNotEmpty", 0x80028078, "The FIFO must be empty to perform this operation", false},
    {"ChassisTest", 0x80100003, "Flag test failed in the client side.", false},
    {"OtherFamily", 0x80018025, "Switch firmware error 37.", false},
    {"SentinelCode", 0xFFFFFFFF, kUndefined, false},
    {"UnknownError", 0x80029999, kUndefined, false},
    {"UnknownWarning", 0x00000001, kUndefined, false},
};

void PrintTo(const TextCase& c, std::ostream* os) {
    *os << c.name;
}

class StatusText : public testing::TestWithParam<TextCase> {};

TEST_P(StatusText, MatchesTableText) {
    const TextCase& c = GetParam();
    const int32_t code = StatusCode(c.code);
    EXPECT_EQ(GetErrorText(code), c.text);
    EXPECT_EQ(IsCommonError(code), c.common);
    // The common lookup does not fall back to the module table: a module code such as 0x80028006
    // gives the placeholder here, although GetErrorText() knows it.
    EXPECT_EQ(GetCommonErrorText(code), c.common ? c.text : kUndefined);
}

INSTANTIATE_TEST_SUITE_P(Codes, StatusText, testing::ValuesIn(kTextCases),
                         [](const testing::TestParamInfo<TextCase>& info) { return std::string(info.param.name); });

}  // namespace

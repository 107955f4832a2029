#include "libquor/errors/status_tables.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <span>

#include "libquor/errors/status_table_rows.h"

namespace detail {
namespace {

constexpr std::size_t kCommonErrorRows = 81;
constexpr std::size_t kModuleErrorRows = 528;
constexpr int32_t kSentinelCode = StatusCode(0xFFFFFFFF);
// The one code the common table holds twice; lookups answer its first row.
constexpr int32_t kCommonRepeatedCode = StatusCode(0x80047012);

constexpr bool EndsWithSentinel(std::span<const StatusRow> table) {
    for (std::size_t i = 0; i + 1 < table.size(); ++i) {
        if (table[i].code == kSentinelCode) return false;
    }
    return !table.empty() && table.back().code == kSentinelCode;
}

// The codes of a table without its sentinel, sorted, so that the checks below take n log n steps rather than
// n squared (which the compilers' constant-evaluation limits do not allow for the module table).
template <std::size_t Rows>
constexpr std::array<int32_t, Rows - 1> SortedCodes(const std::array<StatusRow, Rows>& table) {
    std::array<int32_t, Rows - 1> codes{};
    for (std::size_t i = 0; i + 1 < Rows; ++i) codes[i] = table[i].code;
    std::sort(codes.begin(), codes.end());
    return codes;
}

// Number of rows whose code an earlier row of the table already has, the sentinel excluded.
template <std::size_t Rows>
constexpr std::size_t RepeatedCodes(const std::array<StatusRow, Rows>& table) {
    const auto codes = SortedCodes(table);
    std::size_t repeated = 0;
    for (std::size_t i = 1; i < codes.size(); ++i) repeated += codes[i] == codes[i - 1] ? 1 : 0;
    return repeated;
}

// Number of codes of the first table that the second one has too, the sentinels excluded.
template <std::size_t RowsA, std::size_t RowsB>
constexpr std::size_t SharedCodes(const std::array<StatusRow, RowsA>& a, const std::array<StatusRow, RowsB>& b) {
    const auto first = SortedCodes(a);
    const auto second = SortedCodes(b);
    std::size_t shared = 0;
    for (std::size_t i = 0, j = 0; i < first.size() && j < second.size();) {
        if (first[i] < second[j]) {
            ++i;
        } else if (second[j] < first[i]) {
            ++j;
        } else {
            ++shared;
            ++i;
        }
    }
    return shared;
}

constexpr std::size_t CountCode(std::span<const StatusRow> table, int32_t code) {
    std::size_t count = 0;
    for (const StatusRow& row : table) count += row.code == code ? 1 : 0;
    return count;
}

static_assert(CommonErrorTable.size() == kCommonErrorRows + 1);
static_assert(ModuleErrorTable.size() == kModuleErrorRows + 1);
static_assert(EndsWithSentinel(CommonErrorTable) && EndsWithSentinel(ModuleErrorTable));
static_assert(RepeatedCodes(ModuleErrorTable) == 0, "module codes are unique");
static_assert(SharedCodes(CommonErrorTable, ModuleErrorTable) == 0, "no code stands in both tables");
static_assert(RepeatedCodes(CommonErrorTable) == 1 && CountCode(CommonErrorTable, kCommonRepeatedCode) == 2,
              "the common table repeats one known code only");

// The first row with the code, else the sentinel, which no search matches.
const StatusRow& FindRow(std::span<const StatusRow> table, int32_t code) noexcept {
    const std::span<const StatusRow> rows = table.first(table.size() - 1);
    for (const StatusRow& row : rows) {
        if (row.code == code) return row;
    }
    return table.back();
}

}  // namespace
}  // namespace detail

const char* GetCommonErrorText(int32_t code) noexcept {
    return detail::FindRow(detail::CommonErrorTable, code).text;
}

bool IsCommonError(int32_t code) noexcept {
    return &detail::FindRow(detail::CommonErrorTable, code) != &detail::CommonErrorTable.back();
}

const char* GetErrorText(int32_t code) noexcept {
    const detail::StatusRow& row = detail::FindRow(detail::ModuleErrorTable, code);
    return &row != &detail::ModuleErrorTable.back() ? row.text : GetCommonErrorText(code);
}

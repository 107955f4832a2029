#include "libquor/errors/status_tables.h"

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

// Number of row pairs within the table that share a code, the sentinel excluded.
constexpr std::size_t RepeatedCodes(std::span<const StatusRow> table) {
    std::size_t repeated = 0;
    for (std::size_t i = 0; i + 1 < table.size(); ++i) {
        for (std::size_t j = i + 1; j + 1 < table.size(); ++j) {
            if (table[i].code == table[j].code) ++repeated;
        }
    }
    return repeated;
}

// Number of row pairs, one of each table, that share a code, the sentinels excluded.
constexpr std::size_t SharedCodes(std::span<const StatusRow> a, std::span<const StatusRow> b) {
    std::size_t shared = 0;
    for (std::size_t i = 0; i + 1 < a.size(); ++i) {
        for (std::size_t j = 0; j + 1 < b.size(); ++j) {
            if (a[i].code == b[j].code) ++shared;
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

// The system message formatter over a message table compiled into the module, in place of the resource
// that the formatter reads on Windows. A table is any sorted range of rows that carry `id` and `text`.
#pragma once

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace msgtable {

// Inserts %1 to %99 travel as a counted list; %n beyond the list stands for the empty text.
using InsertList = std::span<const std::string_view>;

template <typename Row>
concept MessageRow = requires(const Row& row) {
    static_cast<uint32_t>(row.id);
    { row.text } -> std::convertible_to<std::string_view>;
};

// Why a message could not be formatted; the only failure this formatter has.
inline constexpr std::string_view kMessageNotFoundReason = "The message id is not in the message table.";

struct FormattedMessage {
    bool found = false;
    // The message with its inserts when found, else empty.
    std::string text;
    // Empty when found.
    std::string_view failureReason;
};

// Replaces %1 to %99 in `text` with the inserts. An inserted text is copied as it is and never scanned for
// further inserts. A per-cent sign not followed by a number from 1 to 99 is kept as it stands.
std::string SubstituteInserts(std::string_view text, InsertList inserts);

// True when the rows are sorted by id without repeats, the order the lookup relies on.
template <MessageRow Row>
constexpr bool IsSortedUnique(std::span<const Row> table) {
    return std::adjacent_find(table.begin(), table.end(), [](const Row& a, const Row& b) {
               return static_cast<uint32_t>(a.id) >= static_cast<uint32_t>(b.id);
           }) == table.end();
}

template <MessageRow Row>
const Row* FindMessage(std::span<const Row> table, uint32_t id) {
    auto row = std::lower_bound(table.begin(), table.end(), id,
                                [](const Row& r, uint32_t key) { return static_cast<uint32_t>(r.id) < key; });
    return row != table.end() && static_cast<uint32_t>(row->id) == id ? &*row : nullptr;
}

template <MessageRow Row>
FormattedMessage FormatMessage(std::span<const Row> table, uint32_t id, InsertList inserts) {
    const Row* row = FindMessage(table, id);
    if (row == nullptr) return {false, {}, kMessageNotFoundReason};
    return {true, SubstituteInserts(row->text, inserts), {}};
}

}  // namespace msgtable

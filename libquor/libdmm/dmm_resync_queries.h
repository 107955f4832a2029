// The queries the DMM's channel is resynchronised with after a give-up: the system queries every slot answers, then
// the getter of each of the module's settings and state values that takes no selector. Each reads a value the module
// holds, at once and without effect. One of them goes out ahead of each request of an operation given up on, so their
// number is how many calls in a row a silent module may leave unanswered before such a request must wait for late
// replies.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>

#include "libquor/libdmm/dmm_commands.h"
#include "libquor/stack/stack.h"

namespace detail {

[[nodiscard]] constexpr bool IsResyncGetter(const SettingCommands& row) {
    return row.selector == SettingCommands::kNoSelector;
}

inline constexpr size_t kResyncGetters =
    static_cast<size_t>(std::count_if(kDmmSettings.begin(), kDmmSettings.end(), IsResyncGetter));

}  // namespace detail

inline constexpr auto kDmmResyncQueries = [] {
    std::array<uint32_t, std::size(kStackResyncQueries) + detail::kResyncGetters> queries{};
    auto next = std::copy(std::begin(kStackResyncQueries), std::end(kStackResyncQueries), queries.begin());
    for (const SettingCommands& row : kDmmSettings) {
        if (detail::IsResyncGetter(row)) *next++ = row.get;
    }
    return queries;
}();

static_assert(
    [] {
        auto sorted = kDmmResyncQueries;
        std::sort(sorted.begin(), sorted.end());
        return std::adjacent_find(sorted.begin(), sorted.end()) == sorted.end();
    }(),
    "each query has an opcode of its own: a late answer to one must never pass for another's");

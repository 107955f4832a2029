/*
 * Turns driver HRESULTs into IVI-C statuses, and statuses into texts, by binary search over two
 * indexes built at compile time from the one table `kStatusRows`. A result enters through
 * `MapHResultToStatus`, which finds its status and then moves the thread's COM error text into the
 * session's error. The text lookups read the same rows and record nothing. The static_asserts stop
 * the build when the table and the driver's message table drift apart.
 */
#include "ivic/status_mapping.h"

#include <algorithm>
#include <cstdio>
#include <new>
#include <string>
#include <utility>

#include "driver/quordmm/member_conversions.h"
#include "driver/resources/message_table.h"
#include "ivic/status_table.h"
#include "platform/com/error_info.h"
#include "platform/ivisession/ivi_session.h"

namespace {

using detail::kStatusRows;
using detail::StatusRow;

constexpr std::size_t kHResultPairs = 50;

constexpr std::size_t CountPairs() {
    return static_cast<std::size_t>(
        std::count_if(kStatusRows.begin(), kStatusRows.end(), [](const StatusRow& row) { return row.hr.has_value(); }));
}

// Both lookups walk an index of row numbers sorted by their key, made once: by the compiler, so no caller can
// see it half made.
template <typename Key, std::size_t Size, typename KeyOf>
constexpr std::array<std::pair<Key, std::size_t>, Size> SortedIndex(KeyOf keyOf) {
    std::array<std::pair<Key, std::size_t>, Size> index{};
    std::size_t next = 0;
    for (std::size_t row = 0; row < kStatusRows.size(); ++row) {
        // Rows without a key are skipped, so `Size` must equal the number of keyed rows: one row
        // too many would write past the array, which a constant expression rejects, and one too
        // few would leave a {0, 0} entry that passes for key 0.
        if (const std::optional<Key> key = keyOf(kStatusRows[row])) index[next++] = {*key, row};
    }
    std::sort(index.begin(), index.end());
    return index;
}

// Comparing neighbours is enough because the index is sorted. With a duplicate key `FindRow` would
// give the lower row number and hide the other row.
template <typename Index>
constexpr bool KeysUnique(const Index& index) {
    return std::adjacent_find(index.begin(), index.end(),
                              [](const auto& a, const auto& b) { return a.first == b.first; }) == index.end();
}

template <typename Index, typename Key>
constexpr std::optional<std::size_t> FindRow(const Index& index, Key key) {
    const auto found = std::lower_bound(index.begin(), index.end(), key,
                                        [](const auto& entry, Key wanted) { return entry.first < wanted; });
    // `lower_bound` stops at the first key not below the wanted one, which may be the end or a
    // larger key, hence the test for equality.
    return found != index.end() && found->first == key ? std::optional(found->second) : std::nullopt;
}

constexpr auto kStatusMap = SortedIndex<HRESULT, kHResultPairs>([](const StatusRow& row) { return row.hr; });
constexpr auto kStatusMessageMap =
    SortedIndex<ViStatus, kStatusRows.size()>([](const StatusRow& row) { return std::optional<ViStatus>(row.status); });

constexpr bool EveryMessageHResultMapped() {
    return std::all_of(kMessageTable.begin(), kMessageTable.end(),
                       [](const MessageTableRow& message) { return FindRow(kStatusMap, message.hr).has_value(); });
}

static_assert(CountPairs() == kHResultPairs);
static_assert(KeysUnique(kStatusMap), "an HRESULT maps to one status");
static_assert(KeysUnique(kStatusMessageMap), "a status has one text");
// The size test catches a mapped HRESULT that no message returns, the lookup a message whose
// HRESULT has no row.
static_assert(kMessageTable.size() == kHResultPairs && EveryMessageHResultMapped(),
              "the HRESULTs mapped are exactly those the driver's messages return");

}  // namespace

ViStatus SetSessionError(ViSession vi, ViStatus status, const char* text) noexcept {
    static_cast<void>(IviSession_SetError(vi, status, text));
    return status;
}

ViStatus SetSessionErrorFromErrorInfo(ViSession vi, ViStatus status) noexcept {
    IErrorInfo* info = nullptr;
    // `GetErrorInfo` hands the object over and clears it from the thread, so its text can be
    // recorded once.
    if (GetErrorInfo(0, &info) != S_OK || info == nullptr) return status;
    BSTR description = nullptr;
    std::string text;
    if (SUCCEEDED(info->GetDescription(&description))) {
        try {
            text = detail::NarrowText(description);
        } catch (...) {  // out of memory or not convertible: recorded as unreadable
            text.clear();
        }
    }
    SysFreeString(description);
    info->Release();
    return SetSessionError(vi, status, text.c_str());
}

ViStatus ReportUnmappedHResult(ViSession vi) noexcept {
    return SetSessionErrorFromErrorInfo(vi, kUnmappedStatus);
}

std::optional<ViStatus> LookupStatus(HRESULT hr) noexcept {
    const std::optional<std::size_t> row = FindRow(kStatusMap, hr);
    return row ? std::optional(kStatusRows[*row].status) : std::nullopt;
}

ViStatus MapHResultToStatus(ViSession vi, HRESULT hr) noexcept {
    if (hr == S_OK) return VI_SUCCESS;
    const std::optional<ViStatus> status = LookupStatus(hr);
    // 0x80047002 has a row and gives IVI_ERROR_CANNOT_OPEN_FILE; E_FAIL (0x80004005) has none and
    // takes the unmapped path.
    return status ? SetSessionErrorFromErrorInfo(vi, *status) : ReportUnmappedHResult(vi);
}

const char* GetStatusMessage(ViStatus status) noexcept {
    std::optional<std::size_t> row = FindRow(kStatusMessageMap, status);
    if (!row && status < VI_SUCCESS) row = FindRow(kStatusMap, static_cast<HRESULT>(status));
    return row ? kStatusRows[*row].text : "";
}

std::string DescribeStatus(ViStatus status) {
    if (const char* text = GetStatusMessage(status); *text != '\0') return text;
    char text[32];
    // The text takes 26 characters and its terminator, which fit the 32 bytes; the return copies
    // them into a string before the array goes.
    std::snprintf(text, sizeof text, "Unknown status 0x%08X.", static_cast<unsigned>(status));
    return text;
}

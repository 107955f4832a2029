/*
 * Translates virtual names to physical ones and back by searching the stored entries from the
 * newest to the oldest. Both directions share one search, which is told which side of an entry to
 * match and which to answer with. Matching uses the lower-cased copies made when an entry is
 * added, while the answer keeps the spelling that was stored.
 */
#include "driver/framework/virtual_name_map.h"

#include <charconv>
#include <limits>

#include "driver/initialize/option_words_internal.h"

namespace {

using detail::Lower;

constexpr int64_t kLargestIndex = std::numeric_limits<int32_t>::max();

// The number that `text` writes in plain decimal ("%d": no sign but a minus, no leading zero), or none.
std::optional<int64_t> PlainDecimal(std::string_view text) {
    int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Writing the number back and comparing rejects forms that from_chars accepts, such as "007"
    // or "-0"; empty text already fails the parse.
    if (error != std::errc() || end != text.data() + text.size() || std::to_string(value) != text) {
        return std::nullopt;
    }
    return value;
}

// The index that `lowerName` numbers after `lowerPrefix`, when it lies between `first` and `last`.
std::optional<int64_t> NumberAfter(std::string_view lowerName, std::string_view lowerPrefix, int64_t first,
                                   int64_t last) {
    if (!lowerName.starts_with(lowerPrefix)) return std::nullopt;
    const std::optional<int64_t> index = PlainDecimal(lowerName.substr(lowerPrefix.size()));
    if (!index || *index < first || *index > last) return std::nullopt;
    return index;
}

}  // namespace

void VirtualNameMap::Add(const std::string& name, const std::string& mapTo) {
    entries_.push_back({{name, Lower(name)}, {mapTo, Lower(mapTo)}, std::nullopt});
}

bool VirtualNameMap::AddRange(const std::string& name, const std::string& mapTo, int32_t min, int32_t max,
                              int32_t start) {
    // 64-bit arithmetic is needed because max - min can exceed 32 bits. With start 2147483640, min
    // 1 and max 9, the last index would be 2147483648, so the range is refused.
    const int64_t span = int64_t{max} - min;
    if (span >= 0 && start + span > kLargestIndex) return false;
    entries_.push_back({{name, Lower(name), min}, {mapTo, Lower(mapTo), start}, span});
    return true;
}

std::optional<std::string> VirtualNameMap::PhysicalName(std::string_view virtualName) const {
    return Resolve(virtualName, &Entry::virtualSide, &Entry::physicalSide);
}

std::optional<std::string> VirtualNameMap::VirtualName(std::string_view physicalName) const {
    return Resolve(physicalName, &Entry::physicalSide, &Entry::virtualSide);
}

std::optional<std::string> VirtualNameMap::Resolve(std::string_view name, Side Entry::*from, Side Entry::*to) const {
    const std::string lower = Lower(name);
    for (auto entry = entries_.rbegin(); entry != entries_.rend(); ++entry) {
        const Side& source = (*entry).*from;
        const Side& target = (*entry).*to;
        if (!entry->span) {
            if (lower == source.lower) return target.name;
            continue;
        }
        // For an empty range the last index lies below the first, so nothing matches. With min 1,
        // max 4 and start 0, number 3 becomes 3 - 1 + 0 = 2.
        if (const auto index = NumberAfter(lower, source.lower, source.first, source.first + *entry->span)) {
            return target.name + std::to_string(*index - source.first + target.first);
        }
    }
    return std::nullopt;
}

/*
 * Normalizes option text one comma-separated item at a time. It strips blanks and lowers case on a
 * copy, looks for a path key there, and then takes that key's value from the untouched item. Since
 * removing blanks shifts positions, the two are lined up by counting "=" signs rather than by
 * offset.
 */
#include "libquor/session/matchable_text.h"

#include <algorithm>
#include <array>

#include "libquor/session/text_utils.h"

namespace {

constexpr char kItemSeparator = ',';
constexpr char kValueSeparator = '=';

constexpr std::array<std::string_view, 2> kPathKeys = {"logfile=", "selftestlog="};

// Where the `count`th "=" of the item stands (count from 1).
size_t NthValueSeparator(std::string_view item, std::ptrdiff_t count) {
    size_t at = item.find(kValueSeparator);
    while (--count > 0 && at != std::string_view::npos) at = item.find(kValueSeparator, at + 1);
    return at;
}

std::string_view TrimBlanks(std::string_view text) {
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    // The length is last + 1 - first: "  ab " gives 3 + 1 - 2 = 2 characters.
    return text.substr(first, text.find_last_not_of(' ') + 1 - first);
}

}  // namespace

std::string MatchableText(std::string_view optionText) {
    std::string text;
    for (;;) {
        const size_t comma = optionText.find(kItemSeparator);
        const std::string_view item = optionText.substr(0, comma);
        std::string matchable(item);
        RemoveChar(matchable, ' ');
        ToLower(matchable);
        for (std::string_view key : kPathKeys) {
            const size_t keyAt = matchable.find(key);
            if (keyAt == std::string::npos) continue;
            const size_t valueAt = keyAt + key.size();
            // Blanks alone were removed, so the item's "=" keep their order.
            const auto separators = std::count(matchable.begin(), matchable.begin() + valueAt, kValueSeparator);
            // In "DriverSetup = LogFile = /tmp/My Log" the key ends at the second "=", so the
            // value is what follows the second "=" of the original item.
            const size_t separatorAt = NthValueSeparator(item, separators);
            matchable.resize(valueAt);
            matchable += TrimBlanks(item.substr(separatorAt + 1));
            break;
        }
        text += matchable;
        if (comma == std::string_view::npos) return text;
        text += kItemSeparator;
        optionText.remove_prefix(comma + 1);
    }
}

#include "driver/initialize/library_driver_setup.h"

#include <strings.h>

#include <algorithm>
#include <vector>

#include "driver/framework/text_trim_internal.h"

namespace {

constexpr std::string_view kBlanksAndCommas = " \t\r\n\v\f,";

constexpr std::string_view kSlotsKey = "slots";

bool SameKey(std::string_view key, std::string_view wanted) {
    return key.size() == wanted.size() && strncasecmp(key.data(), wanted.data(), key.size()) == 0;
}

// The trimmed key of an item: the text before its "=".
std::string_view ItemKey(std::string_view item) {
    return detail::Trim(item.substr(0, item.find('=')));
}

// Whether the item that starts at `from` is a slot list: its key, up to an "=" before any comma, is "slots".
bool StartsSlotList(std::string_view text, std::size_t from) {
    const std::size_t end = text.find_first_of("=,", from);
    return end != std::string_view::npos && text[end] == '=' &&
           SameKey(ItemKey(text.substr(from, end - from)), kSlotsKey);
}

// The items of a text between its commas. Only a slot list groups: the commas inside the parentheses of a
// "slots=" value do not split it, while a parenthesis in any other value (a file or trace name) is plain text
// and must not swallow the items after it.
std::vector<std::string_view> TopLevelItems(std::string_view text) {
    std::vector<std::string_view> items;
    std::size_t start = 0;
    bool slotList = StartsSlotList(text, start);
    int depth = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (slotList && text[i] == '(') ++depth;
        if (slotList && text[i] == ')' && depth > 0) --depth;
        if (text[i] == ',' && depth == 0) {
            items.push_back(text.substr(start, i - start));
            start = i + 1;
            slotList = StartsSlotList(text, start);
        }
    }
    items.push_back(text.substr(start));
    return items;
}

bool IsDriverCoreItem(std::string_view item) {
    const std::string_view key = ItemKey(item);
    return std::any_of(kDriverCoreSetupKeys.begin(), kDriverCoreSetupKeys.end(),
                       [key](std::string_view core) { return SameKey(key, core); });
}

}  // namespace

std::optional<std::string> LibraryDriverSetup(std::string_view driverSetup) {
    std::string kept;
    bool first = true;
    for (std::string_view item : TopLevelItems(driverSetup)) {
        if (IsDriverCoreItem(item)) continue;
        if (!first) kept += ',';
        kept += item;
        first = false;
    }
    if (detail::Trim(kept, kBlanksAndCommas).empty()) return std::nullopt;
    return kept;
}

#include "driver/initialize/library_driver_setup.h"

#include <strings.h>

#include <algorithm>
#include <vector>

#include "driver/framework/text_trim_internal.h"

namespace {

constexpr std::string_view kBlanksAndCommas = " \t\r\n\v\f,";

// The items of a text between its top-level commas.
std::vector<std::string_view> TopLevelItems(std::string_view text) {
    std::vector<std::string_view> items;
    int depth = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '(') ++depth;
        if (text[i] == ')' && depth > 0) --depth;
        if (text[i] == ',' && depth == 0) {
            items.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    items.push_back(text.substr(start));
    return items;
}

bool IsDriverCoreItem(std::string_view item) {
    const std::string_view key = detail::Trim(item.substr(0, item.find('=')));
    return std::any_of(kDriverCoreSetupKeys.begin(), kDriverCoreSetupKeys.end(), [key](std::string_view core) {
        return core.size() == key.size() && strncasecmp(core.data(), key.data(), key.size()) == 0;
    });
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

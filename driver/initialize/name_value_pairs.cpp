#include "driver/initialize/name_value_pairs.h"

#include <cctype>

namespace {

constexpr std::string_view kSeparators = ",=";

std::string TrimEnd(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    return std::string(text);
}

bool IsSeparator(char c) {
    return kSeparators.find(c) != std::string_view::npos;
}

}  // namespace

int32_t ParseNameValuePairs(std::string_view text, std::map<std::string, std::string>& pairs) {
    size_t position = 0;
    while (position < text.size()) {
        if (IsSeparator(text[position])) {
            ++position;
            continue;
        }
        // A name run ends at its first separator; no shorter run could be followed by "=", so a run that does
        // not end in "=" and a value character matches nowhere.
        const size_t nameEnd = std::min(text.find_first_of(kSeparators, position), text.size());
        const size_t valueStart = nameEnd + 1;
        if (nameEnd == text.size() || text[nameEnd] != '=' || valueStart == text.size() ||
            IsSeparator(text[valueStart])) {
            position = nameEnd;
            continue;
        }
        const size_t valueEnd = std::min(text.find_first_of(kSeparators, valueStart), text.size());
        pairs[TrimEnd(text.substr(position, nameEnd - position))] =
            TrimEnd(text.substr(valueStart, valueEnd - valueStart));
        position = valueEnd;
    }
    return 0;
}

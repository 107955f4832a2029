// DriverSession::ParseResourceList: chassis addresses out of resource names such as TCPIP0::10.1.2.3::INSTR.
#include <string_view>

#include "libquor/session/driver_session.h"
#include "libquor/session/text_utils.h"

namespace {

constexpr std::string_view kInterfaceMark = "TCPIP";
constexpr std::string_view kInstrumentMark = "INSTR";
constexpr std::string_view kAddressSeparator = "::";
// The closing separator is searched from one character into the address.
constexpr size_t kClosingSearchOffset = kAddressSeparator.size() + 1;

std::string AddressOf(std::string_view name) {
    if (name.find(kInterfaceMark) == std::string_view::npos || name.find(kInstrumentMark) == std::string_view::npos) {
        return {};
    }
    const size_t open = name.find(kAddressSeparator);
    if (open == std::string_view::npos) return {};
    const size_t close = name.find(kAddressSeparator, open + kClosingSearchOffset);
    if (close == std::string_view::npos) return {};
    const size_t start = open + kAddressSeparator.size();
    return std::string(name.substr(start, close - start));
}

}  // namespace

std::vector<std::string> DriverSession::ParseResourceList(std::string resourceName) {
    // Blanks must go before rest is set, since rest is a view into this string and a later change
    // could invalidate it.
    RemoveChar(resourceName, ' ');
    std::vector<std::string> addresses;
    std::string_view rest = resourceName;
    while (!rest.empty()) {
        const size_t comma = rest.find(',');
        // An unusable name still adds an empty entry, so later addresses keep the index that slot
        // numbers refer to by their hundreds.
        addresses.push_back(AddressOf(rest.substr(0, comma)));
        rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
    }
    return addresses;
}

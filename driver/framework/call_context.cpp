/*
 * Builds the record of one COM member, joining interface and member with a dot after dropping the
 * accessor prefix, so a property's getter and putter share one qualified name.
 */
#include "driver/framework/call_context.h"

#include <string_view>

namespace {

constexpr std::string_view kPrefixes[] = {"get_", "put_"};
constexpr std::size_t kPrefixLength = 4;
static_assert(kPrefixes[0].size() == kPrefixLength && kPrefixes[1].size() == kPrefixLength);

// The member name without an exact "get_" or "put_" prefix.
std::string_view ShortName(std::string_view member) {
    for (std::string_view prefix : kPrefixes) {
        // The match needs the underscore: get_Range gives Range, while getRange passes whole.
        if (member.starts_with(prefix)) return member.substr(kPrefixLength);
    }
    return member;
}

}  // namespace

CCallContext::CCallContext(const IID& iid, std::string interfaceName, std::string memberName)
    : iid_(iid), interfaceName_(std::move(interfaceName)), memberName_(std::move(memberName)) {
    // Read from the members, because the parameters were moved from.
    qualifiedName_.reserve(interfaceName_.size() + 1 + memberName_.size());
    qualifiedName_.append(interfaceName_).append(".").append(ShortName(memberName_));
}

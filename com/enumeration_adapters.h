// The two templates behind the 23 rows of adapter_rows.h: one for the members that set an enumeration value,
// one for those that read one. On a value of the accepted set an adapter is a forwarder: the number passes
// unchanged, and so does the result of the driver's own wrapper, warnings included. A value outside the set
// is reported by the adapter itself, while the class member's call context is the innermost one, and a value
// refused on the way in never reaches the driver's wrapper, so nothing changes.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <type_traits>

#include "com/adapter_rows.h"
#include "com/interface_templates.h"
#include "driver/framework/node.h"
#include "driver/resources/message_table.h"

namespace class_adapters {

namespace detail {

// The value as "%d" writes it.
inline std::string DecimalText(LONG value) {
    return std::to_string(value);
}

inline HRESULT Refuse(CNode& driver, const AdapterRow& row, const char* parameter, LONG value) {
    if (row.refusal == Refusal::kNoRepresentation) {
        return driver.ReportErrorId(kMsgNoIviRepresentation, row.method, DecimalText(value));
    }
    if (row.refusal == Refusal::kInvalidValue) return driver.ReportInvalidValue(row.method, parameter, value);
    return driver.ReportErrorId(kMsgEnumValueNotSupported, DecimalText(value), parameter, row.method);
}

// An argument as an enumeration value. Only the positions the row checks are read, and those are enumeration
// parameters (checked with the table), so the others never matter.
template <class Argument>
LONG EnumerationValue(Argument argument) {
    if constexpr (std::is_same_v<Argument, LONG>) {
        return argument;
    } else {
        return 0;
    }
}

}  // namespace detail

// A setting member (put_ or Configure): every enumeration value is tested, in order, before anything is called;
// then the driver's wrapper is called with the arguments unchanged, and for put_Slope, once it succeeded, the
// second one, whose result is the member's.
template <std::size_t Index, class T, class... Arguments>
HRESULT AdaptSetting(T& object, Arguments... arguments) {
    constexpr const AdapterRow& row = kAdapterRows[Index];
    const std::array<LONG, sizeof...(Arguments)> values{detail::EnumerationValue(arguments)...};
    for (const CheckedValue& check : row.Checks()) {
        const LONG value = values[check.position];
        if (!check.set->Contains(value)) return detail::Refuse(*object.GetDriver(), row, check.parameter, value);
    }
    const HRESULT result = MemberWrapper<*row.calls[0]>::Call(object, arguments...);
    if constexpr (row.callCount == 1) {
        return result;
    } else {
        if (FAILED(result)) return result;
        return MemberWrapper<*row.calls[1]>::Call(object, arguments...);
    }
}

// A reading member (get_): the driver's wrapper reads into a value of the adapter's own, which reaches the
// caller only when it is in the accepted set. Otherwise, and when the read fails, the caller keeps the 0 its
// own wrapper stored.
template <std::size_t Index, class T>
HRESULT AdaptReading(T& object, LONG* val) {
    constexpr const AdapterRow& row = kAdapterRows[Index];
    LONG value = 0;
    const HRESULT result = MemberWrapper<*row.calls[0]>::Call(object, &value);
    if (FAILED(result)) return result;
    if (!row.Checks().front().set->Contains(value)) return detail::Refuse(*object.GetDriver(), row, nullptr, value);
    *val = value;
    return result;
}

// The adapter of the class member `Member`, by its row.
template <const MemberRow& Member, class T, class... Arguments>
HRESULT Adapt(T& object, Arguments... arguments) {
    constexpr std::size_t kIndex = AdapterIndex(Member);
    if constexpr (kAdapterRows[kIndex].Reads()) {
        return AdaptReading<kIndex>(object, arguments...);
    } else {
        return AdaptSetting<kIndex>(object, arguments...);
    }
}

}  // namespace class_adapters

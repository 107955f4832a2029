// The 23 class-compliant members that carry an IviDmm enumeration value, one row each: the member, the wrapper
// of the driver's own member it calls, the accepted set each enumeration value is held against, and how a
// value outside it is reported, with the insert texts as the driver has always spelled them. Two templates
// serve every row (enumeration_adapters.h): one for the members that set, one for those that read.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "com/accepted_sets.h"
#include "driver/interfaces/member_table.h"

namespace class_adapters {

// How a value the other side cannot represent is reported, always while the class member's call context is
// the innermost one, so the error names the class interface.
enum class Refusal : uint8_t {
    kInvalidValue,      // message 8 through CNode::ReportInvalidValue: value, method text, parameter text
    kNotSupported,      // message 0xB: value, parameter text, method text
    kNoRepresentation,  // message 0x31, for a value read: method text, value
};

// An enumeration value of a member: its position among the member's parameters, the set it must be in, and
// the parameter text of the report (none for a value read).
struct CheckedValue {
    std::size_t position = 0;
    const AcceptedSet* set = nullptr;
    const char* parameter = nullptr;
};

struct AdapterRow {
    const MemberRow* member;
    // The wrappers called with the member's arguments unchanged: the first, and for put_Slope, once the first
    // succeeded, the second, whose result is then the member's.
    std::array<const MemberRow*, 2> calls;
    std::size_t callCount;
    Refusal refusal;
    const char* method;
    // In order: a setting member stops at the first value refused.
    std::array<CheckedValue, 2> checks;
    std::size_t checkCount;

    constexpr bool Reads() const { return refusal == Refusal::kNoRepresentation; }
    constexpr std::span<const MemberRow* const> Calls() const { return std::span(calls).first(callCount); }
    constexpr std::span<const CheckedValue> Checks() const { return std::span(checks).first(checkCount); }
};

namespace detail {

constexpr AdapterRow Setting(const MemberRow& member, const MemberRow& called, Refusal refusal, const char* method,
                             CheckedValue value) {
    return {&member, {&called, nullptr}, 1, refusal, method, {value, {}}, 1};
}

constexpr AdapterRow SettingTwo(const MemberRow& member, const MemberRow& called, Refusal refusal, const char* method,
                                CheckedValue first, CheckedValue second) {
    return {&member, {&called, nullptr}, 1, refusal, method, {first, second}, 2};
}

constexpr AdapterRow SettingBoth(const MemberRow& member, const MemberRow& called, const MemberRow& thenCalled,
                                 Refusal refusal, const char* method, CheckedValue value) {
    return {&member, {&called, &thenCalled}, 2, refusal, method, {value, {}}, 1};
}

constexpr AdapterRow Reading(const MemberRow& member, const MemberRow& called, const AcceptedSet& set,
                             const char* method) {
    return {&member, {&called, nullptr}, 1, Refusal::kNoRepresentation, method, {CheckedValue{0, &set, nullptr}, {}},
            1};
}

}  // namespace detail

inline constexpr auto kAdapterRows = [] {
    using namespace member_rows;
    using namespace accepted_sets;
    using detail::Reading, detail::Setting, detail::SettingBoth, detail::SettingTwo;
    constexpr Refusal kInvalid = Refusal::kInvalidValue;
    constexpr Refusal kNotSupported = Refusal::kNotSupported;
    return std::array{
        Setting(IIviDmm_Configure, IQUORDmm_Configure, kInvalid, "Configure", {0, &kFunction, "function"}),
        Setting(IIviDmm_put_Function, IQUORDmm_put_Function, kInvalid, "Put function", {0, &kFunction, "value"}),
        Reading(IIviDmm_get_Function, IQUORDmm_get_Function, kFunction, "Get function"),
        Reading(IIviDmmAdvanced_get_ApertureTimeUnits, IQUORDmmAdvanced_get_ApertureTimeUnits, kApertureTimeUnits,
                "Get aperture time units"),
        Reading(IIviDmmAdvanced_get_AutoZero, IQUORDmmAdvanced_get_AutoZero, kAutoZero, "Get autozero"),
        Setting(IIviDmmAdvanced_put_AutoZero, IQUORDmmAdvanced_put_AutoZero, kNotSupported, "put_AutoZero",
                {0, &kAutoZero, "#1"}),
        SettingTwo(IIviDmmThermocouple_Configure, IQUORDmmThermocouple_Configure, kNotSupported,
                   "Configure thermocouple", {0, &kThermocoupleType, "#1"}, {1, &kRefJunctionType, "#2"}),
        Reading(IIviDmmThermocouple_get_RefJunctionType, IQUORDmmThermocouple_get_RefJunctionType, kRefJunctionType,
                "Get reference junction type"),
        Setting(IIviDmmThermocouple_put_RefJunctionType, IQUORDmmThermocouple_put_RefJunctionType, kNotSupported,
                "Put reference junction type", {0, &kRefJunctionType, "#1"}),
        Reading(IIviDmmThermocouple_get_Type, IQUORDmmThermocouple_get_Type, kThermocoupleType,
                "Get thermocouple type"),
        Setting(IIviDmmThermocouple_put_Type, IQUORDmmThermocouple_put_Type, kNotSupported, "Put thermocouple type",
                {0, &kThermocoupleType, "#1"}),
        Reading(IIviDmmTemperature_get_TransducerType, IQUORDmmTemperature_get_TransducerType, kTransducerType,
                "Get transducer type"),
        Setting(IIviDmmTemperature_put_TransducerType, IQUORDmmTemperature_put_TransducerType, kNotSupported,
                "Put transducer type", {0, &kTransducerType, "#1"}),
        Setting(IIviDmmMultiPoint_Configure, IQUORDmmMultiPoint_Configure, kNotSupported, "MultiPoint Configure",
                {2, &kSampleTrigger, "sample trigger"}),
        Reading(IIviDmmMultiPoint_get_MeasurementComplete, IQUORDmmMultiPoint_get_MeasurementComplete,
                kMeasCompleteDest, "measurement complete destination"),
        Setting(IIviDmmMultiPoint_put_MeasurementComplete, IQUORDmmMultiPoint_put_MeasurementComplete, kNotSupported,
                "Put MeasurementComplete", {0, &kMeasCompleteDest, "#1"}),
        Reading(IIviDmmMultiPoint_get_SampleTrigger, IQUORDmmMultiPoint_get_SampleTrigger, kSampleTrigger,
                "sample trigger"),
        Setting(IIviDmmMultiPoint_put_SampleTrigger, IQUORDmmMultiPoint_put_SampleTrigger, kNotSupported,
                "Put SampleTrigger", {0, &kSampleTrigger, "#1"}),
        Setting(IIviDmmTrigger_Configure, IQUORDmmTrigger_Configure, kNotSupported, "Configure trigger",
                {0, &kTriggerSource, "trigger source"}),
        Reading(IIviDmmTrigger_get_Slope, IQUORDmmTrigger_get_Slope, kTriggerSlope, "Get trigger slope"),
        // The class has one slope for both: the sample trigger slope follows the trigger slope.
        SettingBoth(IIviDmmTrigger_put_Slope, IQUORDmmTrigger_put_Slope, IQUORDmmMultiPoint_put_SampleTriggerSlope,
                    kNotSupported, "Put trigger slope", {0, &kTriggerSlope, "#1"}),
        Reading(IIviDmmTrigger_get_Source, IQUORDmmTrigger_get_Source, kTriggerSource, "Get trigger source"),
        Setting(IIviDmmTrigger_put_Source, IQUORDmmTrigger_put_Source, kNotSupported, "Put trigger source",
                {0, &kTriggerSource, "#1"}),
    };
}();

namespace detail {

// Members are told apart by their names: the compiler may not compare the addresses of two inline variables.
constexpr bool SameMember(const MemberRow& a, const MemberRow& b) {
    return std::string_view(a.interfaceName) == b.interfaceName && std::string_view(a.memberName) == b.memberName;
}

constexpr bool ParametersAgree(const MemberRow& a, const MemberRow& b) {
    if (a.parameters.size() != b.parameters.size()) return false;
    for (std::size_t i = 0; i < a.parameters.size(); ++i) {
        if (a.parameters[i].direction != b.parameters[i].direction || a.parameters[i].type != b.parameters[i].type) {
            return false;
        }
    }
    return true;
}

// The wrapper called first is the driver's member of the same name, and every wrapper called takes the
// member's arguments as they are. A reading row reads one enumeration value; a setting row checks each
// enumeration parameter of its member, in declaration order, and nothing else.
constexpr bool RowIsSound(const AdapterRow& row) {
    const MemberRow& member = *row.member;
    if (member.implementation != MemberImplementation::kAdapter) return false;
    if (std::string_view(member.memberName) != row.calls[0]->memberName) return false;
    for (const MemberRow* called : row.Calls()) {
        if (!ParametersAgree(member, *called)) return false;
    }
    if (row.Reads()) {
        return member.parameters.size() == 1 && member.parameters[0].direction == ParameterDirection::kOut &&
               member.parameters[0].type == ParameterType::kEnum && row.callCount == 1 && row.checkCount == 1;
    }
    std::size_t checked = 0;
    for (std::size_t i = 0; i < member.parameters.size(); ++i) {
        if (member.parameters[i].type != ParameterType::kEnum) continue;
        if (checked == row.checkCount || row.checks[checked].position != i ||
            row.checks[checked].parameter == nullptr) {
            return false;
        }
        ++checked;
    }
    return checked == row.checkCount;
}

// Each member whose row in the interface table says Adapter has exactly one sound row here.
constexpr bool TableIsSound() {
    for (const AdapterRow& row : kAdapterRows) {
        if (!RowIsSound(row)) return false;
    }
    for (const MemberRow* member : kMemberTable) {
        if (member->implementation != MemberImplementation::kAdapter) continue;
        std::size_t rows = 0;
        for (const AdapterRow& row : kAdapterRows) rows += SameMember(*row.member, *member) ? 1 : 0;
        if (rows != 1) return false;
    }
    return true;
}

}  // namespace detail

static_assert(detail::TableIsSound(), "an adapter row does not fit its member");

// The row of a class member implemented by an adapter. Callers keep the index in a constexpr variable, so a
// member without a row fails the build at the throw. Not consteval: clang 14 refuses a consteval call whose
// argument is a reference template parameter, as Adapt's is.
constexpr std::size_t AdapterIndex(const MemberRow& member) {
    for (std::size_t i = 0; i < kAdapterRows.size(); ++i) {
        if (detail::SameMember(*kAdapterRows[i].member, member)) return i;
    }
    throw "the member has no adapter row";
}

}  // namespace class_adapters

/*
 * Resolves an enumeration type name to a shared converter by searching a table of names from the
 * top, ignoring case. The first row carries the function that builds the boolean converter; the
 * rows generated from the enumeration lists have no builder, so finding one of them gives null
 * just as an unknown name does. The table and the converter are function-local statics, each made
 * once by whichever call comes first, and the objects near the end name both functions for making
 * at load.
 */
#include "driver/framework/enum_converters.h"

#include <strings.h>

#include <algorithm>
#include <array>
#include <span>

#include "driver/framework/enum_converters_internal.h"
#include "platform/sync/made_at_load.h"

namespace {

constexpr const char* kBoolTypeName = "VARIANT_BOOL";

// The enumerations of the driver's type library.
constexpr std::array<const char*, 24> kDriverEnumerations{
    "Function",
    "ApertureTimeUnits",
    "AutoZero",
    "TransducerType",
    "ThermocoupleType",
    "RefJunctionType",
    "TriggerSource",
    "TriggerSlope",
    "SampleTrigger",
    "MeasCompleteDest",
    "AutoRange",
    "FrequencyVoltageRange",
    "MaxTime",
    "TriggerDelay",
    "SampleLimitDest",
    "MathRequest",
    "State",
    "FunctionOption",
    "InputSelect",
    "SampleTriggerSlope",
    "RtdType",
    "CalibrationFunction",
    "CalibrationFunctionOption",
    "CalibrationItem",
};

// The enumerations of the DMM instrument class are the first of the driver's, in the same order.
constexpr std::size_t kClassEnumerationCount = 14;

struct EnumerationGroup {
    const char* prefix;
    std::span<const char* const> names;
};

// The class group is a view of the first 14 driver names, so inserting or moving a name among
// those changes the class's list too.
constexpr std::array<EnumerationGroup, 2> kEnumerationGroups{{
    {"QUORDmm", kDriverEnumerations},
    {"IviDmm", std::span(kDriverEnumerations).first<kClassEnumerationCount>()},
}};

constexpr const char* kEnumSuffix = "Enum";

}  // namespace

namespace detail {

// Never destroyed, as calls from the process's last moments (atexit handlers, static destructors) may read it.
const std::vector<NamedEnumConverter>& EnumConverterNames() {
    static const std::vector<NamedEnumConverter>& names = *new std::vector<NamedEnumConverter>([] {
        std::vector<NamedEnumConverter> list{{kBoolTypeName, &BuildBoolConverter}};
        for (const EnumerationGroup& group : kEnumerationGroups) {
            for (std::string name : group.names) {
                std::string prefix = group.prefix;
                // "AutoZero" under "IviDmm" gives AutoZero, IviDmmAutoZeroEnum, IviDmmAutoZero and
                // AutoZeroEnum. The forms without a prefix appear again for names in both groups;
                // the search stops at the first.
                for (std::string form : {name, prefix + name + kEnumSuffix, prefix + name, name + kEnumSuffix}) {
                    list.push_back({std::move(form), nullptr});
                }
            }
        }
        return list;
    }());
    return names;
}

}  // namespace detail

const IEnumCommandConverter* BuildBoolConverter() {
    // Never destroyed, as the table above.
    static const CEnumCommandConverter<short>& converter = *new CEnumCommandConverter<short>([] {
        std::vector<std::unique_ptr<CEnumCommand<short>>> commands;
        // The order of the entries matters: 1 and VARIANT_TRUE share the text "1", and the later
        // entry wins the way back, so "1" reads as -1. Both values are still sent as "1".
        commands.push_back(std::make_unique<CEnumCommand<short>>(
            "", std::initializer_list<CEnumCommandEntry>{{1, {"1"}}, {VARIANT_TRUE, {"1"}}, {VARIANT_FALSE, {"0"}}}));
        return CEnumCommandConverter<short>(std::move(commands));
    }());
    return &converter;
}

namespace {
const MadeAtLoad kNamesMade(detail::EnumConverterNames);
const MadeAtLoad kBoolConverterMade(BuildBoolConverter);
}  // namespace

const IEnumCommandConverter* GetEnumConverter(std::string_view typeName, const CDriver* /*driver*/) {
    // strcasecmp needs a terminated string, which a string_view does not promise, hence the copy.
    std::string name(typeName);
    const auto& names = detail::EnumConverterNames();
    auto it = std::find_if(names.begin(), names.end(), [&](const detail::NamedEnumConverter& row) {
        return strcasecmp(row.name.c_str(), name.c_str()) == 0;
    });
    return it != names.end() && it->build != nullptr ? it->build() : nullptr;
}

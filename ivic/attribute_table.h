// The table behind the twelve typed attribute accessors: one row per attribute with its IVI-C value type and
// the callbacks that read and write it (attribute_callbacks.h). It is constant data, made by the compiler from
// the rows of attribute_rows.h, so every thread sees it whole from the start and reads it without a lock.
#pragma once

#include <cstdint>
#include <span>
#include <variant>

#include "ivic/QUORDmm.h"

// The IVI-C value type of an attribute, by its code.
enum AttributeValueType : int32_t {
    kViInt32 = 1,
    kViInt64 = 2,
    kViReal64 = 3,
    kViBoolean = 4,
    kViSession = 5,
    kViString = 6,
};

template <class Value>
using AttributeValueGetter = ViStatus (*)(ViSession vi, ViConstString channel, Value* value);
using AttributeTextGetter = ViStatus (*)(ViSession vi, ViConstString channel, ViInt32 size, ViChar buffer[]);
template <class Value>
using AttributeValueSetter = ViStatus (*)(ViSession vi, ViConstString channel, Value value);

// A callback of each value type, its alternative's index being the type's code; the empty alternative 0 is none.
using AttributeGetter = std::variant<std::monostate, AttributeValueGetter<ViInt32>, AttributeValueGetter<ViInt64>,
                                     AttributeValueGetter<ViReal64>, AttributeValueGetter<ViBoolean>,
                                     AttributeValueGetter<ViSession>, AttributeTextGetter>;
using AttributeSetter = std::variant<std::monostate, AttributeValueSetter<ViInt32>, AttributeValueSetter<ViInt64>,
                                     AttributeValueSetter<ViReal64>, AttributeValueSetter<ViBoolean>,
                                     AttributeValueSetter<ViSession>, AttributeValueSetter<ViConstString>>;

struct AttributeEntry {
    ViAttr id;
    // The id's macro in QUORDmm.h.
    const char* name;
    AttributeValueType type;
    // The COM interface and property the callbacks call; empty for the prefix, which calls none.
    const char* interfaceName;
    const char* property;
    // Every row has a getter; a read-only row has no setter.
    AttributeGetter getter;
    AttributeSetter setter;
};

class CIviCAttributeMap {
public:
    // The rows in the order of attribute_rows.h.
    static std::span<const AttributeEntry> Rows();
    // The row of `id`, or null.
    static const AttributeEntry* Find(ViAttr id);
    // A refusal of the accessors: `status` recorded for `vi` with its standard text, and returned.
    [[nodiscard]] static ViStatus ReportError(ViSession vi, ViStatus status) noexcept;
};

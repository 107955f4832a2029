// Attribute access as a C caller makes it, for tests that walk the attribute table: a row read through the
// accessor of its type into a caller's variable preset to a known value, or written; and the twelve accessors
// as a table, each called with a harmless value.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <ostream>
#include <string>
#include <type_traits>
#include <variant>

#include "ivic/QUORDmm.h"
#include "ivic/attribute_table.h"

using AttributeValue = std::variant<ViInt32, ViReal64, ViBoolean, std::string>;

struct Reading {
    ViStatus status;
    // The caller's variable afterwards; for a text, the buffer up to its first null.
    AttributeValue value;
};

inline std::ostream& operator<<(std::ostream& out, const AttributeEntry& row) {
    return out << row.name;
}

// A value of the row's type: zero, false or the empty text.
inline AttributeValue ZeroOf(const AttributeEntry& row) {
    switch (row.type) {
        case kViReal64:
            return ViReal64{0.0};
        case kViBoolean:
            return ViBoolean{VI_FALSE};
        case kViString:
            return std::string();
        default:
            return ViInt32{0};
    }
}

// Reads `row` with the accessor of its type into a variable preset to `preset` (a text into a buffer of `size`
// bytes holding `preset`).
inline Reading GetAttribute(ViSession vi, const AttributeEntry& row, const AttributeValue& preset,
                            ViInt32 size = 1024) {
    Reading reading{VI_SUCCESS, preset};
    switch (row.type) {
        case kViInt32:
            reading.status = QUORDmm_GetAttributeViInt32(vi, "", row.id, &std::get<ViInt32>(reading.value));
            break;
        case kViReal64:
            reading.status = QUORDmm_GetAttributeViReal64(vi, "", row.id, &std::get<ViReal64>(reading.value));
            break;
        case kViBoolean:
            reading.status = QUORDmm_GetAttributeViBoolean(vi, "", row.id, &std::get<ViBoolean>(reading.value));
            break;
        case kViString: {
            std::string buffer = std::get<std::string>(preset);
            buffer.resize(static_cast<std::size_t>(std::max(size, 1)) + 1, '\0');
            reading.status = QUORDmm_GetAttributeViString(vi, "", row.id, size, buffer.data());
            reading.value = std::string(buffer.c_str());
            break;
        }
        default:
            ADD_FAILURE() << row.name << " has no accessor of its type";
    }
    return reading;
}

// Reads `row` with the accessor of its type and no variable at all: a null value pointer or, for a text, a null
// buffer of `size` bytes.
inline ViStatus GetAttributeIntoNothing(ViSession vi, const AttributeEntry& row, ViInt32 size = 0) {
    switch (row.type) {
        case kViInt32:
            return QUORDmm_GetAttributeViInt32(vi, "", row.id, nullptr);
        case kViReal64:
            return QUORDmm_GetAttributeViReal64(vi, "", row.id, nullptr);
        case kViBoolean:
            return QUORDmm_GetAttributeViBoolean(vi, "", row.id, nullptr);
        default:
            return QUORDmm_GetAttributeViString(vi, "", row.id, size, nullptr);
    }
}

// Writes `value`, of the row's type, with the accessor of that type.
inline ViStatus SetAttribute(ViSession vi, const AttributeEntry& row, const AttributeValue& value) {
    return std::visit(
        [&](const auto& v) -> ViStatus {
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, ViInt32>) return QUORDmm_SetAttributeViInt32(vi, "", row.id, v);
            if constexpr (std::is_same_v<V, ViReal64>) return QUORDmm_SetAttributeViReal64(vi, "", row.id, v);
            if constexpr (std::is_same_v<V, ViBoolean>) return QUORDmm_SetAttributeViBoolean(vi, "", row.id, v);
            if constexpr (std::is_same_v<V, std::string>)
                return QUORDmm_SetAttributeViString(vi, "", row.id, v.c_str());
        },
        value);
}

struct Accessor {
    const char* name;
    AttributeValueType type;
    bool sets;
    std::function<ViStatus(ViSession vi, ViConstString channel, ViAttr id)> call;
};

inline std::ostream& operator<<(std::ostream& out, const Accessor& accessor) {
    return out << accessor.name;
}

// The twelve, each with a variable or value of its own type.
inline const std::array<Accessor, 12>& Accessors() {
    static const std::array<Accessor, 12> accessors{{
        {"GetAttributeViInt32", kViInt32, false,
         [](ViSession vi, ViConstString channel, ViAttr id) {
             ViInt32 value = 0;
             return QUORDmm_GetAttributeViInt32(vi, channel, id, &value);
         }},
        {"GetAttributeViInt64", kViInt64, false,
         [](ViSession vi, ViConstString channel, ViAttr id) {
             ViInt64 value = 0;
             return QUORDmm_GetAttributeViInt64(vi, channel, id, &value);
         }},
        {"GetAttributeViReal64", kViReal64, false,
         [](ViSession vi, ViConstString channel, ViAttr id) {
             ViReal64 value = 0;
             return QUORDmm_GetAttributeViReal64(vi, channel, id, &value);
         }},
        {"GetAttributeViBoolean", kViBoolean, false,
         [](ViSession vi, ViConstString channel, ViAttr id) {
             ViBoolean value = VI_FALSE;
             return QUORDmm_GetAttributeViBoolean(vi, channel, id, &value);
         }},
        {"GetAttributeViSession", kViSession, false,
         [](ViSession vi, ViConstString channel, ViAttr id) {
             ViSession value = VI_NULL;
             return QUORDmm_GetAttributeViSession(vi, channel, id, &value);
         }},
        {"GetAttributeViString", kViString, false,
         [](ViSession vi, ViConstString channel, ViAttr id) {
             ViChar value[64] = "";
             return QUORDmm_GetAttributeViString(vi, channel, id, sizeof value, value);
         }},
        {"SetAttributeViInt32", kViInt32, true,
         [](ViSession vi, ViConstString channel, ViAttr id) {
             return QUORDmm_SetAttributeViInt32(vi, channel, id, 1);
         }},
        {"SetAttributeViInt64", kViInt64, true,
         [](ViSession vi, ViConstString channel, ViAttr id) {
             return QUORDmm_SetAttributeViInt64(vi, channel, id, 1);
         }},
        {"SetAttributeViReal64", kViReal64, true,
         [](ViSession vi, ViConstString channel, ViAttr id) {
             return QUORDmm_SetAttributeViReal64(vi, channel, id, 1.0);
         }},
        {"SetAttributeViBoolean", kViBoolean, true,
         [](ViSession vi, ViConstString channel, ViAttr id) {
             return QUORDmm_SetAttributeViBoolean(vi, channel, id, VI_TRUE);
         }},
        {"SetAttributeViSession", kViSession, true,
         [](ViSession vi, ViConstString channel, ViAttr id) {
             return QUORDmm_SetAttributeViSession(vi, channel, id, 1);
         }},
        {"SetAttributeViString", kViString, true,
         [](ViSession vi, ViConstString channel, ViAttr id) {
             return QUORDmm_SetAttributeViString(vi, channel, id, "text");
         }},
    }};
    return accessors;
}

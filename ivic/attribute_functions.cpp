// The twelve exported typed attribute accessors. Each finds the attribute's row, refuses an unknown id, a row of
// another type and a direction the row lacks, with the standard text recorded for `Vi` and no COM call, and
// otherwise hands the call to the row's callback, whose status it returns unchanged. They look at nothing else:
// the session, the value pointer and the buffer are the callbacks' business.
#include <variant>

#include "driver/module/exports.h"
#include "ivic/QUORDmm.h"
#include "ivic/attribute_table.h"
#include "ivic/export_boundary.h"

namespace {

// Finds the row of `id` and refuses it for an accessor of `type`; null when refused, with `status` set.
const AttributeEntry* RowFor(ViSession vi, ViAttr id, AttributeValueType type, ViStatus& status) {
    const AttributeEntry* row = CIviCAttributeMap::Find(id);
    if (row == nullptr) {
        status = CIviCAttributeMap::ReportError(vi, IVI_ERROR_INVALID_ATTRIBUTE);
    } else if (row->type != type) {
        status = CIviCAttributeMap::ReportError(vi, IVI_ERROR_TYPES_DO_NOT_MATCH);
        row = nullptr;
    }
    return row;
}

template <AttributeValueType type, class... Value>
ViStatus GetAttributeDispatch(ViSession vi, ViConstString channel, ViAttr id, Value... value) {
    ViStatus status = VI_SUCCESS;
    const AttributeEntry* row = RowFor(vi, id, type, status);
    if (row == nullptr) return status;
    const auto* getter = std::get_if<type>(&row->getter);
    if (getter == nullptr) return CIviCAttributeMap::ReportError(vi, IVI_ERROR_IVI_ATTR_NOT_READABLE);
    return (*getter)(vi, channel, value...);
}

template <AttributeValueType type, class Value>
ViStatus SetAttributeDispatch(ViSession vi, ViConstString channel, ViAttr id, Value value) {
    ViStatus status = VI_SUCCESS;
    const AttributeEntry* row = RowFor(vi, id, type, status);
    if (row == nullptr) return status;
    const auto* setter = std::get_if<type>(&row->setter);
    if (setter == nullptr) return CIviCAttributeMap::ReportError(vi, IVI_ERROR_IVI_ATTR_NOT_WRITABLE);
    return (*setter)(vi, channel, value);
}

}  // namespace

extern "C" {

// The Get and Set accessors of a type whose value is passed by pointer and by value.
#define QUOR_VALUE_ACCESSORS(type)                                                                                    \
    QUOR_EXPORT ViStatus QUORDmm_GetAttribute##type(ViSession Vi, ViConstString RepCapIdentifier, ViAttr AttributeID, \
                                                    type* AttributeValue) {                                           \
        return CallOnSession(                                                                                         \
            Vi, [&] { return GetAttributeDispatch<k##type>(Vi, RepCapIdentifier, AttributeID, AttributeValue); });    \
    }                                                                                                                 \
    QUOR_EXPORT ViStatus QUORDmm_SetAttribute##type(ViSession Vi, ViConstString RepCapIdentifier, ViAttr AttributeID, \
                                                    type AttributeValue) {                                            \
        return CallOnSession(                                                                                         \
            Vi, [&] { return SetAttributeDispatch<k##type>(Vi, RepCapIdentifier, AttributeID, AttributeValue); });    \
    }

QUOR_VALUE_ACCESSORS(ViInt32)
QUOR_VALUE_ACCESSORS(ViInt64)
QUOR_VALUE_ACCESSORS(ViReal64)
QUOR_VALUE_ACCESSORS(ViBoolean)
QUOR_VALUE_ACCESSORS(ViSession)
#undef QUOR_VALUE_ACCESSORS

// A text is read into a buffer of a given size and written from a constant string.
QUOR_EXPORT ViStatus QUORDmm_GetAttributeViString(ViSession Vi, ViConstString RepCapIdentifier, ViAttr AttributeID,
                                                  ViInt32 AttributeValueBufferSize, ViChar AttributeValue[]) {
    return CallOnSession(Vi, [&] {
        return GetAttributeDispatch<kViString>(Vi, RepCapIdentifier, AttributeID, AttributeValueBufferSize,
                                               AttributeValue);
    });
}

QUOR_EXPORT ViStatus QUORDmm_SetAttributeViString(ViSession Vi, ViConstString RepCapIdentifier, ViAttr AttributeID,
                                                  ViConstString AttributeValue) {
    return CallOnSession(
        Vi, [&] { return SetAttributeDispatch<kViString>(Vi, RepCapIdentifier, AttributeID, AttributeValue); });
}

}  // extern "C"

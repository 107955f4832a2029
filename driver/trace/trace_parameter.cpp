/*
 * Turns one COM argument into the attributes and child elements of an already open trace element.
 * The static factories fill either a VARIANT or a pair of array pointers. WriteParameter later
 * picks the source, following references at that moment, so the same record can show different
 * contents before and after the call. Text and type names come from the trace value helpers, and
 * the output goes through CTraceFile, which drops attributes once a start tag has ended;
 * attributes are therefore written before child elements.
 */
#include "driver/trace/trace_parameter.h"

#include "driver/trace/trace_file.h"
#include "driver/trace/trace_value.h"
#include "platform/com/hresult_error.h"

namespace {

// Indexed by Direction, so the order must match the enumeration values 0, 1 and 2.
constexpr std::string_view kDirectionNames[] = {"In", "Out", "InOut"};

// One element of a one-dimensional array read into a VARIANT of the element type; false when it cannot be.
bool FetchElement(SAFEARRAY* array, VARTYPE vt, LONG index, VARIANT& element) {
    // The caller's VARIANT is uninitialized. The type is set only after a successful fetch, so a
    // failure leaves nothing to clear.
    element.vt = VT_EMPTY;
    if (FAILED(SafeArrayGetElement(array, &index, &element.llVal))) return false;
    element.vt = vt;
    return true;
}

void WriteValue(CTraceFile& file, const VARIANT& value) {
    file.WriteAttribute("Value", TraceValueText(value));
    file.WriteAttribute("DataType", TraceTypeName(value.vt));
}

// A null array gets NumDims 0 and no other array attribute. Elements are written only for
// one-dimensional arrays, and only with TraceArray on.
void WriteArray(CTraceFile& file, SAFEARRAY* array) {
    if (array == nullptr) {
        file.WriteAttribute("NumDims", "0");
        return;
    }
    const UINT dimensions = SafeArrayGetDim(array);
    file.WriteAttribute("NumDims", std::to_string(dimensions));
    // The descriptor keeps its bounds last dimension first.
    std::string sizes;
    // Dimension numbers start at 1, so the unsigned counter ends the loop at 0 without wrapping.
    // An array of 2 by 3, leftmost dimension first, gives "3,2".
    for (UINT dimension = dimensions; dimension >= 1; --dimension) {
        LONG lower = 0;
        // With these starting bounds the size is -1 - 0 + 1 = 0 if the calls below leave them
        // unset.
        LONG upper = -1;
        SafeArrayGetLBound(array, dimension, &lower);
        SafeArrayGetUBound(array, dimension, &upper);
        if (!sizes.empty()) sizes += ",";
        sizes += std::to_string(static_cast<int32_t>(upper - lower + 1));
    }
    file.WriteAttribute("DimSizes", sizes);

    VARTYPE vt = VT_EMPTY;
    if (FAILED(SafeArrayGetVartype(array, &vt))) return;
    file.WriteAttribute("DataType", TraceArrayTypeName(vt));
    if (dimensions != 1 || !file.GetSettings().TraceArray) return;

    LONG lower = 0;
    LONG upper = -1;
    SafeArrayGetLBound(array, 1, &lower);
    SafeArrayGetUBound(array, 1, &upper);
    // Widened first, because bounds 0 and 2147483647 give 2147483648, which a LONG cannot hold.
    // With 25 elements and a limit of 10, indices 0 to 9 are written while DimSizes still says 25.
    const int64_t count = int64_t{upper} - lower + 1;
    // Indices count from 0, whatever the lower bound.
    for (LONG index = 0; index < count && index < file.GetSettings().TraceArraySizeMax; ++index) {
        VARIANT element;
        // Leaves before the Element start tag is written, so no element stays open.
        if (!FetchElement(array, vt, index, element)) break;
        file.WriteStartElement("Element", true);
        WriteValue(file, element);
        file.WriteEndElement(true);
        // SafeArrayGetElement hands out a copy of a string or an added interface reference, which
        // is released here.
        VariantClear(&element);
    }
}

}  // namespace

CTraceParameter::CTraceParameter(std::string name, Direction direction)
    : name_(std::move(name)), direction_(direction) {
    VariantInit(&value_);
}

CTraceParameter::~CTraceParameter() {
    // Frees the BSTR copied by InBstr. By-reference values and arrays still belong to the caller
    // and are left alone.
    VariantClear(&value_);
}

// Once the type is set, the record owns what the value points to; if the allocation throws,
// ownership stays with the caller.
template <VARTYPE Vt, auto Member, typename T>
CTraceParameter* CTraceParameter::ByValue(std::string name, T value) {
    auto* parameter = new CTraceParameter(std::move(name), kIn);
    parameter->value_.*Member = value;
    parameter->value_.vt = Vt;
    return parameter;
}

template <VARTYPE Vt, auto Member, typename T>
CTraceParameter* CTraceParameter::ByReference(std::string name, Direction direction, T* value) {
    auto* parameter = new CTraceParameter(std::move(name), direction);
    parameter->value_.*Member = value;
    // VT_BYREF keeps VariantClear from freeing the caller's data. The variable must outlive the
    // record.
    parameter->value_.vt = Vt | VT_BYREF;
    return parameter;
}

// Leaves value_ empty and takes no ownership of the array.
CTraceParameter* CTraceParameter::Array(std::string name, Direction direction, SAFEARRAY** value, SAFEARRAY* current) {
    auto* parameter = new CTraceParameter(std::move(name), direction);
    parameter->array_ = current;
    parameter->arrayReference_ = value;
    return parameter;
}

CTraceParameter* CTraceParameter::InBstr(std::string name, BSTR value) {
    BSTR copy = nullptr;
    if (value != nullptr) {
        // Copying by stored length keeps embedded null characters.
        copy = SysAllocStringLen(value, SysStringLen(value));
        if (copy == nullptr) throw HResultError(E_OUTOFMEMORY);
    }
    try {
        return ByValue<VT_BSTR, &VARIANT::bstrVal>(std::move(name), copy);
    } catch (...) {
        // Reached only before a record has taken over the copy, so it is freed exactly once.
        SysFreeString(copy);
        throw;
    }
}

CTraceParameter* CTraceParameter::OutBstr(std::string name, BSTR* value, BSTR) {
    return ByReference<VT_BSTR, &VARIANT::pbstrVal>(std::move(name), kOut, value);
}
CTraceParameter* CTraceParameter::InDouble(std::string name, double value) {
    return ByValue<VT_R8, &VARIANT::dblVal>(std::move(name), value);
}
CTraceParameter* CTraceParameter::OutDouble(std::string name, double* value, double) {
    return ByReference<VT_R8, &VARIANT::pdblVal>(std::move(name), kOut, value);
}
CTraceParameter* CTraceParameter::InOutDouble(std::string name, double* value, double) {
    return ByReference<VT_R8, &VARIANT::pdblVal>(std::move(name), kInOut, value);
}
CTraceParameter* CTraceParameter::InLong(std::string name, LONG value) {
    return ByValue<VT_I4, &VARIANT::lVal>(std::move(name), value);
}
CTraceParameter* CTraceParameter::OutLong(std::string name, LONG* value, LONG) {
    return ByReference<VT_I4, &VARIANT::plVal>(std::move(name), kOut, value);
}
CTraceParameter* CTraceParameter::InOutLong(std::string name, LONG* value, LONG) {
    return ByReference<VT_I4, &VARIANT::plVal>(std::move(name), kInOut, value);
}
CTraceParameter* CTraceParameter::InBool(std::string name, VARIANT_BOOL value) {
    return ByValue<VT_BOOL, &VARIANT::boolVal>(std::move(name), value);
}
CTraceParameter* CTraceParameter::OutBool(std::string name, VARIANT_BOOL* value, VARIANT_BOOL) {
    return ByReference<VT_BOOL, &VARIANT::pboolVal>(std::move(name), kOut, value);
}
CTraceParameter* CTraceParameter::OutUnknown(std::string name, IUnknown** value, IUnknown*) {
    return ByReference<VT_UNKNOWN, &VARIANT::ppunkVal>(std::move(name), kOut, value);
}
CTraceParameter* CTraceParameter::InOutSafeArray(std::string name, SAFEARRAY** value, SAFEARRAY* current) {
    return Array(std::move(name), kInOut, value, current);
}
CTraceParameter* CTraceParameter::OutSafeArray(std::string name, SAFEARRAY** value, SAFEARRAY* current) {
    return Array(std::move(name), kOut, value, current);
}

void CTraceParameter::WriteParameter(CTraceFile& file) const {
    file.WriteAttribute("Name", name_);
    file.WriteAttribute("Direction", kDirectionNames[direction_]);
    // The reference wins over the stored pointer, so an array that the implementation replaced is
    // the one written. With both pointers null, the VARIANT is written instead.
    if (arrayReference_ != nullptr) {
        WriteArray(file, *arrayReference_);
    } else if (array_ != nullptr) {
        WriteArray(file, array_);
    } else {
        WriteValue(file, value_);
    }
}

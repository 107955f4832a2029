#include "driver/trace/trace_value.h"

#include <cstdio>

#include "platform/com/text_conversion.h"

namespace {

constexpr std::string_view kUnknown = "(unknown)";
constexpr std::string_view kArraySuffix = "[]";
constexpr const char* kRealFormat = "%.15g";
constexpr std::size_t kRealTextSize = 32;

// Reads the value at `data` (a VARIANT's value, or what its reference points to) as T and writes it as a
// signed decimal number of the width that T widens to.
template <typename T>
std::string Decimal(const void* data) {
    return std::to_string(*static_cast<const T*>(data));
}

template <typename T>
std::string Real(const void* data) {
    char text[kRealTextSize];
    std::snprintf(text, sizeof text, kRealFormat, static_cast<double>(*static_cast<const T*>(data)));
    return text;
}

std::string Text(const void* data) {
    return Utf8FromUtf16(BstrView(*static_cast<const BSTR*>(data)));
}

std::string Boolean(const void* data) {
    return *static_cast<const VARIANT_BOOL*>(data) != 0 ? "true" : "false";
}

struct TraceType {
    VARTYPE vt;
    std::string_view name;
    std::string (*text)(const void* data);
};

// Types without a text of their own give a fixed one, without reading the value.
constexpr TraceType kTraceTypes[] = {
    {VT_EMPTY, kUnknown, [](const void*) -> std::string { return "(empty)"; }},
    {VT_NULL, kUnknown, [](const void*) -> std::string { return "(null)"; }},
    {VT_I2, "Int16", Decimal<int16_t>},
    {VT_I4, "Int32", Decimal<int32_t>},
    {VT_INT, "Int32", Decimal<int32_t>},
    {VT_UI4, "UInt32", Decimal<int32_t>},  // read as signed
    {VT_R4, "Single", Real<float>},
    {VT_R8, "Double", Real<double>},
    {VT_BSTR, "String", Text},
    {VT_DISPATCH, "IDispatch", [](const void*) -> std::string { return "(interface)"; }},
    {VT_UNKNOWN, "IUnknown", [](const void*) -> std::string { return "(interface)"; }},
    {VT_VARIANT, "VARIANT", [](const void*) -> std::string { return "(variant)"; }},
    {VT_BOOL, "Boolean", Boolean},
    {VT_I1, "Char", Decimal<uint8_t>},  // the byte read as unsigned
    {VT_UI1, "Byte", Decimal<uint8_t>},
    {VT_UI2, "UInt16", Decimal<uint16_t>},
    {VT_I8, "Int64", Decimal<int64_t>},
    {VT_UI8, "UInt64", Decimal<int64_t>},  // read as signed
};

const TraceType* Find(VARTYPE vt) {
    for (const TraceType& type : kTraceTypes) {
        if (type.vt == vt) return &type;
    }
    return nullptr;
}

}  // namespace

std::string_view TraceTypeName(VARTYPE vt) {
    const TraceType* type = Find(static_cast<VARTYPE>(vt & ~VT_BYREF));
    return type != nullptr ? type->name : kUnknown;
}

std::string TraceArrayTypeName(VARTYPE elementType) {
    const std::string_view name = TraceTypeName(elementType);
    return name == kUnknown ? std::string(name) : std::string(name) + std::string(kArraySuffix);
}

std::string TraceValueText(const VARIANT& value) {
    const bool byReference = (value.vt & VT_BYREF) != 0;
    const TraceType* type = Find(static_cast<VARTYPE>(value.vt & ~VT_BYREF));
    if (type == nullptr) return std::string(kUnknown);
    return type->text(byReference ? value.byref : static_cast<const void*>(&value.llVal));
}

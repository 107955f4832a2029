// The getters and setters behind the attribute table: each turns one attribute access into one call of one COM
// property of the driver object, so that the object face locks, checks, traces and reports it as it does a
// COM client's call. They are templates over the property's get or put; a row picks its getter by how it is
// read (the `read` column of attribute_rows.h) and the type of its property. None keeps anything between calls:
// every interface pointer and text is obtained anew and released on every way out. The channel name plays no
// part.
#pragma once

#include <type_traits>

#include "driver/interfaces/interfaces.h"
#include "ivic/QUORDmm.h"
#include "ivic/argument_conversions.h"
#include "ivic/com_bstr.h"
#include "ivic/member_traits.h"
#include "ivic/session_bridge.h"
#include "ivic/status_mapping.h"
#include "platform/com/com_ref.h"

namespace attribute_callbacks {

inline constexpr const char* kNullValueText = "Parameter AttributeValue is VI_NULL.";

inline bool IsError(ViStatus status) {
    return status < VI_SUCCESS;
}

// How a getter reaches the interface it calls.
struct BySession {
    template <class Interface>
    using Face = Interface;
    // The interface of the session's driver object: the session's own failure, or the mapped failure of a
    // driver object that does not offer the interface.
    template <class Interface>
    [[nodiscard]] static ViStatus Open(ViSession vi, ComRef<Interface>& face) noexcept {
        return QueryDriverInterface(vi, face);
    }
};
struct ByIdentity {
    // Through IIviDriverIdentity, which carries IIviComponentIdentity's members too.
    template <class Interface>
    using Face = IIviDriverIdentity;
    [[nodiscard]] static ViStatus Open(ViSession vi, ComRef<IIviDriverIdentity>& face) noexcept {
        return GetIdentityInterface(vi, face);
    }
};

// When a number or Boolean read reaches the caller.
enum class StoreWhen {
    kStatusNotError,    // the mapped status is not negative
    kHResultSucceeded,  // the COM result is not a failure (an unmapped positive one included)
};
// When the value pointer is tested.
enum class PointerTest {
    kFirst,      // before anything else: IVI_ERROR_NULL_POINTER, recorded
    kAfterCall,  // once the COM call succeeded: a null pointer turns a success into kUnmappedStatus, unrecorded
};
// How a text read reaches the caller's buffer.
enum class TextCopy {
    kUnlessWarned,  // CopyBstrToBuffer when the COM result is not a failure; a warning wins over the copy's result
    kOnStatus,      // CopyComBstrToBuffer when the status is not an error; the copy's result replaces the status
};

template <class Reach, StoreWhen store, PointerTest test, auto Get>
ViStatus GetValue(ViSession vi, ViConstString /*channel*/, CValue<c_call::GotValue<Get>>* value) {
    if (test == PointerTest::kFirst && value == nullptr) {
        return SetSessionError(vi, IVI_ERROR_NULL_POINTER, kNullValueText);
    }
    ComRef<typename Reach::template Face<c_call::InterfaceOf<Get>>> face;
    if (const ViStatus status = Reach::Open(vi, face); status != VI_SUCCESS) return status;
    c_call::GotValue<Get> read{};
    const HRESULT hr = (face.get()->*Get)(&read);
    const ViStatus status = MapHResultToStatus(vi, hr);
    if (store == StoreWhen::kStatusNotError ? IsError(status) : FAILED(hr)) return status;
    if (value == nullptr) return status == VI_SUCCESS ? kUnmappedStatus : status;
    *value = ToC(read);
    return status;
}

template <class Reach, TextCopy copy, auto Get>
ViStatus GetText(ViSession vi, ViConstString /*channel*/, ViInt32 size, ViChar buffer[]) {
    // No test of the buffer: a null one asks for the size the text needs.
    ComRef<typename Reach::template Face<c_call::InterfaceOf<Get>>> face;
    if (const ViStatus status = Reach::Open(vi, face); status != VI_SUCCESS) return status;
    ComBstr text;
    const HRESULT hr = (face.get()->*Get)(text.put());
    const ViStatus status = MapHResultToStatus(vi, hr);
    if (copy == TextCopy::kUnlessWarned) {
        return FAILED(hr) ? status : AfterCopy(status, CopyBstrToBuffer(text.get(), buffer, size));
    }
    return IsError(status) ? status : CopyComBstrToBuffer(text, buffer, size);
}

// "QUORDmm" by the buffer rule, whatever `vi` is; nothing recorded.
ViStatus GetPrefix(ViSession vi, ViConstString channel, ViInt32 size, ViChar buffer[]);

template <auto Put>
ViStatus SetValue(ViSession vi, ViConstString /*channel*/, CValue<c_call::PutValue<Put>> value) {
    ComRef<c_call::InterfaceOf<Put>> face;
    if (const ViStatus status = BySession::Open(vi, face); status != VI_SUCCESS) return status;
    return MapHResultToStatus(vi, (face.get()->*Put)(ToCom(value)));
}

// The getters of the `read` column. Session and Identity follow the property's type: numbers are stored when
// the status is not an error, Booleans and the identity's numbers when the COM result is not a failure, texts
// copied unless the COM call failed.
template <auto Get>
constexpr auto SessionGetter() {
    using Value = c_call::GotValue<Get>;
    if constexpr (std::is_same_v<Value, BSTR>) {
        return &GetText<BySession, TextCopy::kUnlessWarned, Get>;
    } else if constexpr (std::is_same_v<Value, VARIANT_BOOL>) {
        return &GetValue<BySession, StoreWhen::kHResultSucceeded, PointerTest::kFirst, Get>;
    } else {
        return &GetValue<BySession, StoreWhen::kStatusNotError, PointerTest::kFirst, Get>;
    }
}
template <auto Get>
constexpr auto IdentityGetter() {
    if constexpr (std::is_same_v<c_call::GotValue<Get>, BSTR>) {
        return &GetText<ByIdentity, TextCopy::kUnlessWarned, Get>;
    } else {
        return &GetValue<ByIdentity, StoreWhen::kHResultSucceeded, PointerTest::kFirst, Get>;
    }
}
template <auto Get>
constexpr auto StoreOnStatusGetter() {
    return &GetValue<BySession, StoreWhen::kStatusNotError, PointerTest::kFirst, Get>;
}
template <auto Get>
constexpr auto CopyOnStatusGetter() {
    return &GetText<BySession, TextCopy::kOnStatus, Get>;
}
template <auto Get>
constexpr auto LatePointerTestGetter() {
    return &GetValue<BySession, StoreWhen::kHResultSucceeded, PointerTest::kAfterCall, Get>;
}

}  // namespace attribute_callbacks

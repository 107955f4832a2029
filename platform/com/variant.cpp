/*
 * Manages what a VARIANT owns, with `vt` alone deciding which union member is live and what must
 * be freed. Copying first acquires content of its own for the new value, then empties the target
 * through VariantClear, and stores last. Scalars and by-reference values own nothing, so for them
 * only the type is checked.
 */
#include "platform/com/variant.h"

#include "platform/com/dispatch.h"
#include "platform/com/hresult.h"
#include "platform/com/unknown.h"

namespace {

bool IsScalar(VARTYPE vt) {
    switch (vt) {
        case VT_EMPTY:
        case VT_NULL:
        case VT_I1:
        case VT_UI1:
        case VT_I2:
        case VT_UI2:
        case VT_I4:
        case VT_UI4:
        case VT_INT:
        case VT_I8:
        case VT_UI8:
        case VT_R4:
        case VT_R8:
        case VT_BOOL:
            return true;
        default:
            return false;
    }
}

// By reference any type this system knows is fine: the reference owns nothing.
bool IsKnownReference(VARTYPE vt) {
    // VT_BYREF | VT_BSTR (0x4008) has base 8 and passes; a plain VT_VARIANT fails for want of the
    // flag.
    const auto base = static_cast<VARTYPE>(vt & ~VT_BYREF);
    return (vt & VT_BYREF) != 0 && (IsScalar(base) || base == VT_BSTR || base == VT_UNKNOWN || base == VT_DISPATCH ||
                                    base == VT_VARIANT || base == (VT_ARRAY | VT_R8));
}

}  // namespace

void VariantInit(VARIANT* value) {
    if (value != nullptr) value->vt = VT_EMPTY;
}

HRESULT VariantClear(VARIANT* value) {
    if (value == nullptr) return E_INVALIDARG;
    switch (value->vt) {
        case VT_BSTR:
            SysFreeString(value->bstrVal);
            break;
        case VT_UNKNOWN:
            if (value->punkVal != nullptr) value->punkVal->Release();
            break;
        case VT_DISPATCH:
            if (value->pdispVal != nullptr) value->pdispVal->Release();
            break;
        case VT_ARRAY | VT_R8: {
            const HRESULT hr = SafeArrayDestroy(value->parray);
            if (FAILED(hr)) return hr;
            break;
        }
        default:
            if (!IsScalar(value->vt) && !IsKnownReference(value->vt)) return DISP_E_BADVARTYPE;
    }
    // Only the type is reset: the stale pointer stays in the union, but a second clear sees
    // VT_EMPTY and frees nothing.
    value->vt = VT_EMPTY;
    return S_OK;
}

HRESULT VariantCopy(VARIANT* target, const VARIANT* source) {
    if (target == nullptr || source == nullptr) return E_INVALIDARG;
    if (target == source) return S_OK;
    // For an owning type this bitwise copy shares the source's pointer until its case below
    // duplicates it or adds a reference, so the early returns must not clear it.
    VARIANT copy = *source;
    switch (source->vt) {
        case VT_BSTR:
            if (source->bstrVal != nullptr) {
                const std::u16string_view text = BstrView(source->bstrVal);
                copy.bstrVal = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
                if (copy.bstrVal == nullptr) return E_OUTOFMEMORY;
            }
            break;
        case VT_UNKNOWN:
            if (copy.punkVal != nullptr) copy.punkVal->AddRef();
            break;
        case VT_DISPATCH:
            if (copy.pdispVal != nullptr) copy.pdispVal->AddRef();
            break;
        case VT_ARRAY | VT_R8:
            if (source->parray != nullptr) {
                const HRESULT hr = SafeArrayCopy(source->parray, &copy.parray);
                if (FAILED(hr)) return hr;
            }
            break;
        default:
            if (!IsScalar(source->vt) && !IsKnownReference(source->vt)) return DISP_E_BADVARTYPE;
    }
    // The new content is acquired before the old is released: if both values hold the same object,
    // its count cannot reach zero in between.
    const HRESULT hr = VariantClear(target);
    if (FAILED(hr)) {
        // Gives back what was just acquired, as the target could not be emptied to take it.
        VariantClear(&copy);
        return hr;
    }
    *target = copy;
    return S_OK;
}

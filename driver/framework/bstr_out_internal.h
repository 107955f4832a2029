// Handing texts out as BSTRs from the driver object's members.
#pragma once

#include <string>

#include "platform/com/bstr.h"
#include "platform/com/hresult_error.h"
#include "platform/com/text_conversion.h"

namespace detail {

// A new BSTR of the text in `*val`; memory exhaustion is raised as E_OUTOFMEMORY with `*val` null.
inline HRESULT StoreText(BSTR* val, const std::string& text) {
    *val = nullptr;
    const std::u16string wide = Utf16FromUtf8(text);
    BSTR copy = SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
    if (copy == nullptr) throw HResultError(E_OUTOFMEMORY);
    *val = copy;
    return S_OK;
}

}  // namespace detail

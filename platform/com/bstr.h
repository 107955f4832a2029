// BSTR: UTF-16 text preceded by its 32-bit length in bytes and followed by a zero. A null BSTR is distinct
// from an empty one, but every reader takes null as the empty text.
#pragma once

#include <string_view>

#include "platform/com/types.h"

using BSTR = OLECHAR*;
using LPOLESTR = OLECHAR*;
using LPCOLESTR = const OLECHAR*;

// Null text gives a null BSTR; null on allocation failure too.
BSTR SysAllocString(const OLECHAR* text);
// `length` characters of `text`, or zeros when `text` is null; null on allocation failure.
BSTR SysAllocStringLen(const OLECHAR* text, UINT length);
void SysFreeString(BSTR text);
// Characters, not bytes; 0 for null.
UINT SysStringLen(BSTR text);

// The whole text of a BSTR, embedded zeros included; empty for null.
inline std::u16string_view BstrView(BSTR text) {
    return {text ? text : u"", SysStringLen(text)};
}

// IDispatch, as far as late-bound calls by name use it: look the member up, then invoke it.
#pragma once

#include "platform/com/unknown.h"
#include "platform/com/variant.h"

using DISPID = LONG;
using LCID = DWORD;

inline constexpr WORD DISPATCH_METHOD = 1;
inline constexpr LCID LOCALE_USER_DEFAULT = 0x0400;

inline constexpr IID IID_IDispatch = MakeGuid("00020400-0000-0000-C000-000000000046");

// Positional arguments are stored last to first.
struct DISPPARAMS {
    VARIANT* rgvarg;
    DISPID* rgdispidNamedArgs;
    UINT cArgs;
    UINT cNamedArgs;
};

// Exception details of a failed call; this system never asks for them.
struct EXCEPINFO;

struct IDispatch : IUnknown {
    static constexpr const IID& kIid = IID_IDispatch;

    // `iid` is reserved (IID_NULL).
    virtual HRESULT GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID locale, DISPID* ids) = 0;
    virtual HRESULT Invoke(DISPID id, REFIID iid, LCID locale, WORD flags, DISPPARAMS* arguments, VARIANT* result,
                           EXCEPINFO* exception, UINT* argumentError) = 0;

protected:
    ~IDispatch() = default;
};

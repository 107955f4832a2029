// IProvideClassInfo and IProvideClassInfo2: an object's description of its own class.
#pragma once

#include "platform/com/unknown.h"

// A class's type information, declared with the type libraries (platform/com/typelib.h).
struct ITypeInfo;

inline constexpr IID IID_IProvideClassInfo = MakeGuid("B196B283-BAB4-101A-B69C-00AA00341D07");
inline constexpr IID IID_IProvideClassInfo2 = MakeGuid("A6BC3AC0-DBAA-11CE-9DE3-00AA004BB851");

// The kind of GUID that IProvideClassInfo2::GetGUID is asked for.
inline constexpr DWORD GUIDKIND_DEFAULT_SOURCE_DISP_IID = 1;

struct IProvideClassInfo : IUnknown {
    static constexpr const IID& kIid = IID_IProvideClassInfo;

    virtual HRESULT GetClassInfo(ITypeInfo** typeInfo) = 0;

protected:
    ~IProvideClassInfo() = default;
};

struct IProvideClassInfo2 : IProvideClassInfo {
    static constexpr const IID& kIid = IID_IProvideClassInfo2;

    virtual HRESULT GetGUID(DWORD kind, GUID* guid) = 0;

protected:
    ~IProvideClassInfo2() = default;
};

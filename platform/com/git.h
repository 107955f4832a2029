// The Global Interface Table: keeps interface pointers under cookies so that any thread can fetch them.
// Cookies are never reused within a process.
#pragma once

#include "platform/com/unknown.h"

inline constexpr CLSID CLSID_StdGlobalInterfaceTable = MakeGuid("00000323-0000-0000-C000-000000000046");
inline constexpr IID IID_IGlobalInterfaceTable = MakeGuid("00000146-0000-0000-C000-000000000046");

struct IGlobalInterfaceTable : IUnknown {
    static constexpr const IID& kIid = IID_IGlobalInterfaceTable;

    // Keeps a reference to `unknown`'s `iid` interface until the cookie is revoked.
    virtual HRESULT RegisterInterfaceInGlobal(IUnknown* unknown, REFIID iid, DWORD* cookie) = 0;
    // E_INVALIDARG for a cookie that is not in the table. Waits for nothing: the table's reference is given back here,
    // or, when other threads are fetching the cookie at that moment, by the last of those fetches as it ends.
    virtual HRESULT RevokeInterfaceFromGlobal(DWORD cookie) = 0;
    // A new reference to the registered object's `iid` interface: the kept pointer itself, not queried again, when
    // `iid` is the interface it was registered under or one an earlier fetch of the cookie asked the object for (the
    // table keeps such answers, with a reference each, until the cookie is revoked), else the object's answer to
    // QueryInterface, asked of the kept pointer, which the fetch holds the table's reference to meanwhile. Safe
    // against a revocation of the cookie on another thread.
    virtual HRESULT GetInterfaceFromGlobal(DWORD cookie, REFIID iid, void** object) = 0;

protected:
    ~IGlobalInterfaceTable() = default;
};

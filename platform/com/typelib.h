// Type libraries: the description of a module's classes that registration records and IProvideClassInfo hands
// out. A module's library is compiled into it (its TYPELIB resource) and made known to the process when the
// module loads; LoadRegTypeLib answers only a library that is also registered. Registration writes
// TypeLib\{LIBID}\<major>.<minor> (default value: the library's name) with the subkeys 0\win64 (default: the
// module path) and HELPDIR (default: the help folder, empty for none).
#pragma once

#include <cstdint>
#include <span>

#include "platform/com/bstr.h"
#include "platform/com/unknown.h"

using LCID = DWORD;
using MEMBERID = LONG;

enum SYSKIND : int32_t { SYS_WIN16 = 0, SYS_WIN32 = 1, SYS_MAC = 2, SYS_WIN64 = 3 };
enum TYPEKIND : int32_t {
    TKIND_ENUM = 0,
    TKIND_RECORD = 1,
    TKIND_MODULE = 2,
    TKIND_INTERFACE = 3,
    TKIND_DISPATCH = 4,
    TKIND_COCLASS = 5,
    TKIND_ALIAS = 6,
    TKIND_UNION = 7,
};

inline constexpr MEMBERID MEMBERID_NIL = -1;

inline constexpr HRESULT TYPE_E_ELEMENTNOTFOUND = detail::Hr(0x8002802B);
inline constexpr HRESULT TYPE_E_REGISTRYACCESS = detail::Hr(0x8002801C);
inline constexpr HRESULT TYPE_E_LIBNOTREGISTERED = detail::Hr(0x8002801D);
inline constexpr HRESULT TYPE_E_CANTLOADLIBRARY = detail::Hr(0x80029C4A);

struct TLIBATTR {
    GUID guid;
    LCID lcid;
    SYSKIND syskind;
    uint16_t wMajorVerNum;
    uint16_t wMinorVerNum;
    uint16_t wLibFlags;
};

struct TYPEATTR {
    GUID guid;
    LCID lcid;
    TYPEKIND typekind;
};

inline constexpr IID IID_ITypeInfo = MakeGuid("00020401-0000-0000-C000-000000000046");
inline constexpr IID IID_ITypeLib = MakeGuid("00020402-0000-0000-C000-000000000046");

// One type of a library; of a coclass this system knows its GUID and kind.
struct ITypeInfo : IUnknown {
    static constexpr const IID& kIid = IID_ITypeInfo;

    // The attributes are the caller's until ReleaseTypeAttr.
    virtual HRESULT GetTypeAttr(TYPEATTR** attributes) = 0;
    virtual void ReleaseTypeAttr(TYPEATTR* attributes) = 0;

protected:
    ~ITypeInfo() = default;
};

struct ITypeLib : IUnknown {
    static constexpr const IID& kIid = IID_ITypeLib;

    virtual HRESULT GetLibAttr(TLIBATTR** attributes) = 0;
    virtual void ReleaseTLibAttr(TLIBATTR* attributes) = 0;
    // Of the library itself (MEMBERID_NIL) only; every output may be null. TYPE_E_ELEMENTNOTFOUND otherwise.
    virtual HRESULT GetDocumentation(MEMBERID index, BSTR* name, BSTR* docString, DWORD* helpContext,
                                     BSTR* helpFile) = 0;
    // TYPE_E_ELEMENTNOTFOUND for a GUID that is not one of its types.
    virtual HRESULT GetTypeInfoOfGuid(REFGUID guid, ITypeInfo** typeInfo) = 0;

protected:
    ~ITypeLib() = default;
};

struct TypeLibraryCoclass {
    CLSID clsid;
    const char* name;
};

// What a module compiles in as its type library; kept in static storage for the life of the process.
struct TypeLibraryDescription {
    GUID libid;
    const char* name;
    uint16_t majorVersion;
    uint16_t minorVersion;
    LCID lcid;
    const char* helpString;
    const char* helpFile;
    DWORD helpContext;
    std::span<const TypeLibraryCoclass> coclasses;
};

// A new library object over `description` (one reference, the caller's).
HRESULT CreateTypeLib(const TypeLibraryDescription& description, ITypeLib** library);

// Makes a loaded module's library known to the process; E_INVALIDARG when its LIBID is already known.
HRESULT CoRegisterTypeLibrary(const TypeLibraryDescription& description);
HRESULT CoRevokeTypeLibrary(REFGUID libid);

// Machine-wide (HKEY_CLASSES_ROOT) or for the current user (HKEY_CURRENT_USER\Software\Classes).
// TYPE_E_REGISTRYACCESS when the registry refuses.
HRESULT RegisterTypeLib(ITypeLib* library, const OLECHAR* fullPath, const OLECHAR* helpDir);
HRESULT RegisterTypeLibForUser(ITypeLib* library, const OLECHAR* fullPath, const OLECHAR* helpDir);
// Removes the version's key, and the library's key when no other version remains. A library that is not
// registered is no failure.
HRESULT UnRegisterTypeLib(REFGUID libid, uint16_t major, uint16_t minor, LCID lcid, SYSKIND syskind);
HRESULT UnRegisterTypeLibForUser(REFGUID libid, uint16_t major, uint16_t minor, LCID lcid, SYSKIND syskind);

// The known library of that LIBID when that version is registered (per user or machine-wide):
// TYPE_E_LIBNOTREGISTERED when it is not, TYPE_E_CANTLOADLIBRARY when no loaded module has it.
HRESULT LoadRegTypeLib(REFGUID libid, uint16_t major, uint16_t minor, LCID lcid, ITypeLib** library);

// Type libraries: the description of a module's enumerations, interfaces and classes that registration records,
// IProvideClassInfo hands out and tools read through ITypeLib and ITypeInfo. A module's library is compiled into
// it (its TYPELIB resource) and made known to the process when the module loads; LoadRegTypeLib answers only a
// library that is also registered. Registration writes TypeLib\{LIBID}\<major>.<minor> (default value: the
// library's name) with the subkeys 0\win64 (default: the module path) and HELPDIR (default: the help folder,
// empty for none).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <variant>

#include "platform/com/bstr.h"
#include "platform/com/unknown.h"
#include "platform/com/variant.h"

using LCID = DWORD;
using MEMBERID = LONG;
using SCODE = LONG;
using INT = int32_t;
using SHORT = int16_t;
using USHORT = uint16_t;
using ULONG_PTR = uintptr_t;
// A type that a type description refers to (a base or implemented interface, a parameter's enumeration or
// interface); GetRefTypeInfo of the type information that handed it out turns it into that type's information.
using HREFTYPE = DWORD;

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
enum FUNCKIND : int32_t {
    FUNC_VIRTUAL = 0,
    FUNC_PUREVIRTUAL = 1,
    FUNC_NONVIRTUAL = 2,
    FUNC_STATIC = 3,
    FUNC_DISPATCH = 4,
};
enum INVOKEKIND : int32_t {
    INVOKE_FUNC = 1,
    INVOKE_PROPERTYGET = 2,
    INVOKE_PROPERTYPUT = 4,
    INVOKE_PROPERTYPUTREF = 8,
};
enum CALLCONV : int32_t { CC_FASTCALL = 0, CC_CDECL = 1, CC_PASCAL = 2, CC_MACPASCAL = 3, CC_STDCALL = 4 };
enum VARKIND : int32_t { VAR_PERINSTANCE = 0, VAR_STATIC = 1, VAR_CONST = 2, VAR_DISPATCH = 3 };

enum LIBFLAGS : USHORT {
    LIBFLAG_FRESTRICTED = 0x1,
    LIBFLAG_FCONTROL = 0x2,
    LIBFLAG_FHIDDEN = 0x4,
    LIBFLAG_FHASDISKIMAGE = 0x8,
};
enum TYPEFLAGS : WORD {
    TYPEFLAG_FAPPOBJECT = 0x1,
    TYPEFLAG_FCANCREATE = 0x2,
    TYPEFLAG_FLICENSED = 0x4,
    TYPEFLAG_FPREDECLID = 0x8,
    TYPEFLAG_FHIDDEN = 0x10,
    TYPEFLAG_FCONTROL = 0x20,
    TYPEFLAG_FDUAL = 0x40,
    TYPEFLAG_FNONEXTENSIBLE = 0x80,
    TYPEFLAG_FOLEAUTOMATION = 0x100,
    TYPEFLAG_FRESTRICTED = 0x200,
    TYPEFLAG_FAGGREGATABLE = 0x400,
    TYPEFLAG_FREPLACEABLE = 0x800,
    TYPEFLAG_FDISPATCHABLE = 0x1000,
    TYPEFLAG_FREVERSEBIND = 0x2000,
    TYPEFLAG_FPROXY = 0x4000,
};
enum PARAMFLAGS : USHORT {
    PARAMFLAG_NONE = 0,
    PARAMFLAG_FIN = 0x1,
    PARAMFLAG_FOUT = 0x2,
    PARAMFLAG_FLCID = 0x4,
    PARAMFLAG_FRETVAL = 0x8,
    PARAMFLAG_FOPT = 0x10,
    PARAMFLAG_FHASDEFAULT = 0x20,
    PARAMFLAG_FHASCUSTDATA = 0x40,
};
enum IMPLTYPEFLAGS : INT {
    IMPLTYPEFLAG_FDEFAULT = 0x1,
    IMPLTYPEFLAG_FSOURCE = 0x2,
    IMPLTYPEFLAG_FRESTRICTED = 0x4,
    IMPLTYPEFLAG_FDEFAULTVTABLE = 0x8,
};

inline constexpr MEMBERID MEMBERID_NIL = -1;

inline constexpr HRESULT TYPE_E_ELEMENTNOTFOUND = detail::Hr(0x8002802B);
inline constexpr HRESULT TYPE_E_REGISTRYACCESS = detail::Hr(0x8002801C);
inline constexpr HRESULT TYPE_E_LIBNOTREGISTERED = detail::Hr(0x8002801D);
inline constexpr HRESULT TYPE_E_CANTLOADLIBRARY = detail::Hr(0x80029C4A);

// The standard OLE library, which declares IUnknown for the libraries that import it.
inline constexpr GUID LIBID_stdole = MakeGuid("00020430-0000-0000-C000-000000000046");

struct TLIBATTR {
    GUID guid;
    LCID lcid;
    SYSKIND syskind;
    WORD wMajorVerNum;
    WORD wMinorVerNum;
    WORD wLibFlags;
};

// A type as a chain: VT_PTR and VT_SAFEARRAY point at what they hold, VT_USERDEFINED names the type.
struct TYPEDESC {
    union {
        TYPEDESC* lptdesc;
        HREFTYPE hreftype;
    };
    VARTYPE vt;
};

struct IDLDESC {
    ULONG_PTR dwReserved;
    USHORT wIDLFlags;
};

// Default values; no type this system describes has one.
struct PARAMDESCEX;

struct PARAMDESC {
    PARAMDESCEX* pparamdescex;
    USHORT wParamFlags;
};

struct ELEMDESC {
    TYPEDESC tdesc;
    union {
        IDLDESC idldesc;
        PARAMDESC paramdesc;
    };
};

struct TYPEATTR {
    GUID guid;
    LCID lcid;
    DWORD dwReserved;
    MEMBERID memidConstructor;
    MEMBERID memidDestructor;
    LPOLESTR lpstrSchema;
    ULONG cbSizeInstance;
    TYPEKIND typekind;
    WORD cFuncs;
    WORD cVars;
    WORD cImplTypes;
    WORD cbSizeVft;
    WORD cbAlignment;
    WORD wTypeFlags;
    WORD wMajorVerNum;
    WORD wMinorVerNum;
    TYPEDESC tdescAlias;
    IDLDESC idldescType;
};

struct FUNCDESC {
    MEMBERID memid;
    SCODE* lprgscode;
    ELEMDESC* lprgelemdescParam;
    FUNCKIND funckind;
    INVOKEKIND invkind;
    CALLCONV callconv;
    SHORT cParams;
    SHORT cParamsOpt;
    SHORT oVft;
    SHORT cScodes;
    ELEMDESC elemdescFunc;
    WORD wFuncFlags;
};

struct VARDESC {
    MEMBERID memid;
    LPOLESTR lpstrSchema;
    union {
        ULONG oInst;
        VARIANT* lpvarValue;
    };
    ELEMDESC elemdescVar;
    WORD wVarFlags;
    VARKIND varkind;
};

inline constexpr IID IID_ITypeInfo = MakeGuid("00020401-0000-0000-C000-000000000046");
inline constexpr IID IID_ITypeLib = MakeGuid("00020402-0000-0000-C000-000000000046");

struct ITypeLib;

// One type of a library: an enumeration, an interface or a coclass of the library's own, or an interface the
// library imports, of which it knows the name, the IID and the place in the vtable only. Every description
// handed out is the caller's until its Release call. TYPE_E_ELEMENTNOTFOUND for an index, id or reference the
// type does not have.
struct ITypeInfo : IUnknown {
    static constexpr const IID& kIid = IID_ITypeInfo;

    virtual HRESULT GetTypeAttr(TYPEATTR** attributes) = 0;
    // Of an interface: its functions in vtable order.
    virtual HRESULT GetFuncDesc(UINT index, FUNCDESC** description) = 0;
    // Of an enumeration: its constants, each a VT_I4 value.
    virtual HRESULT GetVarDesc(UINT index, VARDESC** description) = 0;
    // The member's name, then the names of its parameters up to the first unnamed one (a property put's value).
    virtual HRESULT GetNames(MEMBERID id, BSTR* names, UINT maxNames, UINT* count) = 0;
    // Of an interface: index 0 is its base; of a coclass: its implemented interfaces in order.
    virtual HRESULT GetRefTypeOfImplType(UINT index, HREFTYPE* reference) = 0;
    virtual HRESULT GetImplTypeFlags(UINT index, INT* flags) = 0;
    // Of the type itself (MEMBERID_NIL) or of one member; every output may be null.
    virtual HRESULT GetDocumentation(MEMBERID id, BSTR* name, BSTR* docString, DWORD* helpContext, BSTR* helpFile) = 0;
    virtual HRESULT GetRefTypeInfo(HREFTYPE reference, ITypeInfo** typeInfo) = 0;
    // Either output may be null. TYPE_E_CANTLOADLIBRARY for an imported interface.
    virtual HRESULT GetContainingTypeLib(ITypeLib** library, UINT* index) = 0;
    virtual void ReleaseTypeAttr(TYPEATTR* attributes) = 0;
    virtual void ReleaseFuncDesc(FUNCDESC* description) = 0;
    virtual void ReleaseVarDesc(VARDESC* description) = 0;

protected:
    ~ITypeInfo() = default;
};

struct ITypeLib : IUnknown {
    static constexpr const IID& kIid = IID_ITypeLib;

    virtual UINT GetTypeInfoCount() = 0;
    // TYPE_E_ELEMENTNOTFOUND for an index past the last type.
    virtual HRESULT GetTypeInfo(UINT index, ITypeInfo** typeInfo) = 0;
    virtual HRESULT GetTypeInfoType(UINT index, TYPEKIND* kind) = 0;
    // TYPE_E_ELEMENTNOTFOUND for a GUID that is not one of its own types.
    virtual HRESULT GetTypeInfoOfGuid(REFGUID guid, ITypeInfo** typeInfo) = 0;
    virtual HRESULT GetLibAttr(TLIBATTR** attributes) = 0;
    // Of the library itself (index -1, MEMBERID_NIL) or of its type at `index`; every output may be null.
    virtual HRESULT GetDocumentation(INT index, BSTR* name, BSTR* docString, DWORD* helpContext, BSTR* helpFile) = 0;
    virtual void ReleaseTLibAttr(TLIBATTR* attributes) = 0;

protected:
    ~ITypeLib() = default;
};

// What a module compiles in as its type library, written as static tables (every part is constexpr-
// constructible) that must outlive every object made over them. Texts are UTF-8; a null help string is none.
// A type refers to another (a base, an implemented interface, a parameter's type) by its GUID: one of the
// library's own types or an interface of an imported library.

// A parameter's type: `vt` under `pointers` levels of VT_PTR. A VT_SAFEARRAY holds elements of `element`; a
// VT_USERDEFINED names the enumeration or interface `userDefined`.
struct TypeLibraryParameterType {
    VARTYPE vt = VT_EMPTY;
    uint8_t pointers = 0;
    VARTYPE element = VT_EMPTY;
    GUID userDefined = GUID_NULL;
};

struct TypeLibraryParameter {
    const char* name;  // null: none, as the value of a property put has
    TypeLibraryParameterType type;
    USHORT flags;  // PARAMFLAGS
};

// A pure virtual function of the standard calling convention returning HRESULT, without function flags: what
// an Automation-compatible custom interface holds.
struct TypeLibraryFunction {
    const char* name;
    MEMBERID id;
    INVOKEKIND kind;
    std::span<const TypeLibraryParameter> parameters;
    DWORD helpContext;
    const char* helpString;
};

struct TypeLibraryConstant {
    const char* name;
    int32_t value;
};

struct TypeLibraryEnum {
    std::span<const TypeLibraryConstant> constants;
};

// Its vtable holds its base's entries, then one per function: its size and each function's offset follow.
struct TypeLibraryInterface {
    IID base;  // GUID_NULL: none (it is IUnknown itself)
    WORD majorVersion;
    WORD minorVersion;
    std::span<const TypeLibraryFunction> functions;
};

struct TypeLibraryImplementedInterface {
    IID iid;
    INT flags;  // IMPLTYPEFLAGS
};

struct TypeLibraryCoclass {
    std::span<const TypeLibraryImplementedInterface> interfaces;
};

struct TypeLibraryType {
    const char* name;
    GUID guid;
    WORD flags;  // TYPEFLAGS
    DWORD helpContext;
    const char* helpString;
    std::variant<TypeLibraryEnum, TypeLibraryInterface, TypeLibraryCoclass> body;
};

// An interface that an imported library declares: its name and IID, and its base and number of own entries,
// which place the functions of the interfaces derived from it.
struct TypeLibraryImportedInterface {
    const char* name;
    IID iid;
    IID base;  // GUID_NULL: none
    WORD ownEntries;
};

struct TypeLibraryImport {
    GUID libid;
    WORD majorVersion;
    WORD minorVersion;
    const char* file;
    std::span<const TypeLibraryImportedInterface> interfaces;
};

// A 64-bit library.
struct TypeLibraryDescription {
    GUID libid;
    const char* name;
    WORD majorVersion;
    WORD minorVersion;
    LCID lcid;
    WORD flags;  // LIBFLAGS
    const char* helpString;
    const char* helpFile;
    DWORD helpContext;
    std::span<const TypeLibraryImport> imports;
    std::span<const TypeLibraryType> types;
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

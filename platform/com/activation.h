// Activation of in-process classes. Classes come from a table filled at run time, by modules when they load
// and by tests; nothing is ever loaded from a path in the registry. Activation needs no apartment.
#pragma once

#include <span>

#include "platform/com/class_factory.h"
#include "platform/com/unknown.h"

inline constexpr DWORD CLSCTX_INPROC_SERVER = 0x1;
inline constexpr DWORD CLSCTX_INPROC_HANDLER = 0x2;
inline constexpr DWORD CLSCTX_LOCAL_SERVER = 0x4;
inline constexpr DWORD CLSCTX_REMOTE_SERVER = 0x10;
inline constexpr DWORD CLSCTX_ALL =
    CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER | CLSCTX_LOCAL_SERVER | CLSCTX_REMOTE_SERVER;

using CATID = GUID;

// The shape of a module's DllGetClassObject: the class object of `clsid`, queried for `iid`.
using GetClassObjectFunction = HRESULT (*)(REFCLSID clsid, REFIID iid, void** object);

// Makes `clsid` creatable, member of the given component categories. E_INVALIDARG when the CLSID is
// already in the table.
HRESULT CoRegisterInprocClass(REFCLSID clsid, GetClassObjectFunction getClassObject,
                              std::span<const CATID> categories = {});
// REGDB_E_CLASSNOTREG when the CLSID is not in the table.
HRESULT CoRevokeInprocClass(REFCLSID clsid);

// REGDB_E_CLASSNOTREG for a class not in the table or a context without CLSCTX_INPROC_SERVER.
HRESULT CoGetClassObject(REFCLSID clsid, DWORD context, void* serverInfo, REFIID iid, void** object);
HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID iid, void** object);

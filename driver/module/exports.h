// The entry points of the driver's shared library: the in-process server exports, and QUOR_EXPORT, which the C
// functions of ivic/QUORDmm.h carry too. No exception leaves them.
#pragma once

#include "platform/com/guid.h"
#include "platform/com/types.h"

#define QUOR_EXPORT __attribute__((visibility("default")))

extern "C" {
// S_OK when no driver object lives and no class factory is locked, else S_FALSE.
QUOR_EXPORT HRESULT DllCanUnloadNow();
// The class factory of `clsid` queried for `iid`: E_POINTER, E_UNEXPECTED when the module's set-up failed,
// CLASS_E_CLASSNOTAVAILABLE for another class.
QUOR_EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid, void** object);
// Registration of the AppID, the class and the type library (per user after DllInstall with "user").
QUOR_EXPORT HRESULT DllRegisterServer();
QUOR_EXPORT HRESULT DllUnregisterServer();
// A command line "user" (any case) registers per user from then on; a failed registration is undone.
QUOR_EXPORT HRESULT DllInstall(BOOL install, const OLECHAR* commandLine);
}

// The ProgID of a class, as its registration left it under HKEY_CLASSES_ROOT\CLSID\{...}\ProgID.
#pragma once

#include "platform/com/bstr.h"
#include "platform/com/guid.h"

// On success *progId is a zero-terminated text the caller frees with CoTaskMemFree. REGDB_E_CLASSNOTREG
// when the class has no ProgID, REGDB_E_READREGDB when the registry cannot be read.
HRESULT ProgIDFromCLSID(REFCLSID clsid, LPOLESTR* progId);

// The file a loaded module (the program or a shared library) was loaded from.
#pragma once

#include <cstdint>

using DWORD = uint32_t;
// A module is named by any address inside it, such as that of one of its functions.
using HMODULE = const void*;

// Copies the module's absolute path, zero-terminated, into `fileName` and returns its length. A path that
// does not fit is cut to size - 1 characters and the result is `size`. 0 when the address is in no module.
DWORD GetModuleFileName(HMODULE module, char* fileName, DWORD size);

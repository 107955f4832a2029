// Registers the driver's ProgID under its CLSID in the (temporary) system registry, as registration does.
#pragma once

#include <cstring>
#include <string>

#include "driver/module/driver_clsid.h"
#include "platform/registry/registry.h"

inline constexpr const char* kDriverProgId = "QUORDmm.QUORDmm.1";

// Creates the key or opens an existing one, so a repeated call just writes the same default value
// again. False means that either registry step failed.
inline bool RegisterDriverProgId() {
    const std::string subKey = "CLSID\\" + GuidToString(GetDriverClsid()) + "\\ProgID";
    HKEY key = nullptr;
    if (RegCreateKeyEx(HKEY_CLASSES_ROOT, subKey.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr, &key,
                       nullptr) != ERROR_SUCCESS) {
        return false;
    }
    // The null value name selects the key's default value, and the byte count of a REG_SZ includes
    // the terminator, hence the + 1.
    const LSTATUS status = RegSetValueEx(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(kDriverProgId),
                                         static_cast<DWORD>(std::strlen(kDriverProgId) + 1));
    RegCloseKey(key);
    return status == ERROR_SUCCESS;
}

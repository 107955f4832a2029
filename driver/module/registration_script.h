// What registration writes for the driver, one row per key or value, below HKEY_CLASSES_ROOT or, per user,
// HKEY_CURRENT_USER\Software\Classes. Keys and values may hold the replacements %APPID%, %CLSID%, %LIBID%
// (GUID texts in braces) and %MODULE% (the module's path).
#pragma once

#include <array>
#include <span>
#include <string_view>

enum class KeyRemoval {
    kRemoved,       // unregistration deletes it (it stays while keys of others are below it)
    kNeverRemoved,  // shared with other servers: created when missing, never deleted
    kClearedFirst,  // deleted with everything below it before registration writes it, and at unregistration
};

struct RegistrationRow {
    std::string_view key;
    KeyRemoval removal;
    std::string_view valueName;  // empty: the key's default value
    std::string_view value;      // empty: the key alone
};

// The application of the server.
inline constexpr std::array<RegistrationRow, 3> kAppIdScript{{
    {"AppID", KeyRemoval::kNeverRemoved, "", ""},
    {"AppID\\%APPID%", KeyRemoval::kRemoved, "", "QUORDmmLib"},
    {"AppID\\QUORDmm.dll", KeyRemoval::kRemoved, "AppID", "%APPID%"},
}};

// The ProgIDs and the class.
inline constexpr std::array<RegistrationRow, 13> kClassScript{{
    {"QUORDmm.QUORDmm.1", KeyRemoval::kRemoved, "", "QUORDmm Class"},
    {"QUORDmm.QUORDmm.1\\CLSID", KeyRemoval::kRemoved, "", "%CLSID%"},
    {"QUORDmm.QUORDmm", KeyRemoval::kRemoved, "", "QUORDmm Class"},
    {"QUORDmm.QUORDmm\\CLSID", KeyRemoval::kRemoved, "", "%CLSID%"},
    {"QUORDmm.QUORDmm\\CurVer", KeyRemoval::kRemoved, "", "QUORDmm.QUORDmm.1"},
    {"CLSID", KeyRemoval::kNeverRemoved, "", ""},
    {"CLSID\\%CLSID%", KeyRemoval::kClearedFirst, "", "QUORDmm Class"},
    {"CLSID\\%CLSID%", KeyRemoval::kClearedFirst, "AppID", "%APPID%"},
    {"CLSID\\%CLSID%\\ProgID", KeyRemoval::kRemoved, "", "QUORDmm.QUORDmm.1"},
    {"CLSID\\%CLSID%\\VersionIndependentProgID", KeyRemoval::kRemoved, "", "QUORDmm.QUORDmm"},
    {"CLSID\\%CLSID%\\InprocServer32", KeyRemoval::kRemoved, "", "%MODULE%"},
    {"CLSID\\%CLSID%\\InprocServer32", KeyRemoval::kRemoved, "ThreadingModel", "Both"},
    {"CLSID\\%CLSID%\\TypeLib", KeyRemoval::kRemoved, "", "%LIBID%"},
}};

// No value is written twice, and the rows of one key agree on its removal. Names compare as written: the
// registry ignores case, and the scripts spell each name one way.
constexpr bool IsConsistentScript(std::span<const RegistrationRow> script) {
    for (std::size_t i = 0; i < script.size(); ++i) {
        for (std::size_t j = i + 1; j < script.size(); ++j) {
            if (script[i].key != script[j].key) continue;
            if (script[i].valueName == script[j].valueName || script[i].removal != script[j].removal) return false;
        }
    }
    return true;
}
static_assert(IsConsistentScript(kAppIdScript));
static_assert(IsConsistentScript(kClassScript));

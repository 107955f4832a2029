// The system registry: keys and text values in three predefined trees, kept as JSON hive files under
// <system root>/registry/ (see platform/system_root/system_root.h).
//
// - HKEY_LOCAL_MACHINE and HKEY_CURRENT_USER are one hive file each.
// - HKEY_CLASSES_ROOT is a view: a value is read from HKEY_CURRENT_USER\Software\Classes first, then from
//   HKEY_LOCAL_MACHINE\Software\Classes; keys and values written or deleted through it go to the latter.
// - Key and value names compare without regard to ASCII case and keep the case they were created with;
//   subkey paths are separated by "\". A null or empty value name is the key's default value.
// - Text is UTF-8; REG_SZ and REG_EXPAND_SZ are the value types kept (REG_EXPAND_SZ is never expanded), and
//   the bytes are stored as given, terminating zero included when the caller counts it.
// - Every change rewrites its hive whole to a temporary file renamed into place, under a lock that also
//   serialises other processes, so a crash leaves the old file or the new one. A hive file that does not parse,
//   or nests keys more than 512 levels below its root, gives ERROR_BADDB for every call that needs it and is
//   never overwritten.
// - Functions return Win32 error numbers (platform/registry/win32_error.h) and never throw.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/registry/win32_error.h"

using DWORD = uint32_t;
using BYTE = uint8_t;
using REGSAM = DWORD;

// Handle of an open key. The predefined roots need no opening and closing them does nothing.
struct RegistryKeyHandle;
using HKEY = RegistryKeyHandle*;

namespace detail::registry {
extern RegistryKeyHandle classesRoot;
extern RegistryKeyHandle currentUser;
extern RegistryKeyHandle localMachine;
}  // namespace detail::registry

inline constexpr HKEY HKEY_CLASSES_ROOT = &detail::registry::classesRoot;
inline constexpr HKEY HKEY_CURRENT_USER = &detail::registry::currentUser;
inline constexpr HKEY HKEY_LOCAL_MACHINE = &detail::registry::localMachine;

// Value types.
inline constexpr DWORD REG_SZ = 1;
inline constexpr DWORD REG_EXPAND_SZ = 2;

// Access rights. Accepted for the callers' sake; the files' own permissions are the only access control.
inline constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
inline constexpr REGSAM KEY_SET_VALUE = 0x0002;
inline constexpr REGSAM KEY_CREATE_SUB_KEY = 0x0004;
inline constexpr REGSAM KEY_READ = 0x20019;
inline constexpr REGSAM KEY_WRITE = 0x20006;
inline constexpr REGSAM KEY_ALL_ACCESS = 0xF003F;

inline constexpr DWORD REG_OPTION_NON_VOLATILE = 0;

// Dispositions reported by RegCreateKeyEx.
inline constexpr DWORD REG_CREATED_NEW_KEY = 1;
inline constexpr DWORD REG_OPENED_EXISTING_KEY = 2;

// Opens an existing key below `key`; an empty or null subkey opens `key` itself again.
// ERROR_FILE_NOT_FOUND when it does not exist.
LSTATUS RegOpenKeyEx(HKEY key, const char* subKey, DWORD options, REGSAM desired, HKEY* result);

// Opens the key, creating it and any missing keys on its path; ERROR_BAD_PATHNAME for a key more than 512
// levels below the root of its hive. `keyClass` and `security` are ignored.
LSTATUS RegCreateKeyEx(HKEY key, const char* subKey, DWORD reserved, const char* keyClass, DWORD options,
                       REGSAM desired, const void* security, HKEY* result, DWORD* disposition);

// Stores `size` bytes of `data` as the named value of type REG_SZ or REG_EXPAND_SZ (any other type:
// ERROR_INVALID_PARAMETER). Bytes that are not UTF-8 are stored as U+FFFD.
LSTATUS RegSetValueEx(HKEY key, const char* valueName, DWORD reserved, DWORD type, const BYTE* data, DWORD size);

// Reads a value. `type` and `data` may be null; `size` may be null only when `data` is. With `data`, *size is
// the buffer's size on entry; a buffer too small gives ERROR_MORE_DATA. On success and on ERROR_MORE_DATA
// *size is the value's size in bytes.
LSTATUS RegQueryValueEx(HKEY key, const char* valueName, DWORD* reserved, DWORD* type, BYTE* data, DWORD* size);

// RegSetValueEx on the subkey of `key`, which is created first when it is missing (null or empty: `key`).
LSTATUS RegSetKeyValue(HKEY key, const char* subKey, const char* valueName, DWORD type, const void* data, DWORD size);

LSTATUS RegDeleteValue(HKEY key, const char* valueName);

// Deletes a key that has no subkeys (ERROR_ACCESS_DENIED when it has some); its values go with it.
LSTATUS RegDeleteKey(HKEY key, const char* subKey);

// Deletes a key with everything below it; a null subkey empties `key` itself of subkeys and values.
LSTATUS RegDeleteTree(HKEY key, const char* subKey);

LSTATUS RegCloseKey(HKEY key);

// The hive files that a person must mend, each as "<fault> registry hive <path>: <reason>": "unreadable" for one that
// cannot be read at all (a folder in its place: ERROR_READ_FAULT), "damaged" for one refused as a damaged database
// (ERROR_BADDB), "unwritable" for one that cannot be written, the file that stands in the way named in the reason (a
// read-only folder: ERROR_ACCESS_DENIED); none when every hive reads and can be written. For a tool that reports a
// failure to a person; unlike the functions above it may throw std::bad_alloc.
std::vector<std::string> HiveFaults();

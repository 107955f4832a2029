// Win32 error numbers, with their published values, that the registry and file functions return.
#pragma once

#include <cstdint>

using LONG = int32_t;
using LSTATUS = LONG;

inline constexpr LSTATUS ERROR_SUCCESS = 0;
// Stands for a missing key and for a missing value alike.
inline constexpr LSTATUS ERROR_FILE_NOT_FOUND = 2;
inline constexpr LSTATUS ERROR_PATH_NOT_FOUND = 3;
// Also given for deleting a predefined root or, without its subkeys, a key that has some.
inline constexpr LSTATUS ERROR_ACCESS_DENIED = 5;
inline constexpr LSTATUS ERROR_INVALID_HANDLE = 6;
inline constexpr LSTATUS ERROR_NOT_ENOUGH_MEMORY = 8;
inline constexpr LSTATUS ERROR_WRITE_FAULT = 29;
inline constexpr LSTATUS ERROR_READ_FAULT = 30;
inline constexpr LSTATUS ERROR_GEN_FAILURE = 31;
inline constexpr LSTATUS ERROR_SHARING_VIOLATION = 32;
inline constexpr LSTATUS ERROR_INVALID_PARAMETER = 87;
inline constexpr LSTATUS ERROR_DISK_FULL = 112;
inline constexpr LSTATUS ERROR_BAD_PATHNAME = 161;
inline constexpr LSTATUS ERROR_MORE_DATA = 234;
inline constexpr LSTATUS ERROR_BADDB = 1009;
// The key behind an open handle is gone, whereas ERROR_FILE_NOT_FOUND means that something below
// an existing key is missing.
inline constexpr LSTATUS ERROR_KEY_DELETED = 1018;

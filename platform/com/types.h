// Scalar types of the COM object face. Linux `long` is 64 bits and `wchar_t` 32 bits, so the widths are
// spelled out: COM's LONG is 32 bits and its text is UTF-16.
#pragma once

#include <cstdint>

using HRESULT = int32_t;
using LONG = int32_t;
using ULONG = uint32_t;
using DWORD = uint32_t;
using UINT = uint32_t;
using WORD = uint16_t;
using BOOL = int;
using OLECHAR = char16_t;

// Handle of a system object (an open file, a process).
using HANDLE = void*;

// 64-bit count of the file and performance-counter functions.
struct LARGE_INTEGER {
    int64_t QuadPart;
};

// Automation boolean: true is all bits set, not 1.
using VARIANT_BOOL = int16_t;
inline constexpr VARIANT_BOOL VARIANT_TRUE = -1;
inline constexpr VARIANT_BOOL VARIANT_FALSE = 0;

// Negative is failure; S_FALSE (1) is a success.
constexpr bool SUCCEEDED(HRESULT hr) {
    return hr >= 0;
}
constexpr bool FAILED(HRESULT hr) {
    return hr < 0;
}

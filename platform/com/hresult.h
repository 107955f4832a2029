// The HRESULT values this system returns or expects, with their published numbers.
#pragma once

#include "platform/com/types.h"

namespace detail {
// HRESULTs are written as unsigned hex; the cast keeps the bit pattern.
constexpr HRESULT Hr(uint32_t bits) {
    return static_cast<HRESULT>(bits);
}
}  // namespace detail

// The HRESULT of a Win32 error number: facility 7 with the number in the low word; 0 stays S_OK.
constexpr HRESULT HRESULT_FROM_WIN32(uint32_t error) {
    return error == 0 ? 0 : detail::Hr(0x80070000u | (error & 0xFFFFu));
}

inline constexpr HRESULT S_OK = 0;
inline constexpr HRESULT S_FALSE = 1;

inline constexpr HRESULT E_NOTIMPL = detail::Hr(0x80004001);
inline constexpr HRESULT E_NOINTERFACE = detail::Hr(0x80004002);
inline constexpr HRESULT E_POINTER = detail::Hr(0x80004003);
inline constexpr HRESULT E_FAIL = detail::Hr(0x80004005);
inline constexpr HRESULT E_UNEXPECTED = detail::Hr(0x8000FFFF);
inline constexpr HRESULT E_OUTOFMEMORY = detail::Hr(0x8007000E);
inline constexpr HRESULT E_INVALIDARG = detail::Hr(0x80070057);

inline constexpr HRESULT DISP_E_TYPEMISMATCH = detail::Hr(0x80020005);
inline constexpr HRESULT DISP_E_EXCEPTION = detail::Hr(0x80020009);

inline constexpr HRESULT CLASS_E_NOAGGREGATION = detail::Hr(0x80040110);
inline constexpr HRESULT CLASS_E_CLASSNOTAVAILABLE = detail::Hr(0x80040111);
inline constexpr HRESULT REGDB_E_CLASSNOTREG = detail::Hr(0x80040154);
inline constexpr HRESULT RPC_E_CHANGED_MODE = detail::Hr(0x80010106);

inline constexpr HRESULT DISP_E_BADVARTYPE = detail::Hr(0x80020008);
inline constexpr HRESULT DISP_E_BADINDEX = detail::Hr(0x8002000B);
inline constexpr HRESULT DISP_E_ARRAYISLOCKED = detail::Hr(0x8002000D);
inline constexpr HRESULT REGDB_E_READREGDB = detail::Hr(0x80040150);

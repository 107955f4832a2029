// The calling thread's last error: the Win32 error number that the last failing file function left.
#pragma once

#include "platform/com/hresult.h"
#include "platform/com/types.h"

DWORD GetLastError();
void SetLastError(DWORD error);

// HRESULT_FROM_WIN32 of the last error; E_FAIL when the failure has no Win32 number of its own, so that a
// failure is never read as S_OK.
HRESULT HResultFromLastError();

namespace detail {
// The Win32 error that stands for an errno value: path not found, access denied, sharing violation, disk
// full; 0 for every other value.
DWORD Win32ErrorFromErrno(int error);
// Sets the last error from `errno` and returns FALSE, the result of a failing call.
BOOL FailWithErrno();
}  // namespace detail

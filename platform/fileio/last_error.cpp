/*
 * Keeps one error number per thread, set from `errno` or directly, and turns it into an HRESULT.
 */
#include "platform/fileio/last_error.h"

#include <cerrno>

#include "platform/registry/win32_error.h"

namespace {

thread_local DWORD lastError = 0;

}  // namespace

DWORD GetLastError() {
    return lastError;
}
void SetLastError(DWORD error) {
    lastError = error;
}

HRESULT HResultFromLastError() {
    return lastError == 0 ? E_FAIL : HRESULT_FROM_WIN32(lastError);
}

namespace detail {

DWORD Win32ErrorFromErrno(int error) {
    switch (error) {
        case ENOENT:
        case ENOTDIR:
            return ERROR_PATH_NOT_FOUND;
        case EACCES:
        case EPERM:
        case EROFS:
        case EISDIR:
            return ERROR_ACCESS_DENIED;
        case EWOULDBLOCK:
            // OpenLocked refuses with this errno when the file is already held.
            return ERROR_SHARING_VIOLATION;
        case ENOSPC:
        case EDQUOT:
            return ERROR_DISK_FULL;
        default:
            return 0;
    }
}

BOOL FailWithErrno() {
    // Must run before another call changes `errno`; an unmapped value such as EIO stores 0, which
    // HResultFromLastError turns into E_FAIL.
    SetLastError(Win32ErrorFromErrno(errno));
    return 0;
}

}  // namespace detail

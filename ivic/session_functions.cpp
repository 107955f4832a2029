// The exported session, error and lock functions.
#include "driver/module/exports.h"
#include "ivic/QUORDmm.h"
#include "ivic/export_boundary.h"
#include "ivic/session_bridge.h"
#include "ivic/status_mapping.h"
#include "platform/ivisession/ivi_session.h"

extern "C" {

QUOR_EXPORT ViStatus QUORDmm_init(ViRsrc ResourceName, ViBoolean IdQuery, ViBoolean Reset, ViSession* Vi) {
    return CallAtCBoundary(VI_NULL, [&] { return InitSession(ResourceName, IdQuery, Reset, "", Vi); });
}

QUOR_EXPORT ViStatus QUORDmm_InitWithOptions(ViRsrc ResourceName, ViBoolean IdQuery, ViBoolean Reset,
                                             ViConstString OptionString, ViSession* Vi) {
    return CallAtCBoundary(VI_NULL, [&] { return InitSession(ResourceName, IdQuery, Reset, OptionString, Vi); });
}

QUOR_EXPORT ViStatus QUORDmm_close(ViSession Vi) {
    return CallOnSession(Vi, [&] { return CloseSession(Vi); });
}

static_assert(QUORDMM_ERROR_SESSION_NOT_LOCKED == ivi_session::kNotLocked);

// The session library answers these four itself.
QUOR_EXPORT ViStatus QUORDmm_GetError(ViSession Vi, ViStatus* ErrorCode, ViInt32 BufferSize, ViChar Description[]) {
    return CallAtCBoundary(Vi, [&] { return IviSession_GetError(Vi, BufferSize, ErrorCode, Description); });
}

QUOR_EXPORT ViStatus QUORDmm_ClearError(ViSession Vi) {
    return CallAtCBoundary(Vi, [&] { return IviSession_ClearError(Vi); });
}

QUOR_EXPORT ViStatus QUORDmm_LockSession(ViSession Vi, ViBoolean* CallerHasLock) {
    return CallAtCBoundary(Vi, [&] { return IviSession_Lock(Vi, CallerHasLock); });
}

// An unlock without the lock is recorded on the session as a failed call on it is; the library's other
// refusal is of a handle that is no session, where nothing can be recorded.
QUOR_EXPORT ViStatus QUORDmm_UnlockSession(ViSession Vi, ViBoolean* CallerHasLock) {
    return CallAtCBoundary(Vi, [&] {
        const ViStatus status = IviSession_Unlock(Vi, CallerHasLock);
        return status == QUORDMM_ERROR_SESSION_NOT_LOCKED ? SetSessionError(Vi, status, GetStatusMessage(status))
                                                          : status;
    });
}

}  // extern "C"

// The exported session, error and lock functions.
#include "driver/module/exports.h"
#include "ivic/QUORDmm.h"
#include "ivic/export_boundary.h"
#include "ivic/session_bridge.h"
#include "ivic/status_mapping.h"
#include "platform/ivisession/ivi_session.h"
#include "platform/sync/blocking_section.h"

namespace {

// The hold of the session's lock that QUORDmm_LockSession took, given back unless the call returns it to its caller.
class HoldUntilReturned {
public:
    HoldUntilReturned(ViSession vi, ViBoolean* callerHasLock, bool taken)
        : vi_(vi), callerHasLock_(callerHasLock), taken_(taken) {}
    ~HoldUntilReturned() {
        if (taken_) static_cast<void>(IviSession_Unlock(vi_, callerHasLock_));
    }
    HoldUntilReturned(const HoldUntilReturned&) = delete;
    HoldUntilReturned& operator=(const HoldUntilReturned&) = delete;

    void Returned() { taken_ = false; }

private:
    ViSession vi_;
    ViBoolean* callerHasLock_;
    bool taken_;
};

}  // namespace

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

// A thread whose cancellation the wait held back ends as the call returns, without the lock: the hold just taken
// is given back as the cancellation unwinds it, so that no later Lock, call or close waits for a thread that is gone.
QUOR_EXPORT ViStatus QUORDmm_LockSession(ViSession Vi, ViBoolean* CallerHasLock) {
    const bool asks = CallerHasLock == nullptr || *CallerHasLock == VI_FALSE;
    const ViStatus status = c_boundary::Run(Vi, [&] { return IviSession_Lock(Vi, CallerHasLock); });
    HoldUntilReturned hold(Vi, CallerHasLock, asks && status == VI_SUCCESS);
    ActOnHeldBackCancellation();
    hold.Returned();
    return status;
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

// The boundary every exported C function runs through, the C face's counterpart of CallAtComBoundary: no
// exception leaves it, and a cancellation of the calling thread that the call held back acts at its end.
#pragma once

#include <new>
#include <utility>

#include "ivic/QUORDmm.h"
#include "ivic/session_unlock_guard.h"
#include "ivic/status_mapping.h"
#include "platform/sync/blocking_section.h"

namespace c_boundary {

// Runs `body` (returning a ViStatus). Running out of memory gives IVI_ERROR_OUT_OF_MEMORY, recorded for `vi`
// (VI_NULL for the init functions) with its standard text; any other exception gives kUnmappedStatus, nothing
// recorded.
template <typename Body>
ViStatus Run(ViSession vi, Body&& body) noexcept {
    try {
        return std::forward<Body>(body)();
    } catch (const std::bad_alloc&) {
        return SetSessionError(vi, IVI_ERROR_OUT_OF_MEMORY, GetStatusMessage(IVI_ERROR_OUT_OF_MEMORY));
    } catch (...) {
        return kUnmappedStatus;
    }
}

// Run, holding the session's lock for the whole call, from the lookup to the last copy into the caller's buffers.
template <typename Body>
ViStatus RunOnSession(ViSession vi, Body&& body) noexcept {
    const SessionUnlockGuard lock(vi);
    return Run(vi, std::forward<Body>(body));
}

}  // namespace c_boundary

// The boundary of every exported C function: c_boundary::Run, then a cancellation of the thread that the call held
// back acts (platform/sync/blocking_section.h): the thread ends here, the call over and all it held given back, when
// it allows that. So only the end of the function may leave it, and only by that cancellation.
template <typename Body>
ViStatus CallAtCBoundary(ViSession vi, Body&& body) {
    const ViStatus status = c_boundary::Run(vi, std::forward<Body>(body));
    ActOnHeldBackCancellation();
    return status;
}

// The boundary of the functions that reach the session's driver: the session's lock is held for the whole call,
// from the lookup to the last copy into the caller's buffers. A series of calls that a thread has locked
// (QUORDmm_LockSession) is thus never interleaved with another thread's call on the session, and a close waits
// for a call in progress. Calls on other sessions do not wait. The session is found once for the whole call: the
// lookups within it read the session this hold found. A held-back cancellation acts once the lock is given back.
template <typename Body>
ViStatus CallOnSession(ViSession vi, Body&& body) {
    const ViStatus status = c_boundary::RunOnSession(vi, std::forward<Body>(body));
    ActOnHeldBackCancellation();
    return status;
}

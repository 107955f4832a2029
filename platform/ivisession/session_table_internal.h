// The sessions behind the handles, shared by the library's calls and LockedSession.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>

#include "platform/ivisession/ivic_types.h"
#include "platform/ivisession/testing.h"
#include "platform/sync/bounded_wait_lock.h"

namespace ivi_session::detail {

struct ErrorRecord {
    ViStatus status = VI_SUCCESS;
    std::string text;
};

struct Session {
    BoundedWaitLock lock;  // the callers' lock: a closed one refuses waiting and later lockers
    // Set once the session is disposed of; a thread that still has it at hand takes it for no session.
    std::atomic<bool> disposed{false};
    // Set before the handle is handed out and read by every call that reaches the driver: no lock of its own.
    std::atomic<ViAddr> data{nullptr};
    std::mutex mutex;  // guards the error record for one call at a time
    ErrorRecord error;
};

// A new session under a handle never given out before; kOutOfMemory when none is left.
[[nodiscard]] ViStatus AddSession(ViSession& vi);
// The live session of `vi`, or null.
[[nodiscard]] std::shared_ptr<Session> FindSession(ViSession vi);
// Marks the session disposed of and takes it out of the table.
void RemoveSession(ViSession vi, Session& session);

// The status a test asked this call to fail with, or success; consumes the request.
[[nodiscard]] ViStatus InjectedFailure(ivi_session_testing::Call call);

}  // namespace ivi_session::detail

// The sessions behind the handles, shared by the library's calls and LockedSession.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <mutex>
#include <string>

#include "platform/ivisession/ivic_types.h"
#include "platform/ivisession/testing.h"
#include "platform/sync/bounded_wait_lock.h"
#include "platform/sync/handle_table.h"
#include "platform/sync/own_lines.h"

namespace ivi_session::detail {

struct ErrorRecord {
    ViStatus status = VI_SUCCESS;
    std::string text;
};

struct Session {
    BoundedWaitLock lock;  // the callers' lock: a closed one refuses waiting and later lockers
    // Set before the handle is handed out and read by every call that reaches the driver: no lock of its own.
    std::atomic<ViAddr> data{nullptr};
    std::mutex mutex;  // guards the error record for one call at a time
    ErrorRecord error;

    // Once the handle is disposed of and its last call has ended: its memory waits for the next session.
    void Retire() noexcept { error = {}; }
};

using SessionTable = HandleTable<Session>;

// The process's sessions: made when the library loads and never destroyed, so that a call from the process's last
// moments (an atexit handler, a static destructor) finds them still.
SessionTable& Sessions();

// A new session under a handle never given out before; kOutOfMemory when none is left.
[[nodiscard]] ViStatus AddSession(ViSession& vi);
// A hold of the live session of `vi`, empty when there is none.
[[nodiscard]] inline SessionTable::Hold FindSession(ViSession vi) {
    return Sessions().Find(vi);
}

// The statuses tests asked calls to fail with. Read by every call that reaches a session, written only by tests:
// checked inline, on lines of their own.
inline constinit OwnLines<
    std::array<std::atomic<ViStatus>, static_cast<std::size_t>(ivi_session_testing::Call::kCount)>>
    gFailNext{};

// The status a test asked this call to fail with, or success; consumes the request. Read before it is consumed:
// unarmed, as in every call outside the tests that arm it, the check writes nothing.
[[nodiscard]] inline ViStatus InjectedFailure(ivi_session_testing::Call call) {
    std::atomic<ViStatus>& failNext = gFailNext.value[static_cast<std::size_t>(call)];
    return failNext.load(std::memory_order_relaxed) == VI_SUCCESS ? VI_SUCCESS : failNext.exchange(VI_SUCCESS);
}

}  // namespace ivi_session::detail

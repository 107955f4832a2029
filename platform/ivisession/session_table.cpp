/*
 * Makes the process's one session table on first use, at load at the latest, and adds sessions to
 * it.
 */
#include "platform/ivisession/ivi_session.h"
#include "platform/ivisession/session_table_internal.h"
#include "platform/sync/made_at_load.h"
#include "platform/sync/own_lines.h"

namespace ivi_session::detail {

// Every call that reaches a session reads it.
SessionTable& Sessions() {
    static SessionTable& table = MakeOnOwnLines<SessionTable>();
    return table;
}

namespace {
const MadeAtLoad kSessionsMade(Sessions);
}  // namespace

ViStatus AddSession(ViSession& vi) {
    const ViSession added = Sessions().Add([](Session& session) {
        // The memory may be a disposed session's, whose lock was closed and whose data pointer is
        // still set.
        session.lock.Reopen();
        session.data.store(nullptr, std::memory_order_relaxed);
    });
    if (added == VI_NULL) return kOutOfMemory;
    vi = added;
    return VI_SUCCESS;
}

}  // namespace ivi_session::detail

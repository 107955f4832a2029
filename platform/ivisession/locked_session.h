// A session's lock held by the calling thread for a scope, with the session found once for the lock, its data
// pointer and the unlock: what a call that works on one session from start to end needs, for one lookup.
#pragma once

#include "platform/ivisession/ivic_types.h"
#include "platform/ivisession/session_table_internal.h"

namespace ivi_session {

class LockedSession {
public:
    // Waits for the lock as IviSession_Lock does, and keeps the session from being retired until the scope ends.
    // VI_NULL, a handle that is no session and one disposed of while this thread waited are left unlocked.
    explicit LockedSession(ViSession vi) noexcept;
    // Gives the lock back; a session disposed of under it (by its holder) has none left to give.
    ~LockedSession();
    LockedSession(const LockedSession&) = delete;
    LockedSession& operator=(const LockedSession&) = delete;

    // The session was alive when this thread got its lock.
    [[nodiscard]] bool locked() const { return session_ != nullptr; }
    // What IviSession_GetDataPtr answers for the session, without looking it up again; a session that is not
    // locked is no session.
    [[nodiscard]] ViStatus GetDataPtr(ViAddr* data) const noexcept;

private:
    detail::SessionTable::Hold held_;
    detail::Session* session_ = nullptr;  // set once its lock is held
};

}  // namespace ivi_session

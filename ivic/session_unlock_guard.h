// A session's lock held for a scope, on every way out. It is the session library's lock, the one
// QUORDmm_LockSession takes: recursive within a thread and handed over in the order threads asked for it. The
// session is found once, for the lock, the data pointer of the lookups within the scope and the unlock.
#pragma once

#include "ivic/QUORDmm.h"
#include "platform/ivisession/locked_session.h"

class SessionUnlockGuard {
public:
    // VI_NULL has no lock. A handle that cannot be locked (no session, or one disposed while this thread waited)
    // is left unlocked: the data-pointer read that follows refuses it.
    explicit SessionUnlockGuard(ViSession vi) noexcept : vi_(vi), session_(vi), outer_(tInnermost) {
        if (session_.locked()) tInnermost = this;
    }
    ~SessionUnlockGuard() {
        if (session_.locked()) tInnermost = outer_;
    }
    SessionUnlockGuard(const SessionUnlockGuard&) = delete;
    SessionUnlockGuard& operator=(const SessionUnlockGuard&) = delete;

    // The session this thread holds locked through the innermost live guard when that guard is for `vi`, else
    // null: a lookup within the scope reads the session it holds instead of finding it again.
    [[nodiscard]] static const ivi_session::LockedSession* HeldByThisThread(ViSession vi) {
        return tInnermost != nullptr && tInnermost->vi_ == vi ? &tInnermost->session_ : nullptr;
    }

private:
    static inline thread_local const SessionUnlockGuard* tInnermost = nullptr;

    ViSession vi_;
    ivi_session::LockedSession session_;
    const SessionUnlockGuard* outer_;
};

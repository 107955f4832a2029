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
        tInnermost = this;
    }
    ~SessionUnlockGuard() { tInnermost = outer_; }
    SessionUnlockGuard(const SessionUnlockGuard&) = delete;
    SessionUnlockGuard& operator=(const SessionUnlockGuard&) = delete;

    // The session this thread's innermost live guard holds, locked or refused, when that guard is for `vi`, else
    // null: a lookup within the scope reads what the guard found instead of finding the session again, so a call
    // whose guard was refused (the session closed while it waited) is refused throughout.
    [[nodiscard]] static const ivi_session::LockedSession* HeldByThisThread(ViSession vi) {
        return tInnermost != nullptr && tInnermost->vi_ == vi ? &tInnermost->session_ : nullptr;
    }

private:
    // A plain pointer, with nothing to destroy: a call from the thread's last moments finds it as well. Read and
    // written by every call, so in the initial-exec model.
    static inline constinit thread_local __attribute__((tls_model("initial-exec")))
    const SessionUnlockGuard* tInnermost = nullptr;

    ViSession vi_;
    ivi_session::LockedSession session_;
    const SessionUnlockGuard* outer_;
};

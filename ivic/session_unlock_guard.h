// A session's lock held for a scope, on every way out. It is the session library's lock, the one
// QUORDmm_LockSession takes: recursive within a thread and handed over in the order threads asked for it.
#pragma once

#include "ivic/QUORDmm.h"
#include "platform/ivisession/ivi_session.h"

class SessionUnlockGuard {
public:
    // VI_NULL has no lock. A handle that cannot be locked (no session, or one disposed while this thread waited)
    // is left unlocked: the data-pointer read that follows refuses it.
    explicit SessionUnlockGuard(ViSession vi) noexcept
        : vi_(vi), outer_(tHeld), locked_(vi != VI_NULL && IviSession_Lock(vi, nullptr) == VI_SUCCESS) {
        if (locked_) tHeld = vi;
    }
    // A session disposed under the lock (by the holder's own close) has no lock left to give back.
    ~SessionUnlockGuard() {
        if (!locked_) return;
        tHeld = outer_;
        static_cast<void>(IviSession_Unlock(vi_, nullptr));
    }
    SessionUnlockGuard(const SessionUnlockGuard&) = delete;
    SessionUnlockGuard& operator=(const SessionUnlockGuard&) = delete;

    // The session is alive and this thread holds its lock.
    [[nodiscard]] bool locked() const { return locked_; }

    // This thread holds `vi` locked through the innermost live guard, so a lookup within the call needs no
    // second lock of its own.
    [[nodiscard]] static bool HeldByThisThread(ViSession vi) { return vi != VI_NULL && vi == tHeld; }

private:
    static inline thread_local ViSession tHeld = VI_NULL;

    ViSession vi_;
    ViSession outer_;
    bool locked_;
};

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
        : vi_(vi), locked_(vi != VI_NULL && IviSession_Lock(vi, nullptr) == VI_SUCCESS) {}
    // A session disposed under the lock (by the holder's own close) has no lock left to give back.
    ~SessionUnlockGuard() {
        if (locked_) static_cast<void>(IviSession_Unlock(vi_, nullptr));
    }
    SessionUnlockGuard(const SessionUnlockGuard&) = delete;
    SessionUnlockGuard& operator=(const SessionUnlockGuard&) = delete;

    // The session is alive and this thread holds its lock.
    [[nodiscard]] bool locked() const { return locked_; }

private:
    ViSession vi_;
    bool locked_;
};

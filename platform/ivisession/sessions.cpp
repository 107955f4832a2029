#include <array>
#include <atomic>
#include <limits>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <unordered_map>

#include "platform/ivisession/ivi_session.h"
#include "platform/ivisession/testing.h"
#include "platform/ivisession/text_buffer.h"
#include "platform/sync/bounded_wait_lock.h"

namespace {

using ivi_session::kInvalidSession;
using ivi_session::kNotLocked;
using ivi_session::kNullPointer;
using ivi_session::kOutOfMemory;
using ivi_session_testing::Call;

struct ErrorRecord {
    ViStatus status = VI_SUCCESS;
    std::string text;
};

struct Session {
    BoundedWaitLock lock;  // the callers' lock: a closed one refuses waiting and later lockers
    std::mutex mutex;      // guards the fields below for one call at a time
    ViAddr data = nullptr;
    ErrorRecord error;
};

class SessionTable {
public:
    ViStatus Add(ViSession& vi) {
        auto session = std::make_shared<Session>();
        std::lock_guard lock(mutex_);
        if (last_ == std::numeric_limits<ViSession>::max()) return kOutOfMemory;
        sessions_.emplace(last_ + 1, std::move(session));
        vi = ++last_;
        return VI_SUCCESS;
    }

    std::shared_ptr<Session> Find(ViSession vi) {
        std::lock_guard lock(mutex_);
        const auto found = sessions_.find(vi);
        return found == sessions_.end() ? nullptr : found->second;
    }

    void Remove(ViSession vi) {
        std::lock_guard lock(mutex_);
        sessions_.erase(vi);
    }

private:
    std::mutex mutex_;
    std::unordered_map<ViSession, std::shared_ptr<Session>> sessions_;
    ViSession last_ = VI_NULL;
};

SessionTable& Sessions() {
    static SessionTable table;
    return table;
}

// The errors recorded under VI_NULL: each thread has its own.
thread_local ErrorRecord tNullSessionError;

std::array<std::atomic<ViStatus>, static_cast<std::size_t>(Call::kCount)> gFailNext{};

// The status a test asked this call to fail with, or success; consumes the request.
ViStatus InjectedFailure(Call call) {
    return gFailNext[static_cast<std::size_t>(call)].exchange(VI_SUCCESS);
}

// Runs `body` on the error record of `vi` under the lock that guards it.
template <typename Body>
ViStatus WithErrorRecord(ViSession vi, Body&& body) noexcept {
    try {
        if (vi == VI_NULL) return body(tNullSessionError);
        const std::shared_ptr<Session> session = Sessions().Find(vi);
        if (!session) return kInvalidSession;
        std::lock_guard lock(session->mutex);
        return body(session->error);
    } catch (const std::bad_alloc&) {
        return kOutOfMemory;
    }
}

}  // namespace

namespace ivi_session_testing {

void FailNextCall(Call call, ViStatus status) {
    gFailNext[static_cast<std::size_t>(call)] = status;
}

std::size_t LockWaiters(ViSession vi) {
    const std::shared_ptr<Session> session = Sessions().Find(vi);
    return session ? session->lock.Waiting() : 0;
}

}  // namespace ivi_session_testing

ViStatus IviSession_New(ViSession* vi) noexcept {
    if (vi == nullptr) return kNullPointer;
    if (const ViStatus failure = InjectedFailure(Call::kNew)) return failure;
    try {
        return Sessions().Add(*vi);
    } catch (const std::bad_alloc&) {
        return kOutOfMemory;
    }
}

ViStatus IviSession_Dispose(ViSession vi) noexcept {
    if (const ViStatus failure = InjectedFailure(Call::kDispose)) return failure;
    const std::shared_ptr<Session> session = Sessions().Find(vi);
    if (!session) return kInvalidSession;
    // Waiting for the lock keeps a session from ending under another thread that holds it; threads still
    // waiting for it are refused once it is gone, and a hold of the disposing thread ends with it.
    if (!session->lock.Lock()) return kInvalidSession;
    Sessions().Remove(vi);
    session->lock.Close();
    return VI_SUCCESS;
}

ViStatus IviSession_SetDataPtr(ViSession vi, ViAddr data) noexcept {
    if (const ViStatus failure = InjectedFailure(Call::kSetDataPtr)) return failure;
    const std::shared_ptr<Session> session = Sessions().Find(vi);
    if (!session) return kInvalidSession;
    std::lock_guard lock(session->mutex);
    session->data = data;
    return VI_SUCCESS;
}

ViStatus IviSession_GetDataPtr(ViSession vi, ViAddr* data) noexcept {
    if (const ViStatus failure = InjectedFailure(Call::kGetDataPtr)) return failure;
    const std::shared_ptr<Session> session = Sessions().Find(vi);
    if (!session) return kInvalidSession;
    if (data == nullptr) return kNullPointer;
    std::lock_guard lock(session->mutex);
    *data = session->data;
    return VI_SUCCESS;
}

ViStatus IviSession_Lock(ViSession vi, ViBoolean* callerHasLock) noexcept {
    const std::shared_ptr<Session> session = Sessions().Find(vi);
    if (!session) return kInvalidSession;
    if (callerHasLock != nullptr && *callerHasLock != VI_FALSE) return VI_SUCCESS;
    if (!session->lock.Lock()) return kInvalidSession;  // disposed while this thread waited
    if (callerHasLock != nullptr) *callerHasLock = VI_TRUE;
    return VI_SUCCESS;
}

ViStatus IviSession_Unlock(ViSession vi, ViBoolean* callerHasLock) noexcept {
    const std::shared_ptr<Session> session = Sessions().Find(vi);
    if (!session) return kInvalidSession;
    if (callerHasLock != nullptr && *callerHasLock == VI_FALSE) return VI_SUCCESS;
    if (!session->lock.Unlock()) return kNotLocked;
    if (callerHasLock != nullptr) *callerHasLock = VI_FALSE;
    return VI_SUCCESS;
}

ViStatus IviSession_SetError(ViSession vi, ViStatus status, ViConstString description) noexcept {
    return WithErrorRecord(vi, [&](ErrorRecord& record) {
        record.text.assign(description != nullptr ? description : "");
        record.status = status;
        return VI_SUCCESS;
    });
}

ViStatus IviSession_GetError(ViSession vi, ViInt32 bufferSize, ViStatus* code, ViChar description[]) noexcept {
    return WithErrorRecord(vi, [&](ErrorRecord& record) {
        if (code != nullptr) *code = record.status;
        const ViInt32 result = CopyTextToBuffer(record.text, description, bufferSize);
        if (result == 0) record = {};
        return result;
    });
}

ViStatus IviSession_ClearError(ViSession vi) noexcept {
    return WithErrorRecord(vi, [](ErrorRecord& record) {
        record = {};
        return VI_SUCCESS;
    });
}

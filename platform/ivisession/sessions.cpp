#include <mutex>
#include <new>

#include "platform/ivisession/ivi_session.h"
#include "platform/ivisession/session_table_internal.h"
#include "platform/ivisession/testing.h"
#include "platform/ivisession/text_buffer.h"
#include "platform/sync/made_at_load.h"
#include "platform/sync/thread_slot.h"

namespace {

using ivi_session::kInvalidSession;
using ivi_session::kNotLocked;
using ivi_session::kNullPointer;
using ivi_session::kOutOfMemory;
using ivi_session::detail::ErrorRecord;
using ivi_session::detail::FindSession;
using ivi_session::detail::InjectedFailure;
using ivi_session::detail::Session;
using ivi_session_testing::Call;

// The errors recorded under VI_NULL: each thread has its own, which a call from the thread's last moments finds
// too. Never destroyed, as such a call may come from the process's own last moments.
ThreadSlot<ErrorRecord>& NullSessionErrors() {
    static ThreadSlot<ErrorRecord>& slot = *new ThreadSlot<ErrorRecord>();
    return slot;
}
const MadeAtLoad kNullSessionErrorsMade(NullSessionErrors);

// Runs `body` on the error record of `vi` under the lock that guards it.
template <typename Body>
ViStatus WithErrorRecord(ViSession vi, Body&& body) noexcept {
    try {
        if (vi == VI_NULL) {
            ErrorRecord* record = NullSessionErrors().Get();
            return record != nullptr ? body(*record) : kOutOfMemory;
        }
        const auto session = FindSession(vi);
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
    ivi_session::detail::gFailNext.value[static_cast<std::size_t>(call)] = status;
}

std::size_t LockWaiters(ViSession vi) {
    const auto session = FindSession(vi);
    return session ? session->lock.Waiting() : 0;
}

}  // namespace ivi_session_testing

ViStatus IviSession_New(ViSession* vi) noexcept {
    if (vi == nullptr) return kNullPointer;
    if (const ViStatus failure = InjectedFailure(Call::kNew)) return failure;
    try {
        return ivi_session::detail::AddSession(*vi);
    } catch (const std::bad_alloc&) {
        return kOutOfMemory;
    }
}

ViStatus IviSession_Dispose(ViSession vi) noexcept {
    if (const ViStatus failure = InjectedFailure(Call::kDispose)) return failure;
    const auto session = FindSession(vi);
    if (!session) return kInvalidSession;
    // Waiting for the lock keeps a session from ending under another thread that holds it. The handle goes first,
    // so that the threads the closed lock then refuses, and every later one, find no session; a hold of the
    // disposing thread ends with it.
    if (!session->lock.Lock()) return kInvalidSession;
    static_cast<void>(ivi_session::detail::Sessions().Remove(vi));
    session->lock.Close();
    return VI_SUCCESS;
}

ViStatus IviSession_SetDataPtr(ViSession vi, ViAddr data) noexcept {
    if (const ViStatus failure = InjectedFailure(Call::kSetDataPtr)) return failure;
    const auto session = FindSession(vi);
    if (!session) return kInvalidSession;
    session->data.store(data, std::memory_order_release);
    return VI_SUCCESS;
}

ViStatus IviSession_GetDataPtr(ViSession vi, ViAddr* data) noexcept {
    if (const ViStatus failure = InjectedFailure(Call::kGetDataPtr)) return failure;
    const auto session = FindSession(vi);
    if (!session) return kInvalidSession;
    if (data == nullptr) return kNullPointer;
    *data = session->data.load(std::memory_order_acquire);
    return VI_SUCCESS;
}

ViStatus IviSession_Lock(ViSession vi, ViBoolean* callerHasLock) noexcept {
    const auto session = FindSession(vi);
    if (!session) return kInvalidSession;
    if (callerHasLock != nullptr && *callerHasLock != VI_FALSE) return VI_SUCCESS;
    // Held for the caller's series of calls, as long as it takes: a thread that asks late in it gets the lock at
    // its end, not after the caller's next series.
    if (!session->lock.LockForSeries()) return kInvalidSession;  // disposed while this thread waited
    if (callerHasLock != nullptr) *callerHasLock = VI_TRUE;
    return VI_SUCCESS;
}

ViStatus IviSession_Unlock(ViSession vi, ViBoolean* callerHasLock) noexcept {
    const auto session = FindSession(vi);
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

/*
 * Finds a session once and holds its lock for a scope; `session_` is set only when locking
 * succeeded, and both the destructor and GetDataPtr go by it.
 */
#include "platform/ivisession/locked_session.h"

#include "platform/ivisession/ivi_session.h"
#include "platform/ivisession/session_table_internal.h"

namespace ivi_session {

LockedSession::LockedSession(ViSession vi) noexcept : held_(detail::FindSession(vi)) {
    if (held_ && held_->lock.Lock()) session_ = held_.get();
}

LockedSession::~LockedSession() {
    if (session_ != nullptr) static_cast<void>(session_->lock.Unlock());
}

ViStatus LockedSession::GetDataPtr(ViAddr* data) const noexcept {
    if (const ViStatus failure = detail::InjectedFailure(ivi_session_testing::Call::kGetDataPtr)) return failure;
    // The holder may dispose of the session within the scope, so `session_` alone is not enough.
    if (session_ == nullptr || !held_.InUse()) return kInvalidSession;
    if (data == nullptr) return kNullPointer;
    *data = session_->data.load(std::memory_order_acquire);
    return VI_SUCCESS;
}

}  // namespace ivi_session

#include "platform/ivisession/locked_session.h"

#include <utility>

#include "platform/ivisession/ivi_session.h"
#include "platform/ivisession/session_table_internal.h"

namespace ivi_session {

LockedSession::LockedSession(ViSession vi) noexcept {
    std::shared_ptr<detail::Session> session = detail::FindSession(vi);
    if (session && session->lock.Lock()) session_ = std::move(session);
}

LockedSession::~LockedSession() {
    if (session_) static_cast<void>(session_->lock.Unlock());
}

ViStatus LockedSession::GetDataPtr(ViAddr* data) const noexcept {
    if (const ViStatus failure = detail::InjectedFailure(ivi_session_testing::Call::kGetDataPtr)) return failure;
    if (!session_ || session_->disposed.load(std::memory_order_acquire)) return kInvalidSession;
    if (data == nullptr) return kNullPointer;
    *data = session_->data.load(std::memory_order_acquire);
    return VI_SUCCESS;
}

}  // namespace ivi_session

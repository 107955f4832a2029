// A session kept alive for a scope of one thread, without a reference count written per scope.
#pragma once

#include <memory>

#include "platform/ivisession/ivic_types.h"

namespace ivi_session::detail {

struct Session;

// `vi`'s live session, kept by this thread's cache of sessions and pinned there, so that no lookup meanwhile drops
// it; where its place in the cache is pinned for another session, by a reference of its own. Empty when `vi` is no
// live session. Made and ended on one thread.
class SessionHold {
public:
    explicit SessionHold(ViSession vi) noexcept;
    ~SessionHold();
    SessionHold(const SessionHold&) = delete;
    SessionHold& operator=(const SessionHold&) = delete;

    [[nodiscard]] Session* get() const { return session_; }

private:
    Session* session_ = nullptr;
    unsigned* pins_ = nullptr;  // of the cache place that keeps it
    std::shared_ptr<Session> owned_;
};

}  // namespace ivi_session::detail

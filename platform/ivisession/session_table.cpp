#include <array>
#include <limits>
#include <mutex>
#include <shared_mutex>
#include <unordered_map>
#include <utility>

#include "platform/ivisession/ivi_session.h"
#include "platform/ivisession/session_hold.h"
#include "platform/ivisession/session_table_internal.h"

namespace ivi_session::detail {
namespace {

class SessionTable {
public:
    ViStatus Add(ViSession& vi) {
        auto session = std::make_shared<Session>();
        std::unique_lock lock(mutex_);
        if (last_ == std::numeric_limits<ViSession>::max()) return kOutOfMemory;
        sessions_.emplace(last_ + 1, std::move(session));
        vi = ++last_;
        return VI_SUCCESS;
    }

    std::shared_ptr<Session> Find(ViSession vi) {
        std::shared_lock lock(mutex_);
        const auto found = sessions_.find(vi);
        return found == sessions_.end() ? nullptr : found->second;
    }

    void Remove(ViSession vi) {
        std::unique_lock lock(mutex_);
        sessions_.erase(vi);
    }

private:
    std::shared_mutex mutex_;
    std::unordered_map<ViSession, std::shared_ptr<Session>> sessions_;
    ViSession last_ = VI_NULL;
};

SessionTable& Sessions() {
    static SessionTable table;
    return table;
}

// The sessions this thread used last, by handle: a thread that keeps to a few sessions finds them again without
// the table, whose lock every thread would write. Handles are never given out twice, so an entry goes stale only
// when its session is disposed of, which the session itself then says. A pinned entry stays, as its holds use it
// without a reference of their own.
struct CachedSession {
    ViSession vi = VI_NULL;
    std::shared_ptr<Session> session;
    unsigned pins = 0;
};
constexpr std::size_t kCachedSessions = 8;
thread_local std::array<CachedSession, kCachedSessions> tCache;

// `vi`'s place in this thread's cache when the place holds `vi`'s live session, brought there from the table unless
// the place is pinned for another session; then null, with `uncached` receiving the session the table has.
CachedSession* Look(ViSession vi, std::shared_ptr<Session>& uncached) {
    if (vi == VI_NULL) return nullptr;
    CachedSession& cached = tCache[vi % kCachedSessions];
    if (cached.vi == vi) {
        if (!cached.session->disposed.load(std::memory_order_acquire)) return &cached;
        if (cached.pins == 0) cached = {};
        return nullptr;
    }
    std::shared_ptr<Session> session = Sessions().Find(vi);
    if (!session) return nullptr;
    if (cached.pins != 0) {
        uncached = std::move(session);
        return nullptr;
    }
    cached = {vi, std::move(session)};
    return &cached;
}

}  // namespace

ViStatus AddSession(ViSession& vi) {
    return Sessions().Add(vi);
}

std::shared_ptr<Session> FindSession(ViSession vi) {
    std::shared_ptr<Session> uncached;
    const CachedSession* cached = Look(vi, uncached);
    return cached != nullptr ? cached->session : uncached;
}

SessionHold::SessionHold(ViSession vi) noexcept {
    if (CachedSession* cached = Look(vi, owned_)) {
        pins_ = &cached->pins;
        ++*pins_;
        session_ = cached->session.get();
    } else {
        session_ = owned_.get();
    }
}

SessionHold::~SessionHold() {
    if (pins_ != nullptr) --*pins_;
}

void RemoveSession(ViSession vi, Session& session) {
    session.disposed.store(true, std::memory_order_release);
    Sessions().Remove(vi);
}

}  // namespace ivi_session::detail

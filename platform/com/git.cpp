#include "platform/com/git.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstring>
#include <limits>
#include <memory>
#include <mutex>
#include <new>
#include <unordered_map>
#include <utility>

#include "platform/com/activation_internal.h"
#include "platform/com/com_object_internal.h"
#include "platform/com/injected_failure_internal.h"

namespace {

using detail::FailureRequested;
using detail::InjectedCall;

// GUID's own comparison goes field by field and byte by byte; every fetch asks this, so it compares the 16 bytes
// as they lie.
bool SameInterface(REFIID a, REFIID b) {
    return std::memcmp(&a, &b, sizeof(IID)) == 0;
}

// One registered interface, shared by the table and the threads that fetched it lately.
struct Entry {
    Entry(IUnknown* held, REFIID heldIid) : object(held), iid(heldIid) {}

    std::atomic<IUnknown*> object;  // the table's reference; null once revoked
    const IID iid;                  // the interface `object` is
    // Fetches between reading `object` and taking their reference: a revocation gives the table's reference back
    // only once they are done.
    std::atomic<unsigned> fetching{0};
};

// The entries this thread fetched last, by cookie: a thread that keeps to a few objects fetches them again without
// the table's lock, which every thread would write. Cookies are never given out twice, so an entry goes stale only
// by its revocation, which the entry itself then says.
struct CachedEntry {
    DWORD cookie = 0;
    std::shared_ptr<Entry> entry;
};
constexpr std::size_t kCachedEntries = 8;
thread_local std::array<CachedEntry, kCachedEntries> tCache;

class GlobalInterfaceTable final : public detail::StaticObject<IGlobalInterfaceTable> {
public:
    HRESULT RegisterInterfaceInGlobal(IUnknown* unknown, REFIID iid, DWORD* cookie) override {
        if (unknown == nullptr || cookie == nullptr) return E_INVALIDARG;
        if (FailureRequested(InjectedCall::kRegisterInterfaceInGlobal)) return E_OUTOFMEMORY;
        void* held = nullptr;
        const HRESULT hr = unknown->QueryInterface(iid, &held);
        if (FAILED(hr)) return hr;
        try {
            auto entry = std::make_shared<Entry>(static_cast<IUnknown*>(held), iid);
            std::lock_guard lock(mutex_);
            if (lastCookie_ < std::numeric_limits<DWORD>::max()) {
                entries_.emplace(lastCookie_ + 1, std::move(entry));
                *cookie = ++lastCookie_;
                return S_OK;
            }
        } catch (const std::bad_alloc&) {
        }
        // Out of memory, or every cookie has been given out once.
        static_cast<IUnknown*>(held)->Release();
        return E_OUTOFMEMORY;
    }

    HRESULT RevokeInterfaceFromGlobal(DWORD cookie) override {
        if (FailureRequested(InjectedCall::kRevokeInterfaceFromGlobal)) return E_OUTOFMEMORY;
        std::shared_ptr<Entry> entry;
        {
            std::lock_guard lock(mutex_);
            const auto found = entries_.find(cookie);
            if (found == entries_.end()) return E_INVALIDARG;
            entry = std::move(found->second);
            entries_.erase(found);
        }
        IUnknown* object = entry->object.exchange(nullptr);
        for (unsigned fetching = entry->fetching.load(); fetching != 0; fetching = entry->fetching.load()) {
            entry->fetching.wait(fetching);
        }
        object->Release();  // outside every lock: this may destroy the object
        return S_OK;
    }

    // The kept pointer itself when `iid` is the interface it was registered under, else what it answers for `iid`.
    HRESULT GetInterfaceFromGlobal(DWORD cookie, REFIID iid, void** object) override {
        if (object == nullptr) return E_POINTER;
        *object = nullptr;
        if (FailureRequested(InjectedCall::kGetInterfaceFromGlobal)) return E_OUTOFMEMORY;
        const std::shared_ptr<Entry> entry = Find(cookie);
        if (!entry) return E_INVALIDARG;
        entry->fetching.fetch_add(1);
        IUnknown* held = entry->object.load();
        if (held != nullptr) held->AddRef();
        entry->fetching.fetch_sub(1);
        // A revocation that came meanwhile may be waiting for this fetch.
        if (entry->object.load() == nullptr) entry->fetching.notify_all();
        if (held == nullptr) return E_INVALIDARG;
        if (SameInterface(entry->iid, iid)) {
            *object = held;
            return S_OK;
        }
        const HRESULT hr = held->QueryInterface(iid, object);
        held->Release();
        return hr;
    }

private:
    // The entry of `cookie` from this thread's cache, else from the table; null when there is none.
    std::shared_ptr<Entry> Find(DWORD cookie) {
        CachedEntry& cached = tCache[cookie % kCachedEntries];
        if (cached.cookie == cookie && cached.entry) return cached.entry;
        std::shared_ptr<Entry> entry;
        {
            std::lock_guard lock(mutex_);
            const auto found = entries_.find(cookie);
            if (found == entries_.end()) return nullptr;
            entry = found->second;
        }
        cached = {cookie, entry};
        return entry;
    }

    std::mutex mutex_;
    std::unordered_map<DWORD, std::shared_ptr<Entry>> entries_;
    DWORD lastCookie_ = 0;
};

}  // namespace

namespace detail {

IUnknown* GlobalInterfaceTableInstance() {
    static GlobalInterfaceTable table;
    return &table;
}

}  // namespace detail

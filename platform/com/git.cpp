#include "platform/com/git.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <limits>
#include <memory>
#include <mutex>
#include <new>
#include <unordered_map>
#include <utility>

#include "platform/com/activation_internal.h"
#include "platform/com/com_object_internal.h"
#include "platform/com/injected_failure_internal.h"
#include "platform/sync/read_section.h"

namespace {

using detail::FailureRequested;
using detail::InjectedCall;

// One registered interface, shared by the table and the threads that fetched it lately.
struct Entry {
    Entry(IUnknown* held, REFIID heldIid) : object(held), iid(heldIid) {}

    // The table's reference; null once revoked. Fetches read it and take their reference (the object's
    // QueryInterface included) within a read section, which a revocation waits for before it gives this back.
    std::atomic<IUnknown*> object;
    const IID iid;  // the interface `object` is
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
        ReadSection::WaitForSectionsInProgress();
        object->Release();  // outside every lock: this may destroy the object
        return S_OK;
    }

    // The kept pointer itself when `iid` is the interface it was registered under, else what it answers for `iid`.
    HRESULT GetInterfaceFromGlobal(DWORD cookie, REFIID iid, void** object) override {
        if (object == nullptr) return E_POINTER;
        *object = nullptr;
        if (FailureRequested(InjectedCall::kGetInterfaceFromGlobal)) return E_OUTOFMEMORY;
        CachedEntry& cached = tCache[cookie % kCachedEntries];
        std::shared_ptr<Entry> entry = Take(cached, cookie);
        if (!entry) return E_INVALIDARG;
        HRESULT hr = E_INVALIDARG;
        {
            // No revocation releases the object before the section ends, so it is used without a reference of
            // this fetch's own: the only reference taken is the one handed out.
            const ReadSection section;
            IUnknown* held = entry->object.load(std::memory_order_acquire);
            if (held != nullptr && SameGuid(entry->iid, iid)) {
                held->AddRef();
                *object = held;
                hr = S_OK;
            } else if (held != nullptr) {
                hr = held->QueryInterface(iid, object);
            }
        }
        cached = {cookie, std::move(entry)};
        return hr;
    }

private:
    // The entry of `cookie`, moved out of this thread's cache or copied from the table; null when there is none. A
    // fetch owns it until it puts it back, so a fetch that the object's QueryInterface makes meanwhile may fill the
    // place in the cache with another entry without freeing this one.
    std::shared_ptr<Entry> Take(CachedEntry& cached, DWORD cookie) {
        if (cached.cookie == cookie && cached.entry) return std::move(cached.entry);
        std::lock_guard lock(mutex_);
        const auto found = entries_.find(cookie);
        return found == entries_.end() ? nullptr : found->second;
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

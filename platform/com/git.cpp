#include "platform/com/git.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstring>
#include <limits>
#include <mutex>
#include <new>
#include <unordered_map>

#include "platform/com/activation_internal.h"
#include "platform/com/com_object_internal.h"
#include "platform/com/injected_failure_internal.h"

namespace {

using detail::FailureRequested;
using detail::InjectedCall;

// The entries are spread over shards by cookie, each with a lock of its own: threads that fetch different objects
// (cookies are handed out in sequence) write no line they share, and a revocation still takes its entry away
// under the same lock under which a fetch takes its reference.
constexpr std::size_t kShards = 64;
constexpr std::size_t kCacheLine = 64;

// GUID's own comparison goes field by field and byte by byte; every fetch asks this, so it compares the 16 bytes
// as they lie.
bool SameInterface(REFIID a, REFIID b) {
    return std::memcmp(&a, &b, sizeof(IID)) == 0;
}

class GlobalInterfaceTable final : public detail::StaticObject<IGlobalInterfaceTable> {
public:
    HRESULT RegisterInterfaceInGlobal(IUnknown* unknown, REFIID iid, DWORD* cookie) override {
        if (unknown == nullptr || cookie == nullptr) return E_INVALIDARG;
        if (FailureRequested(InjectedCall::kRegisterInterfaceInGlobal)) return E_OUTOFMEMORY;
        void* held = nullptr;
        const HRESULT hr = unknown->QueryInterface(iid, &held);
        if (FAILED(hr)) return hr;
        const Entry entry{static_cast<IUnknown*>(held), iid};
        const DWORD next = NextCookie();
        if (next == 0 || !Insert(next, entry)) {
            entry.object->Release();
            return E_OUTOFMEMORY;
        }
        *cookie = next;
        return S_OK;
    }

    HRESULT RevokeInterfaceFromGlobal(DWORD cookie) override {
        if (FailureRequested(InjectedCall::kRevokeInterfaceFromGlobal)) return E_OUTOFMEMORY;
        Entry entry{};
        {
            Shard& shard = ShardOf(cookie);
            std::lock_guard lock(shard.mutex);
            const auto found = shard.entries.find(cookie);
            if (found == shard.entries.end()) return E_INVALIDARG;
            entry = found->second;
            shard.entries.erase(found);
        }
        entry.object->Release();  // outside the lock: this may destroy the object
        return S_OK;
    }

    // The stored pointer itself when `iid` is the one it was registered under, else what it answers for `iid`.
    HRESULT GetInterfaceFromGlobal(DWORD cookie, REFIID iid, void** object) override {
        if (object == nullptr) return E_POINTER;
        *object = nullptr;
        if (FailureRequested(InjectedCall::kGetInterfaceFromGlobal)) return E_OUTOFMEMORY;
        Entry entry{};
        {
            Shard& shard = ShardOf(cookie);
            std::lock_guard lock(shard.mutex);
            const auto found = shard.entries.find(cookie);
            if (found == shard.entries.end()) return E_INVALIDARG;
            entry = found->second;
            entry.object->AddRef();
        }
        if (SameInterface(entry.iid, iid)) {
            *object = entry.object;
            return S_OK;
        }
        const HRESULT hr = entry.object->QueryInterface(iid, object);
        entry.object->Release();
        return hr;
    }

private:
    // One reference to the registered interface, and the interface it is.
    struct Entry {
        IUnknown* object;
        IID iid;
    };
    struct alignas(kCacheLine) Shard {
        std::mutex mutex;
        std::unordered_map<DWORD, Entry> entries;
    };

    Shard& ShardOf(DWORD cookie) { return shards_[cookie % kShards]; }

    // A cookie never given out before, or 0 once every cookie has been.
    DWORD NextCookie() {
        DWORD last = lastCookie_.load(std::memory_order_relaxed);
        do {
            if (last == std::numeric_limits<DWORD>::max()) return 0;
        } while (!lastCookie_.compare_exchange_weak(last, last + 1, std::memory_order_relaxed));
        return last + 1;
    }

    bool Insert(DWORD cookie, const Entry& entry) {
        Shard& shard = ShardOf(cookie);
        try {
            std::lock_guard lock(shard.mutex);
            shard.entries.emplace(cookie, entry);
            return true;
        } catch (const std::bad_alloc&) {
            return false;
        }
    }

    std::array<Shard, kShards> shards_;
    std::atomic<DWORD> lastCookie_{0};
};

}  // namespace

namespace detail {

IUnknown* GlobalInterfaceTableInstance() {
    static GlobalInterfaceTable table;
    return &table;
}

}  // namespace detail

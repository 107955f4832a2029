#include "platform/com/git.h"

#include <limits>
#include <map>
#include <mutex>
#include <new>

#include "platform/com/activation_internal.h"
#include "platform/com/com_object_internal.h"
#include "platform/com/injected_failure_internal.h"

namespace {

using detail::FailureRequested;
using detail::InjectedCall;

class GlobalInterfaceTable final : public detail::StaticObject<IGlobalInterfaceTable> {
public:
    HRESULT RegisterInterfaceInGlobal(IUnknown* unknown, REFIID iid, DWORD* cookie) override {
        if (unknown == nullptr || cookie == nullptr) return E_INVALIDARG;
        if (FailureRequested(InjectedCall::kRegisterInterfaceInGlobal)) return E_OUTOFMEMORY;
        void* held = nullptr;
        const HRESULT hr = unknown->QueryInterface(iid, &held);
        if (FAILED(hr)) return hr;
        std::unique_lock lock(mutex_);
        if (lastCookie_ == std::numeric_limits<DWORD>::max()) {
            lock.unlock();
            static_cast<IUnknown*>(held)->Release();
            return E_OUTOFMEMORY;  // every cookie has been given out once
        }
        try {
            entries_.emplace(lastCookie_ + 1, static_cast<IUnknown*>(held));
        } catch (const std::bad_alloc&) {
            lock.unlock();
            static_cast<IUnknown*>(held)->Release();
            return E_OUTOFMEMORY;
        }
        *cookie = ++lastCookie_;
        return S_OK;
    }

    HRESULT RevokeInterfaceFromGlobal(DWORD cookie) override {
        if (FailureRequested(InjectedCall::kRevokeInterfaceFromGlobal)) return E_OUTOFMEMORY;
        IUnknown* held = Take(cookie, true);
        if (held == nullptr) return E_INVALIDARG;
        held->Release();  // outside the lock: this may destroy the object
        return S_OK;
    }

    HRESULT GetInterfaceFromGlobal(DWORD cookie, REFIID iid, void** object) override {
        if (object == nullptr) return E_POINTER;
        *object = nullptr;
        if (FailureRequested(InjectedCall::kGetInterfaceFromGlobal)) return E_OUTOFMEMORY;
        IUnknown* held = Take(cookie, false);
        if (held == nullptr) return E_INVALIDARG;
        const HRESULT hr = held->QueryInterface(iid, object);
        held->Release();
        return hr;
    }

private:
    // The entry's pointer with a reference for the caller: removed from the table, or a new reference.
    IUnknown* Take(DWORD cookie, bool remove) {
        std::lock_guard lock(mutex_);
        const auto found = entries_.find(cookie);
        if (found == entries_.end()) return nullptr;
        IUnknown* held = found->second;
        if (remove) {
            entries_.erase(found);
        } else {
            held->AddRef();
        }
        return held;
    }

    std::mutex mutex_;
    std::map<DWORD, IUnknown*> entries_;
    DWORD lastCookie_ = 0;
};

}  // namespace

namespace detail {

IUnknown* GlobalInterfaceTableInstance() {
    static GlobalInterfaceTable table;
    return &table;
}

}  // namespace detail

#include "platform/com/git.h"

#include <new>
#include <utility>

#include "platform/com/activation_internal.h"
#include "platform/com/com_object_internal.h"
#include "platform/com/injected_failure_internal.h"
#include "platform/sync/handle_table.h"
#include "platform/sync/own_lines.h"

namespace {

using detail::FailureRequested;
using detail::InjectedCall;

// One registered interface. The cookie is its handle in the table: a fetch finds it without a lock and holds it
// while it takes its reference, and a revocation leaves the table's reference to be given back once the fetches in
// progress are done with it.
struct Entry {
    IUnknown* object = nullptr;  // the table's reference
    IID iid{};                   // the interface `object` is

    void Retire() noexcept { std::exchange(object, nullptr)->Release(); }
};

class GlobalInterfaceTable final : public detail::StaticObject<IGlobalInterfaceTable> {
public:
    HRESULT RegisterInterfaceInGlobal(IUnknown* unknown, REFIID iid, DWORD* cookie) override {
        if (unknown == nullptr || cookie == nullptr) return E_INVALIDARG;
        if (FailureRequested(InjectedCall::kRegisterInterfaceInGlobal)) return E_OUTOFMEMORY;
        void* held = nullptr;
        const HRESULT hr = unknown->QueryInterface(iid, &held);
        if (FAILED(hr)) return hr;
        DWORD added = 0;
        try {
            added = entries_.Add([&](Entry& entry) {
                entry.object = static_cast<IUnknown*>(held);
                entry.iid = iid;
            });
        } catch (const std::bad_alloc&) {
        }
        // Out of memory, or every cookie has been given out once.
        if (added == 0) {
            static_cast<IUnknown*>(held)->Release();
            return E_OUTOFMEMORY;
        }
        *cookie = added;
        return S_OK;
    }

    HRESULT RevokeInterfaceFromGlobal(DWORD cookie) override {
        if (FailureRequested(InjectedCall::kRevokeInterfaceFromGlobal)) return E_OUTOFMEMORY;
        // Outside every lock: the release of the table's reference may destroy the object.
        return entries_.Remove(cookie) ? S_OK : E_INVALIDARG;
    }

    // The kept pointer itself when `iid` is the interface it was registered under, else what it answers for `iid`.
    HRESULT GetInterfaceFromGlobal(DWORD cookie, REFIID iid, void** object) override {
        if (object == nullptr) return E_POINTER;
        *object = nullptr;
        if (FailureRequested(InjectedCall::kGetInterfaceFromGlobal)) return E_OUTOFMEMORY;
        const auto entry = entries_.Find(cookie);
        if (!entry) return E_INVALIDARG;
        // The hold keeps the table's reference, so the only reference taken is the one handed out.
        if (SameGuid(entry->iid, iid)) {
            entry->object->AddRef();
            *object = entry->object;
            return S_OK;
        }
        return entry->object->QueryInterface(iid, object);
    }

private:
    HandleTable<Entry> entries_;
};

}  // namespace

namespace detail {

// Never destroyed: a call from the process's last moments (an atexit handler, a static destructor) still finds the
// sessions' objects in it. Every C call reads it.
IUnknown* GlobalInterfaceTableInstance() {
    static GlobalInterfaceTable& table = MakeOnOwnLines<GlobalInterfaceTable>();
    return &table;
}

}  // namespace detail

#include "platform/com/git.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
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

// An interface of a registered object that a fetch got by asking the object, kept with a reference of the table's so
// that later fetches of it hand it out as they do the registered pointer: a C call fetches the interface its member
// belongs to, and would otherwise ask the object at every call.
struct Answer {
    enum State : uint8_t { kEmpty, kFilling, kReady };

    std::atomic<State> state{kEmpty};
    IID iid{};
    IUnknown* face = nullptr;  // the table's reference, once kReady
};

// One registered interface. The cookie is its handle in the table: a fetch finds it without a lock and holds it
// while it takes its reference, and a revocation leaves the table's references to be given back once the fetches in
// progress are done with them.
struct Entry {
    // Answers kept by a hash of their IID, the first of each hash only: enough for the interfaces a session's calls
    // use, and a later IID of a taken hash is asked of the object every time, as before.
    static constexpr unsigned kAnswerBits = 4;

    IUnknown* object = nullptr;  // the table's reference
    IID iid{};                   // the interface `object` is
    std::array<Answer, std::size_t{1} << kAnswerBits> answers{};

    // Fibonacci hashing: the top bits of the product spread IIDs that differ only in low bits.
    static std::size_t AnswerOf(REFIID iid) { return (iid.Data1 * 0x9E3779B9u) >> (32 - kAnswerBits); }

    // The kept pointer for `iid`, or null; the caller takes its own reference while it holds the entry.
    IUnknown* Kept(REFIID iid) const noexcept {
        if (SameGuid(this->iid, iid)) return object;
        const Answer& answer = answers[AnswerOf(iid)];
        return answer.state.load(std::memory_order_acquire) == Answer::kReady && SameGuid(answer.iid, iid) ? answer.face
                                                                                                           : nullptr;
    }
    // Keeps `face`, the object's answer for `iid`, when its place is free.
    void Keep(REFIID iid, IUnknown* face) noexcept {
        Answer& answer = answers[AnswerOf(iid)];
        Answer::State empty = Answer::kEmpty;
        if (!answer.state.compare_exchange_strong(empty, Answer::kFilling, std::memory_order_relaxed)) return;
        face->AddRef();
        answer.iid = iid;
        answer.face = face;
        answer.state.store(Answer::kReady, std::memory_order_release);
    }
    // Once no fetch holds the entry: no answer is being filled.
    void Retire() noexcept {
        for (Answer& answer : answers) {
            if (answer.state.load(std::memory_order_relaxed) == Answer::kReady)
                std::exchange(answer.face, nullptr)->Release();
            answer.state.store(Answer::kEmpty, std::memory_order_relaxed);
        }
        std::exchange(object, nullptr)->Release();
    }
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

    // A kept pointer when there is one for `iid`, else what the object answers for `iid`, which is kept.
    HRESULT GetInterfaceFromGlobal(DWORD cookie, REFIID iid, void** object) override {
        if (object == nullptr) return E_POINTER;
        *object = nullptr;
        if (FailureRequested(InjectedCall::kGetInterfaceFromGlobal)) return E_OUTOFMEMORY;
        const auto entry = entries_.Find(cookie);
        if (!entry) return E_INVALIDARG;
        // The hold keeps the table's references, so the only reference taken is the one handed out.
        if (IUnknown* kept = entry->Kept(iid)) {
            kept->AddRef();
            *object = kept;
            return S_OK;
        }
        const HRESULT hr = entry->object->QueryInterface(iid, object);
        if (SUCCEEDED(hr)) entry->Keep(iid, static_cast<IUnknown*>(*object));
        return hr;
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

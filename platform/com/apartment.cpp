/*
 * Keeps, for each thread, an apartment kind and a count of entries that CoInitializeEx raises and
 * CoUninitialize lowers; being thread-local, neither needs a lock.
 */
#include "platform/com/apartment.h"

#include "platform/com/hresult.h"
#include "platform/com/injected_failure_internal.h"

namespace {

enum class Apartment { kNone, kSingleThreaded, kMultithreaded };

struct ThreadApartment {
    Apartment kind = Apartment::kNone;
    ULONG entries = 0;
};

// The thread's apartment; initial-exec: a read relative to the thread pointer, without a call to find the
// library's thread storage.
constinit thread_local __attribute__((tls_model("initial-exec"))) ThreadApartment tApartment;

}  // namespace

HRESULT CoInitializeEx(void* reserved, DWORD flags) {
    if (reserved != nullptr) return E_INVALIDARG;
    if (detail::FailureRequested(detail::InjectedCall::kCoInitializeEx)) return E_OUTOFMEMORY;
    const Apartment kind =
        (flags & COINIT_APARTMENTTHREADED) != 0 ? Apartment::kSingleThreaded : Apartment::kMultithreaded;
    if (tApartment.entries == 0) {
        tApartment = {kind, 1};
        return S_OK;
    }
    // Tested before the count rises, so a refused entry must not be paired with CoUninitialize,
    // which would give back an earlier caller's entry.
    if (tApartment.kind != kind) return RPC_E_CHANGED_MODE;
    ++tApartment.entries;
    return S_FALSE;
}

void CoUninitialize() {
    // Otherwise the unsigned count would wrap below 0 and the thread would look entered.
    if (tApartment.entries == 0) return;
    if (--tApartment.entries == 0) tApartment.kind = Apartment::kNone;
}

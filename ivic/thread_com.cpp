#include "ivic/thread_com.h"

#include "platform/com/apartment.h"
#include "platform/com/hresult.h"

namespace {

// True once this layer has put the thread into the multithreaded apartment; it never leaves it again. Read by every
// call, so in the initial-exec model: one read relative to the thread pointer instead of a call to find the library's
// thread storage.
constinit thread_local __attribute__((tls_model("initial-exec"))) bool tEnteredHere = false;

}  // namespace

HRESULT EnsureThreadComInitialized() noexcept {
    if (tEnteredHere) return S_OK;
    const HRESULT hr = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    // A single-threaded apartment serves as it is; the next call asks again.
    if (hr == RPC_E_CHANGED_MODE) return S_OK;
    // Already in the multithreaded apartment by the thread's own doing: give the count back at once.
    if (hr == S_FALSE) {
        CoUninitialize();
        return S_OK;
    }
    if (FAILED(hr)) return hr;
    tEnteredHere = true;
    return hr;
}

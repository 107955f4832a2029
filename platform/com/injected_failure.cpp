#include <array>
#include <atomic>
#include <cstddef>

#include "platform/com/injected_failure_internal.h"

namespace detail {
namespace {

std::array<std::atomic<bool>, static_cast<std::size_t>(InjectedCall::kCount)> gRequested{};

}  // namespace

void RequestFailure(InjectedCall call) {
    gRequested[static_cast<std::size_t>(call)] = true;
}

// Read before it is consumed: unarmed, as in every call outside the tests that arm it, the check writes nothing.
bool FailureRequested(InjectedCall call) {
    std::atomic<bool>& requested = gRequested[static_cast<std::size_t>(call)];
    return requested.load(std::memory_order_relaxed) && requested.exchange(false);
}

}  // namespace detail

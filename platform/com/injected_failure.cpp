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

bool FailureRequested(InjectedCall call) {
    return gRequested[static_cast<std::size_t>(call)].exchange(false);
}

}  // namespace detail

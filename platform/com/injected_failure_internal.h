// Failures that tests ask of calls that cannot be made to fail otherwise, shared by those calls and the
// testing hooks.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>

#include "platform/sync/own_lines.h"

namespace detail {

enum class InjectedCall {
    kCoInitializeEx,
    kRegisterInterfaceInGlobal,
    kGetInterfaceFromGlobal,
    kRevokeInterfaceFromGlobal,
    kCount
};

// Read by calls that every C call makes, written only by tests: checked inline, on lines of their own.
inline constinit OwnLines<std::array<std::atomic<bool>, static_cast<std::size_t>(InjectedCall::kCount)>> gRequested{};

inline void RequestFailure(InjectedCall call) {
    gRequested.value[static_cast<std::size_t>(call)] = true;
}
// True when a test asked this call to fail; consumes that request. Read before it is consumed: unarmed, as in every
// call outside the tests that arm it, the check writes nothing.
inline bool FailureRequested(InjectedCall call) {
    std::atomic<bool>& requested = gRequested.value[static_cast<std::size_t>(call)];
    return requested.load(std::memory_order_relaxed) && requested.exchange(false);
}

}  // namespace detail

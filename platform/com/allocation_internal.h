// Allocation accounting shared by the BSTR, SAFEARRAY and error-object code and by the testing hooks.
#pragma once

#include <atomic>

namespace detail {

enum class AllocationKind { kBstr, kArray, kErrorObject, kCount };

struct AllocationCounter {
    std::atomic<long> live{0};
    std::atomic<bool> failNext{false};
};

AllocationCounter& Counter(AllocationKind kind);

// False when a test asked this allocation to fail; consumes that request.
inline bool AllocationAllowed(AllocationKind kind) {
    return !Counter(kind).failNext.exchange(false);
}

}  // namespace detail

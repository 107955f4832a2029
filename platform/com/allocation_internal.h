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

// False when a test asked this allocation to fail; consumes that request. Unarmed, the check writes nothing.
inline bool AllocationAllowed(AllocationKind kind) {
    std::atomic<bool>& failNext = Counter(kind).failNext;
    return !(failNext.load(std::memory_order_relaxed) && failNext.exchange(false));
}

}  // namespace detail

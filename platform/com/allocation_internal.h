// Allocation accounting shared by the BSTR, SAFEARRAY and error-object code and by the testing hooks.
#pragma once

#include <atomic>

namespace detail {

enum class AllocationKind { kBstr, kArray, kErrorObject, kCount };

struct AllocationCounter {
    std::atomic<bool> failNext{false};
#ifdef QUOR_COUNT_ALLOCATIONS
    std::atomic<long> live{0};
#endif
};

AllocationCounter& Counter(AllocationKind kind);

// A string or array made or freed, counted only in builds with tests, whose leak checks read the count: one count
// shared by every thread would be written by every string allocation of every call.
inline void CountMade([[maybe_unused]] AllocationKind kind) {
#ifdef QUOR_COUNT_ALLOCATIONS
    ++Counter(kind).live;
#endif
}
inline void CountFreed([[maybe_unused]] AllocationKind kind) {
#ifdef QUOR_COUNT_ALLOCATIONS
    --Counter(kind).live;
#endif
}

// False when a test asked this allocation to fail; consumes that request. Unarmed, the check writes nothing.
inline bool AllocationAllowed(AllocationKind kind) {
    std::atomic<bool>& failNext = Counter(kind).failNext;
    return !(failNext.load(std::memory_order_relaxed) && failNext.exchange(false));
}

}  // namespace detail

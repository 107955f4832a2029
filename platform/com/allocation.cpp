#include <array>

#include "platform/com/allocation_internal.h"

namespace detail {

AllocationCounter& Counter(AllocationKind kind) {
    static std::array<AllocationCounter, static_cast<std::size_t>(AllocationKind::kCount)> counters;
    return counters[static_cast<std::size_t>(kind)];
}

}  // namespace detail

#include <array>

#include "platform/com/allocation_internal.h"
#include "platform/sync/own_lines.h"

namespace detail {

AllocationCounter& Counter(AllocationKind kind) {
    // Every allocation reads them, and in builds with tests writes them.
    constinit static OwnLines<std::array<AllocationCounter, static_cast<std::size_t>(AllocationKind::kCount)>> counters;
    return counters.value[static_cast<std::size_t>(kind)];
}

}  // namespace detail

#include "platform/com/testing.h"

#include "platform/com/allocation_internal.h"

namespace com_testing {

using detail::AllocationKind;
using detail::Counter;

void FailNextBstrAllocation() {
    Counter(AllocationKind::kBstr).failNext = true;
}
void FailNextArrayAllocation() {
    Counter(AllocationKind::kArray).failNext = true;
}
void FailNextErrorObjectAllocation() {
    Counter(AllocationKind::kErrorObject).failNext = true;
}

long LiveBstrCount() {
    return Counter(AllocationKind::kBstr).live;
}
long LiveArrayCount() {
    return Counter(AllocationKind::kArray).live;
}

}  // namespace com_testing

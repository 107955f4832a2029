/*
 * Arms failures by two routes. Allocation hooks set a flag in the counter of their allocation
 * kind, while call hooks leave a request in the table that the affected calls consult. The live
 * counts are read from those same counters.
 */
#include "platform/com/testing.h"

#include "platform/com/allocation_internal.h"
#include "platform/com/injected_failure_internal.h"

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

// A request is a flag, not a count: arming the same call twice before it is consumed still fails
// only one.
void FailNextCoInitializeEx() {
    detail::RequestFailure(detail::InjectedCall::kCoInitializeEx);
}
void FailNextRegisterInterfaceInGlobal() {
    detail::RequestFailure(detail::InjectedCall::kRegisterInterfaceInGlobal);
}
void FailNextGetInterfaceFromGlobal() {
    detail::RequestFailure(detail::InjectedCall::kGetInterfaceFromGlobal);
}
void FailNextRevokeInterfaceFromGlobal() {
    detail::RequestFailure(detail::InjectedCall::kRevokeInterfaceFromGlobal);
}

#ifdef QUOR_COUNT_ALLOCATIONS
long LiveBstrCount() {
    return Counter(AllocationKind::kBstr).live;
}
long LiveArrayCount() {
    return Counter(AllocationKind::kArray).live;
}
#endif

}  // namespace com_testing

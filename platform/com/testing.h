// Hooks for tests: make the next allocation of a kind fail, and count the live BSTRs and arrays so that a
// test can show that nothing leaked or was freed twice.
#pragma once

namespace com_testing {

void FailNextBstrAllocation();
void FailNextArrayAllocation();
void FailNextErrorObjectAllocation();

long LiveBstrCount();
long LiveArrayCount();

}  // namespace com_testing

// Hooks for tests: make the next allocation of a kind fail, make the next call of a kind fail, and count the
// live BSTRs and arrays so that a test can show that nothing leaked or was freed twice.
#pragma once

namespace com_testing {

void FailNextBstrAllocation();
void FailNextArrayAllocation();
void FailNextErrorObjectAllocation();

// The next such call, on any thread, returns E_OUTOFMEMORY and changes nothing.
void FailNextCoInitializeEx();
void FailNextRegisterInterfaceInGlobal();
void FailNextGetInterfaceFromGlobal();
void FailNextRevokeInterfaceFromGlobal();

// Only in builds with tests or fuzz targets, which count them; the shipped library does not.
long LiveBstrCount();
long LiveArrayCount();

}  // namespace com_testing

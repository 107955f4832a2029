// Failures that tests ask of calls that cannot be made to fail otherwise, shared by those calls and the
// testing hooks.
#pragma once

namespace detail {

enum class InjectedCall {
    kCoInitializeEx,
    kRegisterInterfaceInGlobal,
    kGetInterfaceFromGlobal,
    kRevokeInterfaceFromGlobal,
    kCount
};

void RequestFailure(InjectedCall call);
// True when a test asked this call to fail; consumes that request.
bool FailureRequested(InjectedCall call);

}  // namespace detail

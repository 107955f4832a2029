// A stand-in for the COM method wrappers of the interface layer, for the framework's test driver, which is not
// the driver class the real wrappers serve; enough to drive it as its callers will: object lock, call context
// pushed, initialization check, the thread's error object cleared, the call, and the context popped on every
// way out. Each call's member name is logged.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "driver/framework/call_context.h"
#include "driver/resources/message_table.h"
#include "platform/atl/object_root.h"
#include "platform/com/error_info.h"
#include "platform/com/hresult_error.h"

template <class Driver, class Body>
HRESULT RunAsWrapper(Driver& driver, const CCallContext& context, Body&& body) {
    CComObjectRootEx::ObjectLock lock(&driver);
    driver.calls.push_back(context.MemberName());
    driver.PushCallContext(context);
    struct PopOnExit {
        Driver& driver;
        ~PopOnExit() { driver.PopCallContext(); }
    } pop{driver};
    if (!driver.IsInitialized()) return driver.ReportErrorId(kMsgNotInitialized);
    SetErrorInfo(0, nullptr);
    return CallAtComBoundary(std::forward<Body>(body));
}

// One wrapper member of a face: its call context, built once, around `call`.
#define QUOR_TEST_WRAPPER(Interface, member, params, call)                                          \
    HRESULT member params override {                                                                \
        static const CCallContext kContext = MakeCallContext(IID_##Interface, #Interface, #member); \
        return RunAsWrapper(Self(), kContext, [&] { return call; });                                \
    }

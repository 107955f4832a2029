// A call-context provider over a plain stack, for testing the reporter without a driver object.
#pragma once

#include <vector>

#include "driver/framework/call_context.h"
#include "platform/com/hresult_error.h"

class CallStackProvider : public ICallContextProvider {
public:
    const CCallContext* GetCallContext() override {
        if (calls_.empty()) throw HResultError(E_FAIL);
        return calls_.back();
    }
    void Push(const CCallContext& context) { calls_.push_back(&context); }
    void Pop() { calls_.pop_back(); }

private:
    std::vector<const CCallContext*> calls_;
};

// Keeps a call context pushed for a scope.
class ScopedCall {
public:
    ScopedCall(CallStackProvider& provider, const CCallContext& context) : provider_(provider) {
        provider_.Push(context);
    }
    ~ScopedCall() { provider_.Pop(); }
    ScopedCall(const ScopedCall&) = delete;
    ScopedCall& operator=(const ScopedCall&) = delete;

private:
    CallStackProvider& provider_;
};

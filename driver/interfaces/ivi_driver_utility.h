// IIviDriverUtility: reset, self test, error query and locking, as published.
#pragma once

#include "driver/interfaces/guids.h"
#include "platform/com/bstr.h"
#include "platform/com/unknown.h"

// Abstract COM interface for maintenance calls on the driver, in which results come back through
// pointers, the HRESULT reports the call itself, and declaration order is the binary contract.
struct IIviDriverUtility : IUnknown {
    static constexpr const IID& kIid = IID_IIviDriverUtility;

    virtual HRESULT Reset() = 0;
    virtual HRESULT ResetWithDefaults() = 0;
    virtual HRESULT Disable() = 0;
    virtual HRESULT SelfTest(LONG* TestResult, BSTR* TestMessage) = 0;
    virtual HRESULT ErrorQuery(LONG* ErrorCode, BSTR* ErrorMessage) = 0;
    virtual HRESULT LockObject() = 0;
    virtual HRESULT UnlockObject() = 0;

protected:
    ~IIviDriverUtility() = default;
};

// IIviDriverOperation: the IVI inherent settings and the interchange and coercion records, as published.
#pragma once

#include "driver/interfaces/guids.h"
#include "platform/com/bstr.h"
#include "platform/com/unknown.h"

// Abstract COM interface through which a client reads and sets driver-wide settings and fetches or
// clears queued text records. The declaration order fixes the vtable slots after the three of
// IUnknown, so moving, inserting or removing a method breaks clients that were already built.
struct IIviDriverOperation : IUnknown {
    static constexpr const IID& kIid = IID_IIviDriverOperation;

    virtual HRESULT get_LogicalName(BSTR* val) = 0;
    virtual HRESULT get_IoResourceDescriptor(BSTR* val) = 0;
    virtual HRESULT get_Cache(VARIANT_BOOL* val) = 0;
    virtual HRESULT put_Cache(VARIANT_BOOL val) = 0;
    virtual HRESULT get_InterchangeCheck(VARIANT_BOOL* val) = 0;
    virtual HRESULT put_InterchangeCheck(VARIANT_BOOL val) = 0;
    virtual HRESULT get_QueryInstrumentStatus(VARIANT_BOOL* val) = 0;
    virtual HRESULT put_QueryInstrumentStatus(VARIANT_BOOL val) = 0;
    virtual HRESULT get_RangeCheck(VARIANT_BOOL* val) = 0;
    virtual HRESULT put_RangeCheck(VARIANT_BOOL val) = 0;
    virtual HRESULT get_RecordCoercions(VARIANT_BOOL* val) = 0;
    virtual HRESULT put_RecordCoercions(VARIANT_BOOL val) = 0;
    virtual HRESULT get_Simulate(VARIANT_BOOL* val) = 0;
    virtual HRESULT put_Simulate(VARIANT_BOOL val) = 0;
    virtual HRESULT get_DriverSetup(BSTR* val) = 0;
    virtual HRESULT InvalidateAllAttributes() = 0;
    virtual HRESULT ClearInterchangeWarnings() = 0;
    virtual HRESULT GetNextInterchangeWarning(BSTR* val) = 0;
    virtual HRESULT ResetInterchangeCheck() = 0;
    virtual HRESULT GetNextCoercionRecord(BSTR* val) = 0;

protected:
    // Protected, so nobody can delete the object through this interface and its lifetime stays
    // with Release; non-virtual, so it takes no vtable slot.
    ~IIviDriverOperation() = default;
};

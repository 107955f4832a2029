// IClassFactory: makes the objects of one class.
#pragma once

#include "platform/com/types.h"
#include "platform/com/unknown.h"

inline constexpr IID IID_IClassFactory = MakeGuid("00000001-0000-0000-C000-000000000046");

struct IClassFactory : IUnknown {
    static constexpr const IID& kIid = IID_IClassFactory;

    // `outer` is the controlling unknown when the new object is aggregated; it may then be asked only for IUnknown.
    virtual HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** object) = 0;
    virtual HRESULT LockServer(int lock) = 0;

protected:
    ~IClassFactory() = default;
};

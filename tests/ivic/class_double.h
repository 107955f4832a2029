// A test double in place of the driver's class: the class object that makes the double's objects, and the swap
// of the driver's registration for the double's for the length of a test.
#pragma once

#include <gtest/gtest.h>

#include "driver/interfaces/guids.h"
#include "driver/module/exports.h"
#include "driver/module/module.h"
#include "platform/com/activation.h"
#include "platform/com/class_factory.h"
#include "platform/com/hresult.h"

// The end of a double's QueryInterface: `found` with a reference of `self`'s, or E_NOINTERFACE.
inline HRESULT HandOut(IUnknown& self, void* found, void** object) {
    *object = found;
    if (found == nullptr) return E_NOINTERFACE;
    self.AddRef();
    return S_OK;
}

// A new `Object`, whose count starts at 1, asked for `iid`; it is gone again when the query fails.
template <class Object>
HRESULT NewObjectFor(REFIID iid, void** object) {
    auto* created = new Object();
    const HRESULT hr = created->QueryInterface(iid, object);
    created->Release();
    return hr;
}

// Makes objects through `Object::Create(iid, object)`, which answers as CreateInstance does.
template <class Object>
class DoubleFactory final : public IClassFactory {
public:
    HRESULT QueryInterface(REFIID iid, void** object) override {
        *object = iid == IID_IUnknown || iid == IID_IClassFactory ? this : nullptr;
        return *object == nullptr ? E_NOINTERFACE : S_OK;
    }
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
    HRESULT CreateInstance(IUnknown*, REFIID iid, void** object) override { return Object::Create(iid, object); }
    HRESULT LockServer(int) override { return S_OK; }
};

template <class Object>
HRESULT GetDoubleClassObject(REFCLSID, REFIID iid, void** object) {
    static DoubleFactory<Object> factory;
    return factory.QueryInterface(iid, object);
}

// The driver's CLSID makes `Object`s until RestoreDriverClass. The module registered the driver's own class when
// the program started.
template <class Object>
void RegisterDriverDouble() {
    ASSERT_TRUE(QUORDmmModule().IsInitialized());
    ASSERT_EQ(CoRevokeInprocClass(CLSID_QUORDmm), S_OK);
    ASSERT_EQ(CoRegisterInprocClass(CLSID_QUORDmm, &GetDoubleClassObject<Object>), S_OK);
}

inline void RestoreDriverClass() {
    EXPECT_EQ(CoRevokeInprocClass(CLSID_QUORDmm), S_OK);
    EXPECT_EQ(CoRegisterInprocClass(CLSID_QUORDmm, &DllGetClassObject), S_OK);
}

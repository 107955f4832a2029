// The class factory of a test's stand-in class, to be registered under the class id it stands in for:
// CreateInstance answers what `Create` gives, an object with its one reference (queried for the interface asked
// for, then that reference given back) or a failure.
#pragma once

#include "platform/com/class_factory.h"
#include "platform/com/hresult.h"

template <HRESULT (*Create)(IUnknown** created)>
class FactoryDouble final : public IClassFactory {
public:
    HRESULT QueryInterface(REFIID iid, void** object) override {
        *object = iid == IID_IUnknown || iid == IID_IClassFactory ? this : nullptr;
        return *object == nullptr ? E_NOINTERFACE : S_OK;
    }
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
    HRESULT CreateInstance(IUnknown*, REFIID iid, void** object) override {
        *object = nullptr;
        IUnknown* created = nullptr;
        HRESULT hr = Create(&created);
        if (FAILED(hr) || created == nullptr) return hr;
        hr = created->QueryInterface(iid, object);
        created->Release();
        return hr;
    }
    HRESULT LockServer(int) override { return S_OK; }
};

// The GetClassObjectFunction of the factory.
template <HRESULT (*Create)(IUnknown** created)>
HRESULT GetFactoryDouble(REFCLSID, REFIID iid, void** object) {
    static FactoryDouble<Create> factory;
    return factory.QueryInterface(iid, object);
}

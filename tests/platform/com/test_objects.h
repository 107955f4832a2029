// A small class for the activation tests: plain reference-counted objects and a class object that makes
// them, with a count of the objects alive.
#pragma once

#include <atomic>

#include "platform/com/class_factory.h"
#include "platform/com/hresult.h"

namespace com_test {

inline std::atomic<int> gAlive{0};

// A reference count, starting at one, and the object's place in gAlive: what every test object shares.
class CountedObject : public IUnknown {
public:
    ULONG AddRef() override { return ++count_; }
    ULONG Release() override {
        const ULONG count = --count_;
        if (count == 0) delete this;
        return count;
    }
    ULONG Count() const { return count_; }

protected:
    CountedObject() { ++gAlive; }
    virtual ~CountedObject() { --gAlive; }

private:
    std::atomic<ULONG> count_{1};
};

class Counted final : public CountedObject {
public:
    HRESULT QueryInterface(REFIID iid, void** object) override {
        ++queries_;
        if (object == nullptr) return E_POINTER;
        *object = iid == IID_IUnknown ? this : nullptr;
        if (*object == nullptr) return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    // The QueryInterface calls it has answered.
    int Queries() const { return queries_; }

private:
    ~Counted() override = default;
    std::atomic<int> queries_{0};
};

class CountedFactory final : public IClassFactory {
public:
    HRESULT QueryInterface(REFIID iid, void** object) override {
        if (object == nullptr) return E_POINTER;
        *object = iid == IID_IUnknown || iid == IID_IClassFactory ? this : nullptr;
        return *object == nullptr ? E_NOINTERFACE : S_OK;
    }
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
    HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** object) override {
        if (outer != nullptr) return CLASS_E_NOAGGREGATION;
        auto* created = new Counted();
        const HRESULT hr = created->QueryInterface(iid, object);
        created->Release();
        return hr;
    }
    HRESULT LockServer(int) override { return S_OK; }
};

inline HRESULT GetCountedClassObject(REFCLSID, REFIID iid, void** object) {
    static CountedFactory factory;
    return factory.QueryInterface(iid, object);
}

}  // namespace com_test
